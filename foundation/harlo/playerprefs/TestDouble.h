#pragma once
// A diagnostic component: at start it stores 235534354352355.3 as a PlayerPrefsDouble under
// "test", reads the store back and logs an error when the number did not survive bit for bit.
#include "engine/core/Object.h"

namespace Harlo::PlayerPrefsExtensions {

class TestDouble final : public Engine::Component {
public:
    static constexpr double ExpectedValue = 235534354352355.3;
    void Start() override;
};

}  // namespace Harlo::PlayerPrefsExtensions
