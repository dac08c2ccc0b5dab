#pragma once
// A tooltip opened by its button: it pops in (0.25 s from 70 % scale), and from the next frame
// on the end of any touch closes it (it pops out the same way, then its container goes off);
// while it is open its button does not open it again. The layouts of the listed rectangles are
// rebuilt, in order, after the late update that follows an opening or a change of texts.
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"

namespace Ruvo::Lobby {

class TooltipView : public RuvoSceneBehaviour {
public:
    Engine::Handle<Engine::GameObject> _container;
    std::vector<Engine::Handle<Engine::UI::RectTransform>> _orderedRectTransformsToRecalculate;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Handle<Engine::UI::Button> _tooltipButton;
    bool _isOpenByDefault = false;
    Engine::Handle<Engine::UI::Text> _text;
    Engine::Handle<Engine::UI::Text> _subText;

    void Awake() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void SetTexts(const std::string& mainText, const std::string& subText);

    bool IsOpen() const { return _open; }

private:
    void BindOpening();
    void UnbindOpening();
    void StopListeningToTouches();
    Engine::Routine RebuildAfterLateUpdate();
    Engine::Routine CloseOnTouchFromNextFrame();

    bool _open = false;
    bool _openingBound = false;
    Engine::CallbackId _openListener = 0;
    bool _listeningToTouches = false;
    Engine::CallbackId _touchListener = 0;
    Engine::RoutineHandle _touchWait;
};

}  // namespace Ruvo::Lobby
