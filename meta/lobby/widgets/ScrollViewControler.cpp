/*
 * Moves a horizontal scroll view to either end, frame by frame in a routine, and shows the button
 * that leads to the other end. CheckScroll derives the buttons from the current position, while
 * Move sets them itself on arrival.
 */
#include "meta/lobby/widgets/ScrollViewControler.h"

#include "engine/core/Time.h"

namespace Ruvo::Lobby {

void ScrollViewControler::OnEnable() {
    if (auto* s = scroll.Get()) s->SetHorizontalNormalizedPosition(0.0f);
}

void ScrollViewControler::ShowButtons(bool next, bool back) {
    if (auto* n = nextBtn.Get()) n->SetActive(next);
    if (auto* b = backBtn.Get()) b->SetActive(back);
}

void ScrollViewControler::CheckScroll() {
    auto* s = scroll.Get();
    if (!s) return;
    const float x = s->HorizontalNormalizedPosition();
    // Between 0.1 and 0.9 the buttons keep their last state.
    if (x < 0.1f) ShowButtons(true, false);
    else if (x > 0.9f) ShowButtons(false, true);
}

void ScrollViewControler::Scroll(bool toEnd) {
    if (isMoving) StopRoutine(_move);
    _move = StartRoutine(Move(toEnd));
}

Engine::Routine ScrollViewControler::Move(bool toEnd) {
    auto* s = scroll.Get();
    if (!s) co_return;
    isMoving = true;
    s->SetEnabled(false);
    for (;;) {
        float x = s->HorizontalNormalizedPosition() + (toEnd ? 1.0f : -1.0f) * Engine::Time::DeltaTime();
        // Tested before writing, so an overshoot such as 1.01 is not set; the exact end is written
        // after the loop.
        if (toEnd ? x >= 1.0f : x <= 0.0f) break;
        s->SetHorizontalNormalizedPosition(x);
        co_await Engine::NextFrame{};
    }
    s->SetHorizontalNormalizedPosition(toEnd ? 1.0f : 0.0f);
    ShowButtons(!toEnd, toEnd);
    s->SetEnabled(true);
    isMoving = false;
}

}  // namespace Ruvo::Lobby
