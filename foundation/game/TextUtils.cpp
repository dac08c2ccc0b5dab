/*
 * Turns numbers and time spans into display strings and drives a live countdown. The int and
 * double overloads of GetHumanizedTimeString funnel into the float one, which picks a unit by size
 * and builds counted units with Truncate and CountText. StartCountdown moves its arguments into
 * the Countdown coroutine, which writes through a setter pointer and so needs no concrete text
 * type. The coroutine holds only a handle to the text and looks it up again after each wait.
 */
#include "foundation/game/TextUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "engine/core/Time.h"
#include "foundation/game/CoroutineService.h"

namespace Utilities {
namespace {

// Indexed by tm_wday, which counts from Sunday = 0, so the order matters.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string CountText(const std::string& prefixColor, const std::string& bodyColor, long long n, const char* unit) {
    return "<color=#" + prefixColor + ">in</color> <color=#" + bodyColor + ">" + std::to_string(n) + " " + unit +
           (n == 1 ? "" : "s") + "</color>";
}

// Drops the fraction. Converting a float beyond the range of long long is undefined, so huge
// values and infinity stop at 2^62. There is no lower bound: callers pass positive values and
// never NaN.
long long Truncate(float value) {
    constexpr float kMax = static_cast<float>(std::numeric_limits<long long>::max() / 2);
    if (value >= kMax) return static_cast<long long>(kMax);
    return static_cast<long long>(value);
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, as an empty pattern matches everywhere.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Parameters are taken by value because the coroutine outlives the call that starts it. The time
// left is recomputed from the wall clock on each pass, so late wake-ups do not add up. A target
// already passed completes without waiting.
Engine::Routine Countdown(Engine::Handle<Engine::Component> text, void (*setText)(Engine::Component&, const std::string&),
                          std::chrono::system_clock::time_point target, std::optional<std::string> phrase,
                          std::string format, std::function<void()> onComplete) {
    for (;;) {
        const auto now = Engine::Time::WallNow();
        if (now >= target) {
            // With the text gone, `onComplete` is not run either.
            if (!text) co_return;
            if (onComplete) onComplete();
            // The completion action may have destroyed the text.
            if (Engine::Component* c = text.Get()) setText(*c, phrase.value_or(""));
            co_return;
        }
        Engine::Component* c = text.Get();
        if (!c) co_return;
        setText(*c, ReplaceAll(format, "{0}", TextUtils::FormatRemainingTime(target - now)));
        // The end is noticed only on a pass: with 0.4 s left, completion comes about 0.6 s after
        // the target.
        co_await Engine::WaitForSeconds{1.0f};
    }
}

}  // namespace

std::string TextUtils::GetOrdinal(int number) {
    if (number < 1) return "";
    // The last two digits go first because 11, 12 and 13 break the last-digit rule: 111 leaves 11
    // and gives "th", while 121 leaves 21, falls through and gives "st".
    switch (number % 100) {
        case 11:
        case 12:
        case 13:
            return FOURTH_AND_UP_ORDINAL_TEXT;
        default:
            break;
    }
    switch (number % 10) {
        case 1:
            return FIRST_ORDINAL_TEXT;
        case 2:
            return SECOND_ORDINAL_TEXT;
        case 3:
            return THIRD_ORDINAL_TEXT;
        default:
            return FOURTH_AND_UP_ORDINAL_TEXT;
    }
}

std::string TextUtils::GetHumanizedTimeString(int deltaSeconds, bool isCapitalized, const std::string& prefixColorHex,
                                              const std::string& bodyColorHex) {
    // The cast selects the float overload; without it this would call itself. Above 2^24 seconds
    // (about 27 weeks) the float may round the value.
    return GetHumanizedTimeString(static_cast<float>(deltaSeconds), isCapitalized, prefixColorHex, bodyColorHex);
}

std::string TextUtils::GetHumanizedTimeString(double deltaSeconds, bool isCapitalized,
                                              const std::string& prefixColorHex, const std::string& bodyColorHex) {
    return GetHumanizedTimeString(static_cast<float>(deltaSeconds), isCapitalized, prefixColorHex, bodyColorHex);
}

std::string TextUtils::GetHumanizedTimeString(float deltaSeconds, bool isCapitalized,
                                              const std::string& prefixColorHex, const std::string& bodyColorHex) {
    std::string text;
    if (!(deltaSeconds >= SECONDS_IN_MINUTE)) {
        // Below a minute, negative values (and NaN) included.
        text = "<color=#" + bodyColorHex + ">now</color>";
    } else if (deltaSeconds < SECONDS_IN_HOUR) {
        // Integer division rounds down: 119 s is 1 minute, 3599 s is 59 minutes.
        text = CountText(prefixColorHex, bodyColorHex, Truncate(deltaSeconds) / SECONDS_IN_MINUTE, "minute");
    } else if (deltaSeconds < MAX_SECONDS_FOR_HOURS_DISPLAY) {
        text = CountText(prefixColorHex, bodyColorHex, Truncate(deltaSeconds) / SECONDS_IN_HOUR, "hour");
    } else if (deltaSeconds < SECONDS_IN_WEEK) {
        // From one day up to a week, the moment itself is computed so that its weekday can be read
        // in the local time zone.
        const auto then = Engine::Time::WallNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                        std::chrono::duration<double>(deltaSeconds));
        const std::time_t t = std::chrono::system_clock::to_time_t(then);
        std::tm local{};
        localtime_r(&t, &local);
        text = "<color=#" + bodyColorHex + ">" + kDayNames[local.tm_wday % 7] + "</color>";
    } else {
        // Divides before truncating: 1,000,000 s is about 1.65, shown as 1 week.
        text = CountText(prefixColorHex, bodyColorHex, Truncate(deltaSeconds / SECONDS_IN_WEEK), "week");
    }
    return isCapitalized ? FirstCharToUpper(text) : text;
}

std::string TextUtils::FirstCharToUpper(const std::string& input) {
    if (input.empty()) throw std::invalid_argument("input cannot be empty");
    std::string out = input;
    // toupper needs an unsigned char value, and bytes from 0x80 up may belong to a multi-byte
    // character, so they are left alone.
    const auto first = static_cast<unsigned char>(out[0]);
    if (first < 0x80) out[0] = static_cast<char>(std::toupper(first));
    return out;
}

std::string TextUtils::FirstCharToUpper(const char* input) {
    // Checked first because building a std::string from null is undefined; the empty text is
    // caught by the other overload.
    if (!input) throw std::invalid_argument("input");
    return FirstCharToUpper(std::string(input));
}

std::string TextUtils::FormatRemainingTime(std::chrono::system_clock::duration remaining) {
    using namespace std::chrono;
    // Cuts to whole seconds, and a time already passed counts as zero.
    const long long total = std::max<long long>(0, duration_cast<seconds>(remaining).count());
    char buf[32];
    // 93784 s is 26 h 3 min 4 s and prints "02:03:04". Each field has two digits, so the buffer is
    // ample.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (total / 3600) % 24, (total / 60) % 60, total % 60);
    return buf;
}

Engine::RoutineHandle TextUtils::StartCountdown(Engine::Handle<Engine::Component> text, TextSetter setText,
                                                std::chrono::system_clock::time_point targetTime,
                                                std::optional<std::string> timeReachedPhrase, std::string format,
                                                std::function<void()> onComplete) {
    return Engine::Routines::Start(Countdown(std::move(text), setText, targetTime, std::move(timeReachedPhrase),
                                             std::move(format), std::move(onComplete)),
                                   CoroutineService::Instance());
}

}  // namespace Utilities
