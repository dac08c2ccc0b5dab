#pragma once
// A character's client assets in content; files them on the character when it starts.
#include <string>

#include "engine/core/Object.h"
#include "match/core/config/JsonRecord.h"

namespace Ruvo::Data {

class RuvanDataLoader : public Engine::Component {
public:
    std::string _id;
    std::string FullBodyPortrait, FullModelPreview, AvatarImage, IconImage;
    std::string CharacterModel;
    std::string MenuPreviewModel;

    void Start() override;
};

template <class V>
void VisitFields(RuvanDataLoader& r, V&& v) {
    v("_id", r._id);
    v("FullBodyPortrait", r.FullBodyPortrait);
    v("FullModelPreview", r.FullModelPreview);
    v("AvatarImage", r.AvatarImage);
    v("IconImage", r.IconImage);
    v("CharacterModel", r.CharacterModel);
    v("MenuPreviewModel", r.MenuPreviewModel);
}

}  // namespace Ruvo::Data
