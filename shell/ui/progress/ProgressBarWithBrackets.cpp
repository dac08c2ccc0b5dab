/*
 * Drives a row of bracket marks from the bar's own progress event. Awake subscribes to
 * NewProgressSet, so each ratio the base class announces ends up in UpdateBracketsVisibility.
 * SetBracketsCount has to run before the first progress is set, or that update logs an error and
 * changes nothing.
 */
#include "shell/ui/progress/ProgressBarWithBrackets.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Ruvo::UI {

void ProgressBarWithBrackets::Awake() {
    _subscription = NewProgressSet.AddListener([this](float progress) { NewProgressSetCallback(progress); });
}

void ProgressBarWithBrackets::OnDestroy() {
    // The listener captures this, so it must not stay registered after the component is gone.
    if (_subscription) NewProgressSet.RemoveListener(*_subscription);
    _subscription.reset();
}

void ProgressBarWithBrackets::SetBracketsCount(int count) {
    if (_brackets && static_cast<int>(_brackets->size()) == count) return;
    ClearBrackets();
    Engine::GameObject* container = _bracketsContainer.Get();
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* bracket = Engine::SceneManager::Instantiate(_bracketTemplate, container);
        auto* mark = bracket ? bracket->GetComponent<ProgressBarBracket>() : nullptr;
        // A failed bracket still takes a place as an empty handle, which keeps the size equal to
        // count and the other marks at their proper thresholds.
        _brackets->push_back(Engine::Handle<ProgressBarBracket>(mark));
    }
}

void ProgressBarWithBrackets::ClearBrackets() {
    if (Engine::GameObject* container = _bracketsContainer.Get()) {
        const std::vector<Engine::GameObject*> children = container->Children();
        // Children without the bracket component stay in the container.
        for (Engine::GameObject* child : children)
            if (child->GetComponent<ProgressBarBracket>()) Engine::Destroy(child);
    }
    // Leaves an empty list rather than none, so a later update counts as initialised.
    _brackets.emplace();
}

void ProgressBarWithBrackets::UpdateBracketsVisibility(float visibleBracketsRatio) {
    if (!_brackets) {
        Engine::Log::Error(
            "Update Brackets called before Progress Bar initialization. Ensure SetBracketsCount() is called first");
        return;
    }
    // With 5 brackets at a ratio of 0.5 this is 2.5, so brackets 0, 1 and 2 show.
    const float shown = static_cast<float>(_brackets->size()) * visibleBracketsRatio;
    for (size_t i = 0; i < _brackets->size(); ++i) {
        ProgressBarBracket* bracket = (*_brackets)[i].Get();
        if (!bracket) continue;
        if (static_cast<float>(i) < shown)
            bracket->Show();
        else
            bracket->Hide();
    }
}

}  // namespace Ruvo::UI
