/*
 * Turns a headless client's script, in its JSON or its short text form, into timed steps and
 * answers what those steps ask for at a given time. Both parsers check each step as they read it
 * and give up on the first bad one, so no partial script comes out. What passes goes through one
 * sort into time order, and the lookups rely on that order to stop early. One lookup hands out the
 * steps inside a time window, and the other two replay the script from its start to find the
 * movement stick's state, so they keep nothing between calls.
 */
#include "tests/support/headless/HeadlessScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Ruvo::Testing::Headless {

namespace {

// Writes `kind` only when the name matches, so a caller may read it only after a true result.
bool KindOf(const std::string& name, StepKind& kind) {
    static const std::pair<const char*, StepKind> kinds[] = {
        {"move", StepKind::Move}, {"stop", StepKind::Stop}, {"fire", StepKind::Fire},
        {"super", StepKind::Super}, {"drop", StepKind::Drop}, {"center", StepKind::Center}};
    for (const auto& [n, k] : kinds)
        if (name == n) {
            kind = k;
            return true;
        }
    return false;
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Refusing NaN here also protects the sort: a NaN time compares false both ways and would break
// the ordering it needs.
bool FiniteTime(double t) { return std::isfinite(t) && t >= 0.0; }

// "x,z" into a direction.
bool ParsePair(const std::string& text, glm::vec2& out) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    try {
        size_t used = 0;
        const std::string xs = text.substr(0, comma), zs = text.substr(comma + 1);
        out.x = std::stof(xs, &used);
        // std::stof stops at the first character it cannot use, so "1abc" reads as 1 with `used` 1
        // against a size of 4, and is refused.
        if (used != xs.size()) return false;
        out.y = std::stof(zs, &used);
        if (used != zs.size()) return false;
    } catch (const std::exception&) {
        return false;
    }
    // std::stof also accepts "nan" and "inf", which are not usable as a direction.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

const char* StepKindName(StepKind kind) {
    switch (kind) {
        case StepKind::Move: return "move";
        case StepKind::Stop: return "stop";
        case StepKind::Fire: return "fire";
        case StepKind::Super: return "super";
        case StepKind::Drop: return "drop";
        case StepKind::Center: return "center";
    }
    return "?";
}

std::optional<HeadlessScript> HeadlessScript::Sorted(std::vector<ScriptStep> steps) {
    // A stable sort keeps steps of equal time as written: with a move and then a stop both at 2,
    // the stop still comes last and wins in MoveAt.
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    HeadlessScript script;
    script._steps = std::move(steps);
    return script;
}

std::optional<HeadlessScript> HeadlessScript::FromJson(const std::string& text, std::string* error) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so a malformed script
    // is reported through `error` like the other mistakes.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        Fail(error, "a script is a JSON array of steps");
        return std::nullopt;
    }
    std::vector<ScriptStep> steps;
    for (size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& entry = doc[i];
        const std::string where = "step " + std::to_string(i) + ": ";
        if (!entry.is_object() || !entry.contains("at") || !entry["at"].is_number()) {
            Fail(error, where + "needs a number \"at\"");
            return std::nullopt;
        }
        ScriptStep step;
        step.at = entry["at"].get<double>();
        if (!FiniteTime(step.at)) {
            Fail(error, where + "\"at\" must be 0 or more");
            return std::nullopt;
        }
        int kinds = 0;
        for (const auto& [key, value] : entry.items()) {
            StepKind kind;
            // Keys that name no kind are passed over without an error and do not count towards the
            // one kind a step must have.
            if (key == "at" || !KindOf(key, kind)) continue;
            ++kinds;
            step.kind = kind;
            if (kind == StepKind::Move || kind == StepKind::Fire || kind == StepKind::Super) {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
                    Fail(error, where + "\"" + key + "\" takes [x, z]");
                    return std::nullopt;
                }
                step.direction = {value[0].get<float>(), value[1].get<float>()};
            } else if (kind == StepKind::Drop) {
                if (!value.is_number() || !FiniteTime(value.get<double>())) {
                    Fail(error, where + "\"drop\" takes its seconds offline");
                    return std::nullopt;
                }
                step.seconds = value.get<double>();
            }
        }
        // A step with both "move" and "stop" counts 2 and one with only "at" counts 0; both are
        // refused, since a step holds a single kind.
        if (kinds != 1) {
            Fail(error, where + "needs exactly one of move, stop, fire, super, drop, center");
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return Sorted(std::move(steps));
}

std::optional<HeadlessScript> HeadlessScript::FromText(const std::string& text, std::string* error) {
    std::vector<ScriptStep> steps;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ';')) {
        // An empty item is skipped, so a trailing ';' or a doubled one does no harm.
        if (item.empty()) continue;
        std::vector<std::string> parts;
        std::stringstream fields(item);
        std::string part;
        while (std::getline(fields, part, ':')) parts.push_back(part);
        // For example, "2.5:fire:1,0" is split into "2.5", "fire" and "1,0": the time, the kind
        // and the value.
        ScriptStep step;
        const std::string where = "\"" + item + "\": ";
        try {
            size_t used = 0;
            // A time of -1 marks one that could not be read; FiniteTime below refuses it, so bad
            // and negative times share one message.
            step.at = parts.empty() ? -1.0 : std::stod(parts[0], &used);
            if (parts.empty() || used != parts[0].size()) step.at = -1.0;
        } catch (const std::exception&) {
            step.at = -1.0;
        }
        if (parts.size() < 2 || !FiniteTime(step.at) || !KindOf(parts[1], step.kind)) {
            Fail(error, where + "a step is time:kind[:value]");
            return std::nullopt;
        }
        const bool takesDirection =
            step.kind == StepKind::Move || step.kind == StepKind::Fire || step.kind == StepKind::Super;
        if (takesDirection && (parts.size() != 3 || !ParsePair(parts[2], step.direction))) {
            Fail(error, where + "takes x,z");
            return std::nullopt;
        }
        if (step.kind == StepKind::Drop) {
            try {
                // A missing value and an extra field both become -1, which the check below
                // refuses.
                step.seconds = parts.size() == 3 ? std::stod(parts[2]) : -1.0;
            } catch (const std::exception&) {
                step.seconds = -1.0;
            }
            if (!FiniteTime(step.seconds)) {
                Fail(error, where + "takes its seconds offline");
                return std::nullopt;
            }
        }
        if ((step.kind == StepKind::Stop || step.kind == StepKind::Center) && parts.size() != 2) {
            Fail(error, where + "takes no value");
            return std::nullopt;
        }
        steps.push_back(step);
    }
    return Sorted(std::move(steps));
}

std::vector<ScriptStep> HeadlessScript::Due(double from, double to) const {
    std::vector<ScriptStep> due;
    // The window is open at `from`, so walking (0, 2.5] and then (2.5, 5] gives a step at 2.5
    // once, in the first. A step at time 0 is handed out only if the first window starts below 0.
    for (const ScriptStep& step : _steps)
        if (step.at > from && step.at <= to) due.push_back(step);
    return due;
}

glm::vec2 HeadlessScript::MoveAt(double time) const {
    glm::vec2 move(0.0f);
    for (const ScriptStep& step : _steps) {
        // Steps are in time order, so nothing after this one can apply yet.
        if (step.at > time) break;
        if (step.kind == StepKind::Move) move = step.direction;
        // Center gives a zero stick here, so a caller must also ask TowardCenterAt to tell it from
        // a stop.
        if (step.kind == StepKind::Stop || step.kind == StepKind::Center) move = glm::vec2(0.0f);
    }
    return move;
}

// Fire, Super and Drop leave the answer as it was: with a center at 12, a fire at 13 and a move at
// 15, it is true at 14 and false from 15 on.
bool HeadlessScript::TowardCenterAt(double time) const {
    bool center = false;
    for (const ScriptStep& step : _steps) {
        if (step.at > time) break;
        if (step.kind == StepKind::Move || step.kind == StepKind::Stop) center = false;
        if (step.kind == StepKind::Center) center = true;
    }
    return center;
}

}  // namespace Ruvo::Testing::Headless
