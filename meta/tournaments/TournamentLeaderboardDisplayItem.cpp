/*
 * Fills one leaderboard row's texts and switches its graphics groups from the row data, the
 * local-player flag and the number of prizes.
 */
#include "meta/tournaments/TournamentLeaderboardDisplayItem.h"

#include "meta/tournaments/TournamentDisplayItem.h"
#include "meta/tournaments/TournamentTexts.h"
#include "engine/ui/HandleSetters.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::UI::SetText;

}  // namespace

// Each call sets every graphics group on or off, so an object filled again for another row keeps
// no look from the previous one.
void TournamentLeaderboardDisplayItem::Initialize(const TournamentLeaderboardItemData& row, bool isLocalPlayerEntry,
                                                  int prizeCount) {
    _row = row;
    _isLocalPlayerEntry = isLocalPlayerEntry;
    SetText(_rankText, TournamentTexts::GetRankString(row.rank, row.diamonds));
    SetText(_nameText, row.name);
    SetText(_diamondsText, std::to_string(row.diamonds));
    SetText(_killsText, std::to_string(row.kills));
    if (auto* copy = _copyPasteText.Get()) copy->SetStringToCopy(row.public_id);
    TournamentDisplayItem::SetGraphicsActive(_localEntryGraphics, isLocalPlayerEntry);
    TournamentDisplayItem::SetGraphicsActive(_remoteEntryGraphics, !isLocalPlayerEntry);
    TournamentDisplayItem::SetGraphicsActive(_firstPlaceGraphics, row.rank == 1);
    // First place is left out because it has its own look: with prizeCount 3, ranks 2 and 3 light
    // up and rank 4 does not.
    TournamentDisplayItem::SetGraphicsActive(_prizePlaceGraphics, row.rank != 1 && row.rank <= prizeCount);
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
