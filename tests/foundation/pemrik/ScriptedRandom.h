/*
 * Replaces the generator's source on construction and removes the replacement on destruction, so
 * two of these should not overlap.
 */
#pragma once
// Scripts the global random generator's raw values for the duration of a scope.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/pemrik/GlobalRandom.h"

namespace FoundationTesting {

class ScriptedGlobalRandom {
public:
    explicit ScriptedGlobalRandom(std::vector<uint32_t> values) : _values(std::make_shared<State>()) {
        _values->values = std::move(values);
        // The source holds the state itself and not this object.
        auto state = _values;
        Pemrik::Utils::GlobalRandom::SetRawSourceForTesting([state] {
            // Starts over after the last value; the list must not be empty, as its size is the
            // divisor.
            const uint32_t v = state->values[state->next % state->values.size()];
            ++state->next;
            return v;
        });
    }
    ~ScriptedGlobalRandom() { Pemrik::Utils::GlobalRandom::SetRawSourceForTesting(nullptr); }
    size_t Drawn() const { return _values->next; }

private:
    struct State {
        std::vector<uint32_t> values;
        size_t next = 0;
    };
    std::shared_ptr<State> _values;
};

}  // namespace FoundationTesting
