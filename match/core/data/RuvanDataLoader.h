#pragma once
// A character's client assets in content; files them on the character when it starts.
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Object.h"

namespace Ruvo::Data {

class RuvanDataLoader : public Engine::Component {
public:
    std::string _id;
    std::string FullBodyPortrait, FullModelPreview, AvatarImage, IconImage;
    std::string CharacterModel;
    std::string MenuPreviewModel;

    void Start() override;

public:
    QUINDLE_FIELDS(RuvanDataLoader, _id, FullBodyPortrait, FullModelPreview, AvatarImage, IconImage, CharacterModel,
                   MenuPreviewModel)
};

}  // namespace Ruvo::Data
