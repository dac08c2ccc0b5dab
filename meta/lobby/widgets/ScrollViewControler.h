#pragma once
// A two-page horizontal scroller with next and back buttons: at the start only next shows, at
// the end only back; Scroll moves one full width a second to either end, the view locked
// meanwhile.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/ScrollRect.h"

namespace Ruvo::Lobby {

class ScrollViewControler : public Engine::Component {
public:
    Engine::Handle<Engine::UI::ScrollRect> scroll;
    Engine::Handle<Engine::GameObject> nextBtn;
    Engine::Handle<Engine::GameObject> backBtn;
    bool isMoving = false;

    void OnEnable() override;
    void CheckScroll();
    void Scroll(bool toEnd);

private:
    Engine::Routine Move(bool toEnd);
    void ShowButtons(bool next, bool back);
    Engine::RoutineHandle _move{};
};

}  // namespace Ruvo::Lobby
