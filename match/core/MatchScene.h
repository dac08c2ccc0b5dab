#pragma once
// The match scene ("Match") and the templates of the match type processors. The scene holds
// the match manager with its player entities manager and teams manager; the network host loads
// it when a match starts.
namespace Ruvo::Match {

class MatchScene {
public:
    static constexpr const char* SceneName = "Match";
    // Registers the scene and the processor templates where no one has (idempotent).
    static void Register();
};

}  // namespace Ruvo::Match
