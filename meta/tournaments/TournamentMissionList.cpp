/*
 * Fills a pool of mission items from a copy of the tournament's data and runs the claim of a
 * finished mission. A build picks the selection, fills the items, then sets the progress bar and
 * the scroll position; when reward pictures are still unknown it asks for them and fills the items
 * a second time. Taps come back through OnMissionClicked, which either moves the selection or
 * sends a claim. A successful claim credits the gains, updates the item and the stored tournament,
 * then starts the ceremony. Replies arrive later, so they reach the list and its items through
 * handles.
 */
#include "meta/tournaments/TournamentMissionList.h"

#include <algorithm>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/QuindleResponseStatus.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "meta/account/ClaimResponse.h"
#include "meta/account/ClaimRewardUtils.h"
#include "meta/account/RewardDisplays.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenManager.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Harlo::Quindle::Lobby::QuindleResponseStatus;

// The match type's display name from the game data; its id when the game data do not know it.
std::string MissionName(const std::string& matchTypeId) {
    if (auto* data = Data::GameData::Instance())
        if (auto* matchType = data->FindMatchType(matchTypeId); matchType && !matchType->Name().empty())
            return matchType->Name();
    return matchTypeId;
}

// Without a ticket, or for a match type the ticket does not mention, nothing has been played and
// the count is 0.
int PlayedCount(const TournamentDataClone& t, const std::string& matchType) {
    if (!t.HasTicket) return 0;
    const auto played = t.ticket.MatchesPlayed.find(matchType);
    return played == t.ticket.MatchesPlayed.end() ? 0 : played->second;
}

}  // namespace

bool TournamentMissionList::InitializeMissions(const TournamentDataClone& tournament) {
    // Taken before anything else, so that a picture reply still under way for an earlier build no
    // longer matches and is dropped.
    const int generation = ++_generation;
    _tournamentData = tournament;
    // Covers both the pooled items and the new missions: with 5 items in the pool and 3 missions
    // it is 5, and the last two are switched off.
    const int itemCount = std::max(static_cast<int>(_matchTypeInfoItems.size()), static_cast<int>(tournament.MatchCounts.size()));
    // Reads _tournamentData, so it has to come after the assignment above.
    int selectedMissionIndex = TrySelectCurrentMatchType(itemCount);
    bool hasMatchesLeft = false;
    // A vertical position of 1 is the top; a reused list would otherwise keep the last scroll
    // position.
    if (auto* scroll = _matchTypeInfosScrollRect.Get()) scroll->SetNormalizedPosition({0.0f, 1.0f});
    SetMissionItems(itemCount, _tournamentData.IsPlayable(), selectedMissionIndex, hasMatchesLeft);
    if (!_tournamentData.MatchTypeRewardsSet()) {
        Engine::Handle<TournamentMissionList> self(this);
        const std::string id = _tournamentData.Id;
        TournamentsManager::GetTournamentMissionRewards(id).Done(
            [self, generation, id, itemCount, selectedMissionIndex, hasMatchesLeft]() mutable {
                auto* list = self.Get();
                if (!list || list->_generation != generation) return;
                try {
                    // Fetches the tournament again by id, because the copy held here was taken
                    // before the pictures were known. The lookup throws when the id is gone, and
                    // the items then stay as first filled.
                    list->_tournamentData = TournamentDataUtils::GetDataByTournamentId(id);
                } catch (const std::exception& e) {
                    Engine::Log::Error("Tournament missions: " + id + " no longer listed: " + e.what());
                    return;
                }
                list->SetMissionItems(itemCount, list->_tournamentData.IsPlayable(), selectedMissionIndex, hasMatchesLeft);
            },
            [id](const Engine::Error& error) {
                Engine::Log::Warning("Tournament missions: no pictures for " + id + ": " + Engine::ErrorMessage(error));
            });
    }
    SetCompleteMatches();
    if (hasMatchesLeft && _scrollTarget.Get()) {
        // One frame later, once the layout has placed it, the selected item scrolls into view.
        Engine::Handle<Engine::UI::ScrollRect> scroll = _matchTypeInfosScrollRect;
        Engine::Handle<TournamentMatchTypeInfoItem> target = _scrollTarget;
        Engine::Routines::Start(Engine::AfterSeconds(0.0f, [scroll, target] {
                                    auto* s = scroll.Get();
                                    auto* item = target.Get();
                                    if (!s || !item || !s->Content()) return;
                                    // The distance the content can scroll. Zero or less means that
                                    // everything fits, and the return below also avoids a division
                                    // by zero.
                                    const float overflow = s->Content()->Size().y - s->Viewport()->Size().y;
                                    if (overflow <= 0.0f) return;
                                    const float itemY = item->GetGameObject().GetTransform().LocalPosition().y;
                                    // Item positions run downwards as negative y. With content 900
                                    // high in a viewport of 600 the overflow is 300: an item at y
                                    // -150 gives 0.5, and one at -450 is clamped to 0, the bottom.
                                    s->SetNormalizedPosition({0.0f, 1.0f - std::clamp(-itemY / overflow, 0.0f, 1.0f)});
                                }),
                                this);
    }
    return hasMatchesLeft;
}

// Counts along MatchCounts in the same order as SetMissionItems, so the result fits as an item
// index. With A needing 3 and B needing 2, a stored B gives 1 after one match of B, and
// NO_MISSION_SELECTED after two.
int TournamentMissionList::TrySelectCurrentMatchType(int) const {
    const std::string selected = TournamentInfoScreenState::SelectedMatchType();
    if (selected.empty()) return NO_MISSION_SELECTED;
    int position = 0;
    for (const auto& [matchType, required] : _tournamentData.MatchCounts) {
        if (matchType == selected)
            return PlayedCount(_tournamentData, matchType) < required ? position : NO_MISSION_SELECTED;
        ++position;
    }
    return NO_MISSION_SELECTED;
}

// Expects the index from TrySelectCurrentMatchType, or the one left by an earlier fill. Without a
// selection it takes the first mission with matches left; a selection that is already set is kept,
// so a second fill does not choose again.
void TournamentMissionList::SetMissionItems(int itemCount, bool canPlay, int& selectedMissionIndex, bool& hasMatchesLeft) {
    // Cleared first, so no target from an earlier fill remains when nothing is selected now.
    _scrollTarget = {};
    int position = -1;
    Engine::Handle<TournamentMissionList> self(this);
    for (const auto& [matchType, required] : _tournamentData.MatchCounts) {
        ++position;
        TournamentMatchTypeInfoItem* item = nullptr;
        if (position < static_cast<int>(_matchTypeInfoItems.size())) item = _matchTypeInfoItems[size_t(position)].Get();
        // Empty either because the pool is too short or because the pooled item was destroyed. A
        // destroyed one is replaced in its own slot below, which keeps item indices equal to
        // mission positions.
        if (!item) {
            auto* object = Engine::SceneManager::Instantiate(_matchTypeInfoTemplate, _matchTypeInfosContainer.Get());
            item = object ? object->GetComponent<TournamentMatchTypeInfoItem>() : nullptr;
            if (!item) {
                Engine::Log::Error("Tournament missions: the template \"" + _matchTypeInfoTemplate + "\" carries no mission item");
                if (object) Engine::Destroy(object);
                return;
            }
            if (position < static_cast<int>(_matchTypeInfoItems.size()))
                _matchTypeInfoItems[size_t(position)] = Engine::Handle<TournamentMatchTypeInfoItem>(item);
            else
                _matchTypeInfoItems.emplace_back(item);
        }
        // A pooled item may have been switched off as surplus by an earlier, shorter tournament.
        item->GetGameObject().SetActive(true);
        const int complete = PlayedCount(_tournamentData, matchType);
        std::string picture;
        // An empty picture address makes the item hide its reward images, which is the look until
        // the pictures are known.
        if (_tournamentData.MatchTypeRewardsSet())
            if (const auto url = _tournamentData.MatchTypeRewards.find(matchType); url != _tournamentData.MatchTypeRewards.end())
                picture = url->second;
        // Only ever turns the flag on, so one unfinished mission is enough and a later finished
        // one does not reset it.
        hasMatchesLeft |= complete < required;
        if (complete < required && selectedMissionIndex == NO_MISSION_SELECTED) {
            selectedMissionIndex = position;
            // Stored at once, so code that reads the stored match type agrees with the item shown
            // as selected.
            TournamentInfoScreenState::SetSelectedMatchType(matchType);
        }
        // A finished mission is passed as not active even while the tournament is playable, which
        // is what lets it take the Claimed look: 3 of 3 with the reward claimed shows Claimed, 3
        // of 3 without shows Claimable.
        item->Initialize(TournamentMissionData{matchType, MissionName(matchType), complete, required, picture,
                                               _tournamentData.IsMatchTypeRewardClaimed(matchType)},
                         [self](TournamentMatchTypeInfoItem& tapped) {
                             if (auto* list = self.Get()) list->OnMissionClicked(tapped);
                         },
                         canPlay && complete < required, selectedMissionIndex == position);
        if (selectedMissionIndex == position) _scrollTarget = Engine::Handle<TournamentMatchTypeInfoItem>(item);
    }
    // Items beyond the mission count are switched off but kept in the pool for a longer
    // tournament.
    for (int surplus = static_cast<int>(_tournamentData.MatchCounts.size()); surplus < itemCount; ++surplus)
        if (surplus < static_cast<int>(_matchTypeInfoItems.size()))
            if (auto* item = _matchTypeInfoItems[size_t(surplus)].Get()) item->GetGameObject().SetActive(false);
}

// Counts over the whole tournament, not one mission. With 4 of 8 played the bar stands at 0.5 and
// the text reads "4 / 8"; the float casts keep the division from rounding down to 0.
void TournamentMissionList::SetCompleteMatches() {
    const int complete = _tournamentData.GetAllCompleteMatchesCount();
    const int all = _tournamentData.GetAllMatchesCount();
    // A tournament that asks for no matches shows a full bar.
    if (auto* bar = _matchesCompleteProgressBar.Get()) bar->SetValueWithoutNotify(all > 0 ? float(complete) / float(all) : 1.0f);
    if (auto* text = _matchesCompleteText.Get()) {
        std::string value = MATCHES_COMPLETE_FORMAT;
        value.replace(value.find("{0}"), 3, std::to_string(complete));
        value.replace(value.find("{1}"), 3, std::to_string(all));
        text->SetText(value);
    }
}

void TournamentMissionList::OnMissionClicked(TournamentMatchTypeInfoItem& item) {
    // Done before the branch, so the screen has the tapped item's object for a selection and a
    // claim alike.
    if (auto* screen = TournamentInfoScreenManager::Instance()) screen->MoveMissionFlightsStartTo(item.GetGameObject());
    if (!item.MissionData.IsComplete() || item.MissionData.IsClaimed)
        SetSelectedMatchType(item);
    else
        TryClaimTournamentMissionReward(item);
}

// Refreshes every pooled item, which leaves one Selected and returns the others to the look of
// their counts. Switched-off items are refreshed too but stay hidden, because the state does not
// touch the item's own object.
void TournamentMissionList::SetSelectedMatchType(TournamentMatchTypeInfoItem& item) {
    TournamentInfoScreenState::SetSelectedMatchType(item.MissionData.MatchTypeId);
    for (auto& handle : _matchTypeInfoItems)
        if (auto* other = handle.Get()) other->SetMissionState(other == &item);
}

void TournamentMissionList::TryClaimTournamentMissionReward(TournamentMatchTypeInfoItem& item) {
    // Input goes off before the request is sent, so a quick second tap is dropped by Clicked and
    // sends no second claim.
    item.SetIsInteractable(false);
    Engine::Handle<TournamentMissionList> self(this);
    Engine::Handle<TournamentMatchTypeInfoItem> claimed(&item);
    // Copied, so the error handler can name the mission even when the item no longer exists.
    const std::string matchType = item.MissionData.MatchTypeId;
    TournamentsManager::ClaimTournamentMissionRewardPromise(_tournamentData.Id, _tournamentData.IsLocal, matchType)
        .Done(
            [self, claimed](const TournamentClaimResponse& reply) {
                auto* list = self.Get();
                auto* item = claimed.Get();
                if (!list || !item) return;
                // A delivered reply can still be a refusal. The item gets its input back in that
                // case, so the player can try again.
                if (reply.status != QuindleResponseStatus::STATUS_SUCCESS) {
                    Engine::Log::Error("Tournament missions: the claim of " + item->MissionData.MatchTypeId +
                                       " refused with status " + std::to_string(static_cast<int>(reply.status)));
                    item->SetIsInteractable(true);
                    if (auto* popup = UI::GenericPopupManager::Popup())
                        popup->Open(CLAIM_FAILED_TITLE, CLAIM_FAILED_TEXT, "OK", false).Done();
                    return;
                }
                list->OnClaimMissionRewardSuccess(*item, reply.claimed);
            },
            [matchType](const Engine::Error& error) {
                // The item stays without input until the screen is built again.
                Engine::Log::Error("Tournament missions: the claim of " + matchType + " failed: " + Engine::ErrorMessage(error));
            });
}

// Runs only after a reply with the success status. Each later step goes on when an earlier one
// fails: unreadable gains or a failed store are logged, and the mission still shows as claimed.
void TournamentMissionList::OnClaimMissionRewardSuccess(TournamentMatchTypeInfoItem& item, const nlohmann::json& claimed) {
    using Harlo::Quindle::Utils::JsonMode;
    using Harlo::Quindle::Utils::JsonRecord;
    // Stays at its defaults when the JSON is not an object or decoding throws, so the code below
    // works with an empty claim.
    Account::ClaimResponse claim;
    try {
        if (claimed.is_object()) claim = JsonRecord::FromJson<Account::ClaimResponse>(claimed, JsonMode::Socket);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Tournament missions: the claim's gains not read: ") + e.what());
    }
    // The credits have to be added before the total is read further down, or a claim that brings
    // the first credit would not count.
    for (const auto& [groupId, credits] : claim.PackageGroupCredits())
        ShopAccountHooks::AddCredits(groupId, credits);
    // Set before SetMissionState, which reads it to choose between Claimed and Claimable.
    item.MissionData.IsClaimed = true;
    item.SetMissionState(item.State() == TournamentMatchTypeInfoItem::MissionState::Selected);
    try {
        // Takes the updated tournament back as the list's own copy, so a later fill from it sees
        // the claim. When this throws, the old copy stays.
        _tournamentData = TournamentDataUtils::SetMatchTypeRewardClaimed(_tournamentData.Id, item.MissionData.MatchTypeId);
    } catch (const std::exception& e) {
        Engine::Log::Error("Tournament missions: the claim of " + item.MissionData.MatchTypeId + " not stored: " + e.what());
    }
    // One available credit is enough, even when this claim brought no box itself.
    const bool shouldOpenRuvoBoxScene =
        claim.box_type != Data::RuvoBoxSizeType::None || ShopAccountHooks::GetTotalCreditsAmount() >= 1;
    const Account::RuvoResourceBundle bundle =
        Account::ClaimRewardUtils::ConvertClaimResponseToResourceBundle(claim, Data::RuvoBoxSource::Unknown, Data::RuvoBoxSizeType::None);
    // The ceremony is a hook that may be unset. The credits and the claimed state are already in
    // place by then, so leaving here skips only the display and the announcements after it.
    if (!Account::RewardDisplays::ShowShopClaimCeremony) return;
    Account::RewardDisplays::ShowShopClaimCeremony(bundle).Done(
        [shouldOpenRuvoBoxScene] {
            // A box ends on this screen again (its activation shows the announcements).
            if (shouldOpenRuvoBoxScene) return;
            if (auto* screen = TournamentInfoScreenManager::Instance()) screen->ShowPendingAnnouncements();
        },
        [](const Engine::Error& error) {
            Engine::Log::Error("Tournament missions: the claim ceremony failed: " + Engine::ErrorMessage(error));
        });
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
