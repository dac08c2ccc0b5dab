#pragma once
// A headless client's inputs as a list of timed steps, read from JSON or from a short
// command-line form. Each step happens at its time (seconds since the match started
// for this client) and holds until the next step of its kind:
//   JSON:  [{"at": 0, "move": [0, 1]}, {"at": 2.5, "fire": [1, 0]}, {"at": 4, "super": [0, -1]},
//           {"at": 6, "stop": true}, {"at": 8, "drop": 3}, {"at": 12, "center": true}]
//   text:  "0:move:0,1;2.5:fire:1,0;4:super:0,-1;6:stop;8:drop:3;12:center"
// "move" pushes the movement stick to the given direction (x, z on the ground; a length
// over 1 is the rim), "fire" and "super" pull and release the attack sticks once toward
// the direction (a zero direction is a tap), "stop" lets the movement stick go, "drop"
// disconnects, and after that many seconds answers the game's reconnect offer (which
// reconnects 2 s later), "center" holds the movement stick toward the middle of the arena
// (where the fights come together) until the next move or stop.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace Ruvo::Testing::Headless {

enum class StepKind { Move, Stop, Fire, Super, Drop, Center };

struct ScriptStep {
    double at = 0.0;
    StepKind kind = StepKind::Move;
    glm::vec2 direction{0.0f};  // Move, Fire, Super
    double seconds = 0.0;       // Drop
};

class HeadlessScript {
public:
    // Steps are kept in time order (steps of equal time in their written order). A
    // malformed script returns nothing and says why in `error`.
    static std::optional<HeadlessScript> FromJson(const std::string& text, std::string* error);
    static std::optional<HeadlessScript> FromText(const std::string& text, std::string* error);

    const std::vector<ScriptStep>& Steps() const { return _steps; }
    // The steps whose time is in (from, to]: each step is handed out once when the
    // caller walks time forward.
    std::vector<ScriptStep> Due(double from, double to) const;
    // Where the movement stick is at `time`: the last Move or Stop at or before it.
    glm::vec2 MoveAt(double time) const;
    // Whether the last Move, Stop or Center at or before `time` is a Center.
    bool TowardCenterAt(double time) const;
    double EndTime() const { return _steps.empty() ? 0.0 : _steps.back().at; }

private:
    static std::optional<HeadlessScript> Sorted(std::vector<ScriptStep> steps);
    std::vector<ScriptStep> _steps;
};

const char* StepKindName(StepKind kind);

}  // namespace Ruvo::Testing::Headless
