#pragma once
// A promise that also reports its progress (0 to 1) once per frame and can be stopped.
// Progress is reported from the frame after the tween starts and never reaches 1: completion
// is told by the resolution. Stop() resolves it (never rejects) at its next frame.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Promise.h"

namespace Pemrik::TWeener {

using ProgressAction = std::function<void(float)>;
// Returns false to end the tween at once (it resolves).
using ProgressValidator = std::function<bool(float)>;

class ITweenPromise {
public:
    virtual ~ITweenPromise() = default;
    virtual ITweenPromise& Update(ProgressAction onUpdate) = 0;
    virtual ITweenPromise& Update(ProgressValidator onUpdate) = 0;
    virtual void Stop() = 0;
    // The plain promise behind the tween.
    virtual Engine::Promise<void> AsPromise() const = 0;
};

class TweenPromise : public Engine::Promise<void>, public ITweenPromise {
public:
    using Resolver =
        std::function<void(std::function<void()> resolve, std::function<void(Engine::Error)> reject)>;

    TweenPromise();
    // Runs `resolver` with this promise's resolve and reject callbacks.
    explicit TweenPromise(const Resolver& resolver);

    // Appends a progress listener; listeners added during a report are first called at the next.
    TweenPromise& Update(ProgressAction onUpdate) override;
    TweenPromise& Update(ProgressValidator onUpdate) override;
    // A callable returning bool is a validator, any other an action.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, ProgressAction> &&
                 !std::is_same_v<std::remove_cvref_t<F>, ProgressValidator>)
    TweenPromise& Update(F&& onUpdate) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, float>, bool>)
            return Update(ProgressValidator(std::forward<F>(onUpdate)));
        else
            return Update(ProgressAction(std::forward<F>(onUpdate)));
    }

    // Asks the tween to complete at its next frame.
    void Stop() override;
    bool StopRequested() const;
    Engine::Promise<void> AsPromise() const override { return *this; }

    // Reports `progress01` to the validators, then to the actions, in the order they were
    // added. A validator that returns false resolves the promise at once: the listeners are
    // dropped first, so nothing else hears that report.
    virtual void ReportUpdate(float progress01);

    // Drops the listeners and resolves the promise if it is still pending (the tween's end).
    void Complete();
    // Drops the listeners (done at settlement, by whoever settles, so that they and what they
    // capture are released at once).
    void ClearListeners();

private:
    void ReportToListeners(float progress01);

    struct State {
        std::vector<ProgressAction> onUpdateGenericActions;
        std::vector<ProgressValidator> onUpdateGenericValidators;
        bool stopRequested = false;
    };
    std::shared_ptr<State> _tween;
};

}  // namespace Pemrik::TWeener
