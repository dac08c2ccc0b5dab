#pragma once
// The replicated state of one entity. A setter stores the (clamped) value and, when
// it differs from the stored one, runs the callbacks registered under the property's
// name and, on the owner, schedules the property for replication. Received values go
// through the same change test and callbacks. Remote copies of interpolated
// properties also keep a smoothed value that moves toward each new value.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/netcode/PropertyBlock.h"
#include "engine/netcode/Schema.h"

namespace Engine::Net {

class NetState : public PropertyBlock {
public:
    using Callback = std::function<void()>;
    using CallbackId = uint64_t;

    explicit NetState(const StateSchema& schema);

    const StateSchema& Schema() const { return *_schema; }

    // Registers `callback` under a property name (a trigger's callback runs once per
    // occurrence). Throws std::invalid_argument for a name the state does not have.
    CallbackId AddCallback(std::string_view propertyName, Callback callback);
    void RemoveCallback(std::string_view propertyName, CallbackId id);

    // Smoothed value of an interpolated property on a remote copy; the stored value
    // everywhere else.
    float SmoothedFloat(size_t index) const;
    TransformValue SmoothedTransform(size_t index) const;

    // ---- used by the layer
    // Properties changed by setters since the last call.
    uint64_t TakeChanged() {
        uint64_t mask = _changed;
        _changed = 0;
        return mask;
    }
    // True on the server's copy: setters schedule replication.
    void SetReplicating(bool replicating) { _replicating = replicating; }
    // Applies a received value. `initial` (the entity's first full state) stores
    // without callbacks and takes trigger counts as they are.
    void ApplyReceived(size_t index, PropertyValue&& value, bool initial, float secondsSinceLastUpdate);
    // Moves the smoothed values on by `seconds`.
    void AdvanceInterpolation(float seconds);

protected:
    void OnWritten(size_t index, bool changed) override;

private:
    struct Entry {
        CallbackId id;
        std::shared_ptr<Callback> callback;
    };
    struct Smooth {
        PropertyValue from;
        PropertyValue current;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool active = false;
    };

    void RunCallbacks(size_t index, uint32_t times);
    void StartSmoothing(size_t index, const PropertyValue& target, float duration);

    const StateSchema* _schema;
    std::vector<std::vector<Entry>> _callbacks;
    std::vector<Smooth> _smooth;
    uint64_t _changed = 0;
    CallbackId _nextCallback = 1;
    bool _replicating = false;
    bool _remote = false;
};

}  // namespace Engine::Net
