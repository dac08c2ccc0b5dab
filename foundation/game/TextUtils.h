#pragma once
// Small texts shared by several screens: English ordinal suffixes, relative time texts with
// colour tags, first-character upper-casing and a once-per-second countdown text.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/korvel/TextForm.h"

namespace Utilities {

class TextUtils {
public:
    static constexpr const char* WHITE_HEX = "FFFFFF";
    static constexpr const char* YELLOW_HEX = "FFFF00";
    static constexpr const char* FIRST_ORDINAL_TEXT = "st";
    static constexpr const char* SECOND_ORDINAL_TEXT = "nd";
    static constexpr const char* THIRD_ORDINAL_TEXT = "rd";
    static constexpr const char* FOURTH_AND_UP_ORDINAL_TEXT = "th";
    static constexpr int SECONDS_IN_MINUTE = 60;
    static constexpr int SECONDS_IN_HOUR = 3600;
    static constexpr int MAX_HOURS_FOR_HOURS_DISPLAY = 24;
    static constexpr int MAX_SECONDS_FOR_HOURS_DISPLAY = 86400;
    static constexpr int SECONDS_IN_WEEK = 604800;

    // The suffix alone ("st", "nd", "rd", "th"); "" below 1.
    static std::string GetOrdinal(int number);

    // "now", "in N minute(s)", "in N hour(s)", the day of the week, or "in N week(s)" for a
    // moment `deltaSeconds` from now, in colour tags (`prefixColorHex` colours "in").
    static std::string GetHumanizedTimeString(int deltaSeconds, bool isCapitalized = false,
                                              const std::string& prefixColorHex = WHITE_HEX,
                                              const std::string& bodyColorHex = WHITE_HEX);
    static std::string GetHumanizedTimeString(float deltaSeconds, bool isCapitalized = false,
                                              const std::string& prefixColorHex = WHITE_HEX,
                                              const std::string& bodyColorHex = WHITE_HEX);
    static std::string GetHumanizedTimeString(double deltaSeconds, bool isCapitalized = false,
                                              const std::string& prefixColorHex = WHITE_HEX,
                                              const std::string& bodyColorHex = WHITE_HEX);

    // Upper-cases the first character (ASCII letters only; other bytes stay as they are).
    // Throws std::invalid_argument: "input" for a null text, "input cannot be empty" for "".
    static std::string FirstCharToUpper(const std::string& input);
    static std::string FirstCharToUpper(const char* input);

    // Rewrites the text once per second of game time with `format` ({0} = the time left as
    // "hh:mm:ss", whole days not shown) until the local time reaches `targetTime`; then runs
    // `onComplete` and shows `timeReachedPhrase` ("" when none). Ends silently once the text
    // component is destroyed. Runs on CoroutineService::Instance() (the engine's persistent
    // runner when there is none). TText is a text component with SetText(const std::string&).
    template <class TText>
    static Engine::RoutineHandle SetTimer(TText* timeDisplayText, std::chrono::system_clock::time_point targetTime,
                                          std::optional<std::string> timeReachedPhrase = std::nullopt,
                                          std::string format = "{0}", std::function<void()> onComplete = {}) {
        static_assert(std::is_base_of_v<Engine::Component, TText>, "the text is a component");
        return StartCountdown(
            Engine::Handle<Engine::Component>(timeDisplayText),
            [](Engine::Component& text, const std::string& value) { static_cast<TText&>(text).SetText(value); },
            targetTime, std::move(timeReachedPhrase), std::move(format), std::move(onComplete));
    }

    // "Dictionary contents: {k1=v1, k2=v2}" in the map's order.
    template <class Map>
    static std::string DictionaryToStringDebug(const Map& dictionary) {
        std::string out = "Dictionary contents: {";
        bool first = true;
        for (const auto& [key, value] : dictionary) {
            if (!first) out += ", ";
            first = false;
            out += Korvel::TextForm(key) + "=" + Korvel::TextForm(value);
        }
        return out + "}";
    }

    // The "hh:mm:ss" text of a remaining time (hours below one day), as the countdown shows it.
    static std::string FormatRemainingTime(std::chrono::system_clock::duration remaining);

private:
    using TextSetter = void (*)(Engine::Component&, const std::string&);
    static Engine::RoutineHandle StartCountdown(Engine::Handle<Engine::Component> text, TextSetter setText,
                                                std::chrono::system_clock::time_point targetTime,
                                                std::optional<std::string> timeReachedPhrase, std::string format,
                                                std::function<void()> onComplete);
};

}  // namespace Utilities
