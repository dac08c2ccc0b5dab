#pragma once
// One cell of the loading screen's portrait grid: a character portrait or a question mark.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace Ruvo::UI {

class LoadingPanelCharacterPortrait : public Engine::Component {
public:
    Engine::Handle<Engine::UI::Image> _portraitImage;
    Engine::Handle<Engine::GameObject> _ruvanPortrait;
    Engine::Handle<Engine::GameObject> _questionMarkPortrait;
    // Moved to centre a short last row.
    Engine::Handle<Engine::GameObject> _containerTransform;

    Engine::GameObject* ContainerTransform() const { return _containerTransform.Get(); }
    void SetData(const std::string& portraitSprite) {
        if (auto* image = _portraitImage.Get()) image->SetSprite(portraitSprite);
    }
    void SetState(bool isRuvanDisplay) {
        if (auto* o = _ruvanPortrait.Get()) o->SetActive(isRuvanDisplay);
        if (auto* o = _questionMarkPortrait.Get()) o->SetActive(!isRuvanDisplay);
    }
};

}  // namespace Ruvo::UI
