/*
 * Builds the score screen's animator in code, as four layers that run side by side. In the Panels
 * layer, WaitStep is the dispatcher: the value of Step picks a panel, its clip raises the handlers
 * at its end, and a Done state then holds until Step changes. The sequence therefore advances only
 * when the screen sets a new step. The other layers handle the team view and the box effects on
 * triggers.
 */
#include "match/client/score/ScoreScreenAnimation.h"

#include <string>

namespace Ruvo::Match::Score {

namespace {

constexpr const char* Step = "Step";

// A panel played on `step`: its clip, its handler(s) at the end, then a wait until the step
// moves on, then back to the dispatcher.
void AddPanel(Engine::AnimatorLayer& layer, const std::string& name, float length,
              std::initializer_list<const char*> handlers, int step, const char* next = nullptr) {
    auto& clip = layer.AddState(name, length);
    for (const char* handler : handlers) clip.AddEvent(length, handler);
    // A panel with a successor gets no Done state, so one step value covers both panels.
    if (next) {
        clip.AddTransition(next).ExitTime(1.0f);
        return;
    }
    clip.AddTransition(name + "Done").ExitTime(1.0f);
    // Without this hold the layer would return to WaitStep with the same step still set and play
    // the panel again.
    layer.AddState(name + "Done", 1.0f, true).AddTransition("WaitStep").NotEqual(Step, step);
}

}  // namespace

std::shared_ptr<const Engine::AnimatorController> MakeScoreScreenController(bool isTournament,
                                                                           const ScoreScreenClipLengths& lengths) {
    auto controller = std::make_shared<Engine::AnimatorController>(isTournament ? "TournamentMatchScoreScreen"
                                                                                : "MatchScoreScreen");
    controller->AddInt(Step, -1)
        .AddTrigger("Start")
        .AddTrigger("PersonalImmediate")
        .AddTrigger("TeamsOut")
        .AddTrigger("BoxBarFull")
        .AddTrigger("BoxLevelUp")
        .AddBool("IsBoxTransparent", false);

    auto& panels = controller->AddLayer("Panels");
    panels.AddState("Idle", 1.0f, true).AddTransition("BaseElements").If("Start");
    auto& base = panels.AddState("BaseElements", lengths.BaseElements);
    base.AddEvent(lengths.BaseElements, "OnBaseElementsAppearComplete");
    base.AddTransition("BaseElementsDone").ExitTime(1.0f);
    // With Step at 0 the layer holds here. If it is still -1, the layer moves on and waits in
    // WaitStep instead, where no transition matches -1.
    panels.AddState("BaseElementsDone", 1.0f, true).AddTransition("WaitStep").NotEqual(Step, 0);
    auto& wait = panels.AddState("WaitStep", 1.0f, true);
    wait.AddTransition("CoinsPanel").Equals(Step, 1);
    wait.AddTransition("BoxPanel").Equals(Step, 2);
    wait.AddTransition("StarsPanel").Equals(Step, 3);
    wait.AddTransition("Finished").Equals(Step, 4);
    wait.AddTransition("XpPanel").Equals(Step, 5);
    AddPanel(panels, "CoinsPanel", lengths.Panel, {"OnCoinsPanelAppearComplete", "OnRankOnlyPanelAppearComplete"}, 1);
    AddPanel(panels, "BoxPanel", lengths.Panel, {"OnBoxPanelAppearComplete"}, 2);
    // Ordinary matches show the xp panel right after the stars; tournaments come back to it at 5.
    AddPanel(panels, "StarsPanel", lengths.Panel, {"OnRuvoStarsPanelAppearComplete"}, 3,
             isTournament ? nullptr : "XpPanel");
    // The number must be the step during which the panel plays. In ordinary matches that is still
    // 3, carried over from the stars. With 5 here, XpPanelDone would leave at once, and WaitStep,
    // still seeing 3, would play the stars again.
    AddPanel(panels, "XpPanel", lengths.Panel, {"OnRuvoXpPanelAppearComplete"}, isTournament ? 5 : 3);
    // Has no exit of its own, so only the Start transition below leaves it.
    panels.AddState("Finished", 1.0f, true);
    // Starting again (after the team view) replays the base elements.
    panels.AddAnyStateTransition("BaseElements").If("Start");

    auto& layout = controller->AddLayer("Layout", 1.0f);
    layout.AddState("Teams", 1.0f, true).AddTransition("Personal").If("PersonalImmediate");
    auto& teamsOut = layout.AddState("TeamsOut", lengths.TeamsOut);
    teamsOut.AddEvent(lengths.TeamsOut, "ContinueToScoreScreenComplete");
    teamsOut.AddTransition("Personal").ExitTime(1.0f);
    layout.AddState("Personal", 1.0f, true);
    layout.AddAnyStateTransition("TeamsOut").If("TeamsOut");

    // On a layer of its own, so the full clip can play while the Panels layer holds on the box
    // step. Returning to BoxIdle ends each run of the clip.
    auto& box = controller->AddLayer("Box", 1.0f);
    box.AddState("BoxIdle", 1.0f, true);
    auto& full = box.AddState("BoxBarFull", lengths.BoxBarFull);
    full.AddEvent(lengths.BoxBarFull, "OnBoxPanelBarFullComplete");
    full.AddTransition("BoxIdle").ExitTime(1.0f);
    box.AddAnyStateTransition("BoxBarFull").If("BoxBarFull");
    // The box's level-up plays beside the full clip, never cutting it short.
    auto& levelUp = controller->AddLayer("BoxLevelUp", 1.0f);
    levelUp.AddState("LevelUpIdle", 1.0f, true);
    levelUp.AddState("BoxLevelUp", lengths.BoxLevelUp).AddTransition("LevelUpIdle").ExitTime(1.0f);
    levelUp.AddAnyStateTransition("BoxLevelUp").If("BoxLevelUp");
    return controller;
}

}  // namespace Ruvo::Match::Score
