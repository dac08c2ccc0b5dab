#pragma once
// A reward card of the box opening and the road rewards: a picture, a text and its effects.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Ruvo::Lobby {

class RewardCardViewCard : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _image;
    Engine::Handle<Engine::UI::Text> _text;
    Engine::Handle<Engine::GameObject> _effectsContainer;

    // The picture's key in the texture registry.
    void SetSprite(const std::string& sprite) {
        if (auto* i = _image.Get()) i->SetSprite(sprite);
    }
    void SetText(const std::string& text) {
        if (auto* t = _text.Get()) t->SetText(text);
    }
    void SetEffectsActive(bool active) {
        if (auto* e = _effectsContainer.Get()) e->SetActive(active);
    }
};

}  // namespace Ruvo::Lobby
