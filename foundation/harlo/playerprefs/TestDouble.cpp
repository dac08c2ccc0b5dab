/*
 * Sends one double through PlayerPrefsDouble when the component starts and logs both numbers if
 * they differ.
 */
#include "foundation/harlo/playerprefs/TestDouble.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "foundation/harlo/playerprefs/PlayerPrefsDouble.h"

namespace Harlo::PlayerPrefsExtensions {
namespace {

// The shortest text that reads back as the same double.
std::string ToText(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

void TestDouble::Start() {
    PlayerPrefsDouble value("test", 0.0);
    value.SetValue(ExpectedValue);
    // ReadValue goes to the store; Value would only return what SetValue has just cached.
    const double read = value.ReadValue();
    if (read != ExpectedValue)
        Engine::Log::Error("Unexpected PlayerPrefsDouble value. Expected " + ToText(ExpectedValue) + ", got: " +
                           ToText(read));
}

}  // namespace Harlo::PlayerPrefsExtensions
