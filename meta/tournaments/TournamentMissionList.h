#pragma once
// The mission list of the tournament information screen: one TournamentMatchTypeInfoItem per
// match type the tournament counts, in the order of its match counts, made from a template in the
// container and reused at every opening (surplus items switched off); the overall progress bar
// and text; and the selected mission, kept in TournamentInfoScreenState's preference and shared
// by every tournament. The stored selection stays while its mission has matches left; otherwise
// the first mission with matches left becomes selected and stored. With every mission complete
// nothing is selected and the stored selection keeps its old value. A tap selects a mission with
// matches left (or an already claimed one) and claims a complete, unclaimed one.
// The screen fills it through TournamentScreenPartsHooks::InitializeMissions. Main thread only.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/game/RuvoSceneBehaviour.h"
#include "meta/tournaments/TournamentDataClone.h"
#include "meta/tournaments/TournamentMatchTypeInfoItem.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentMissionList : public RuvoSceneBehaviour {
public:
    static constexpr int NO_MISSION_SELECTED = -1;
    static constexpr const char* MATCHES_COMPLETE_FORMAT = "{0} / {1}";
    static constexpr const char* CLAIM_FAILED_TITLE = "CLAIMING FAILED";
    static constexpr const char* CLAIM_FAILED_TEXT = "Could not claim prize. Please try again later";

    // ---- scene objects ----
    std::string _matchTypeInfoTemplate = TournamentMatchTypeInfoItem::TEMPLATE_NAME;
    Engine::Handle<Engine::GameObject> _matchTypeInfosContainer;  // the items are made under it
    Engine::Handle<Engine::UI::ScrollRect> _matchTypeInfosScrollRect;
    Engine::Handle<Engine::UI::Slider> _matchesCompleteProgressBar;
    Engine::Handle<Engine::UI::Text> _matchesCompleteText;

    // Builds the list for the tournament (asking its mission pictures when it has none yet, and
    // filling the items again when they come). True when a mission has matches left to play.
    bool InitializeMissions(const TournamentDataClone& tournament);
    // The stored selection's position among the tournament's missions while it has matches left;
    // else NO_MISSION_SELECTED.
    int TrySelectCurrentMatchType(int itemCount) const;
    // Fills the items; `selectedMissionIndex` and `hasMatchesLeft` carry over between calls.
    void SetMissionItems(int itemCount, bool canPlay, int& selectedMissionIndex, bool& hasMatchesLeft);
    void SetCompleteMatches();
    void OnMissionClicked(TournamentMatchTypeInfoItem& item);
    void SetSelectedMatchType(TournamentMatchTypeInfoItem& item);
    void TryClaimTournamentMissionReward(TournamentMatchTypeInfoItem& item);

    // ---- state the tests read ----
    const std::vector<Engine::Handle<TournamentMatchTypeInfoItem>>& Items() const { return _matchTypeInfoItems; }
    const TournamentDataClone& TournamentData() const { return _tournamentData; }
    // The item the list scrolls to (the selected one), or none.
    TournamentMatchTypeInfoItem* ScrollTarget() const { return _scrollTarget.Get(); }

private:
    // The reply's gains (`claimed`) credited, the mission marked claimed, then the ceremony.
    void OnClaimMissionRewardSuccess(TournamentMatchTypeInfoItem& item, const nlohmann::json& claimed);

    TournamentDataClone _tournamentData;
    std::vector<Engine::Handle<TournamentMatchTypeInfoItem>> _matchTypeInfoItems;
    Engine::Handle<TournamentMatchTypeInfoItem> _scrollTarget;
    // Bumped by every build: a mission picture reply for an older one is dropped.
    int _generation = 0;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
