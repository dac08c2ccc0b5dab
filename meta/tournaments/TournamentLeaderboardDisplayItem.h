#pragma once
// One row of the tournament info screen's leaderboard: rank, name, diamonds and kills, the
// player's public id to copy on a tap, and the looks of the account's own row, the first place
// and the prize places.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "foundation/game/ui/CopyPasteText.h"
#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentLeaderboardDisplayItem : public Engine::Component {
public:
    using Graphics = std::vector<Engine::Handle<Engine::GameObject>>;

    Engine::Handle<Engine::UI::Text> _rankText, _nameText, _diamondsText, _killsText;
    Engine::Handle<Ruvo::Utils::CopyPasteText> _copyPasteText;
    Graphics _remoteEntryGraphics, _localEntryGraphics, _firstPlaceGraphics, _prizePlaceGraphics;

    void Initialize(const TournamentLeaderboardItemData& row, bool isLocalPlayerEntry, int prizeCount);

    const TournamentLeaderboardItemData& Row() const { return _row; }
    bool IsLocalPlayerEntry() const { return _isLocalPlayerEntry; }

private:
    TournamentLeaderboardItemData _row;
    bool _isLocalPlayerEntry = false;
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
