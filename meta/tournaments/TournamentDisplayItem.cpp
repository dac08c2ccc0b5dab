/*
 * Fills one list row from a copy of its tournament. The longer Initialize stores the tap callback
 * and calls the shorter one, which takes a new copy from the store and then runs the steps for
 * time, highlight, picture, state, texts and matches. Those steps read the stored copy, so it has
 * to be replaced before they run. A timer comes back through the shorter Initialize, which keeps
 * the callback. The countdown text runs as a separate routine that the row has to stop itself.
 */
#include "meta/tournaments/TournamentDisplayItem.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/ui/Color.h"
#include "engine/ui/HandleSetters.h"
#include "meta/account/AccountManager.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentTexts.h"
#include "meta/tournaments/TournamentsManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Engine::UI::SetText;
using Engine::UI::SetActive;

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const auto at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// Without an account manager the balance counts as 0, so a tournament with a price shows as not
// affordable.
int AccountRuvoCoins() {
    auto* accounts = Account::AccountManager::Current();
    return accounts ? accounts->Account().RuvoCoins : 0;
}

}  // namespace

// Uses the device's time zone. The month in tm counts from 0 and the year from 1900, so 11 and 126
// become 12 and 2026.
std::string TournamentDisplayItem::ShortDate(LocalTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year + 1900);
}

void TournamentDisplayItem::SetGraphicsActive(const Graphics& graphics, bool active) {
    for (const auto& object : graphics) SetActive(object, active);
}

// The listener holds a plain pointer to the row, which is why OnDestroy has to remove it. Calling
// this twice would report one tap twice.
void TournamentDisplayItem::BindButton() {
    if (auto* button = _tournamentButton.Get()) button->OnClick().AddListener([this] { OnButtonClicked(); });
}

void TournamentDisplayItem::OnDestroy() {
    if (auto* button = _tournamentButton.Get()) button->OnClick().RemoveAllListeners();
    // This routine is not owned by the row and would go on after it is destroyed.
    if (_refreshTimeDisplayRoutine.Valid()) Engine::Routines::Stop(_refreshTimeDisplayRoutine);
}

void TournamentDisplayItem::OnButtonClicked() {
    // The callback is empty when the row was set up through the shorter Initialize alone, and
    // calling an empty std::function throws.
    if (_onClicked) _onClicked(_tournamentData.Id);
}

void TournamentDisplayItem::Initialize(const std::string& tournamentId, std::function<void(const std::string&)> onClicked,
                                       bool hasEligibleRuvan) {
    _onClicked = std::move(onClicked);
    Initialize(tournamentId, hasEligibleRuvan);
}

void TournamentDisplayItem::Initialize(const std::string& tournamentId, bool hasEligibleRuvan) {
    // Throws for an unlisted id before anything in the row has changed.
    _tournamentData = TournamentDataUtils::GetDataByTournamentId(tournamentId);
    SetText(_titleText, _tournamentData.Name);
    _hasEligibleRuvan = hasEligibleRuvan;

    const double secondsLeft = _tournamentData.GetSecondsLeftToShowTournamentAsOpen();
    // A row that is switched off in the hierarchy starts no timer, and neither does a tournament
    // with no open time left.
    if (secondsLeft > 0 && GetGameObject().ActiveInHierarchy()) {
        ++_reinitializeTimers;
        Engine::Handle<TournamentDisplayItem> self(this);
        // With 10 s left the rebuild comes after 14 s. The id is read when the timer fires, so the
        // row rebuilds whichever tournament it shows by then, and if that is still open, the
        // rebuild starts the next timer.
        Engine::Routines::Start(
            Engine::AfterSeconds(static_cast<float>(secondsLeft) + REINITIALIZE_DELAY_TIME_BUFFER, [self] {
                auto* row = self.Get();
                if (!row) return;
                // The tournament may have left the list in the meantime, and the lookup then
                // throws. The row keeps its old look and the error goes to the log.
                try {
                    row->Initialize(row->_tournamentData.Id, row->_hasEligibleRuvan);
                } catch (const std::exception& e) {
                    Engine::Log::Error("TournamentDisplayItem: the row of " + row->_tournamentData.Id +
                                       " not rebuilt: " + e.what());
                }
            }),
            this);
    }
    SetTimeText();
    UpdateHighlight();
    if (auto* picture = _prizeImage.Get()) picture->TryShowImage(_tournamentData.Image);
    SetVisualState();
    SetTexts();
    SetMatches();
}

void TournamentDisplayItem::SetTimeText() {
    // Stopped before a new text is chosen: an old countdown would keep writing over the date or
    // the local text set below.
    if (_refreshTimeDisplayRoutine.Valid()) Engine::Routines::Stop(_refreshTimeDisplayRoutine);
    _refreshTimeDisplayRoutine = {};
    if (_tournamentData.IsLocal) {
        SetText(_tournamentTimeText, _tournamentData.IsClosed()
                                         ? Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDED
                                         : Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDS_SOON);
    } else if (_tournamentData.IsClosed()) {
        SetText(_tournamentTimeText, ShortDate(_tournamentData.EndTime));
    } else if (auto* text = _tournamentTimeText.Get()) {
        // On the persistent runner: the text keeps counting while the row is switched off.
        _refreshTimeDisplayRoutine =
            Engine::Routines::Start(TournamentsManager::RefreshTournamentTime(text, _tournamentData, "FFFFFF", "FFFF00"));
    }
}

void TournamentDisplayItem::UpdateHighlight() { SetGraphicsActive(_highlightGraphics, _tournamentData.IsImageHightlighted); }

// Exactly one of the four state groups ends up on. With a ticket it is waiting before the start,
// ongoing until the close and resolved after it; without one it is available while registration is
// allowed and resolved otherwise.
void TournamentDisplayItem::SetVisualState() {
    const auto& t = _tournamentData;
    const bool registration = t.IsRegistrationAllowed();
    const bool ongoing = t.HasTicket && t.IsStarted() && !t.IsClosed();
    const bool waiting = t.HasTicket && !t.IsStarted();
    const bool finished = t.HasTicket && t.IsStarted() && t.IsClosed();
    SetGraphicsActive(_activeTournamentGraphics, ongoing);
    SetGraphicsActive(_registeredTournamentGraphics, waiting);
    SetGraphicsActive(_availableTournamentGraphics, !t.HasTicket && registration);
    SetGraphicsActive(_resolvedTournamentGraphics, finished || (!t.HasTicket && !registration));
    // Compares the two counts for equality, so a tournament with 0 matches asked for and 0
    // complete also shows as completed.
    SetGraphicsActive(_allMatchesCompletedGraphics, t.GetAllCompleteMatchesCount() == t.GetAllMatchesCount());
    // The two containers exclude each other while registration is allowed, and both are off once
    // it is not.
    SetActive(_enrollPriceContainer, registration && _hasEligibleRuvan);
    SetActive(_enrollLimitedContainer, registration && !_hasEligibleRuvan);
}

void TournamentDisplayItem::SetTexts() {
    const auto& t = _tournamentData;
    SetActive(_minimumRuvanLevelContainer, !t.HasTicket);
    if (!t.HasTicket)
        for (const auto& text : _minimumRuvanLevelTexts) SetText(text, std::to_string(t.MinimumRuvanLevel));
    if (!t.HasTicket && !t.IsRegistrationAllowed()) SetText(_rankDisplayText, REGISTRATION_CLOSED_TEXT);
    if (t.HasTicket) {
        if (t.IsClosed()) SetText(_rankDisplayText, TournamentTexts::FinishedText(t.ticket.FinalRank));
        // Comes after the finished text on purpose of order: if a tournament is both closed and
        // closing, this text replaces the rank.
        if (t.IsClosing()) SetText(_rankDisplayText, CALCULATING_RESULTS_TEXT);
    }
    // The price part is refreshed only while the tournament is open; otherwise these objects keep
    // what they had.
    if (t.IsOpen()) {
        SetText(_enrollPriceText, TournamentTexts::PriceText(t.ParticipationCost));
        SetActive(_ruvoCoinIcon, t.ParticipationCost != 0);
        // An exact balance is enough: 100 coins pay a price of 100.
        const bool affordable = AccountRuvoCoins() >= t.ParticipationCost;
        if (auto* price = _enrollPriceText.Get()) price->SetColor(affordable ? Engine::Colors::White : Engine::Colors::Red);
        SetActive(_enrollAvailableBackground, affordable);
        SetActive(_enrollUnavailableBackground, !affordable);
    }
}

void TournamentDisplayItem::SetMatches() {
    const auto& t = _tournamentData;
    const int all = t.GetAllMatchesCount();
    // Progress needs a ticket and a started tournament. With 3 of 4 matches complete the bar
    // stands at 0.75 and the text reads "<size=80%>3/</size>4"; in other cases the bar is 0 and
    // the text gives just the total.
    if (t.HasTicket && t.IsStarted()) {
        const int complete = t.GetAllCompleteMatchesCount();
        // A tournament that asks for no matches has them all played: the bar is full.
        if (auto* bar = _matchesCompleteProgressBar.Get())
            bar->SetValue(all == 0 ? 1.0f : static_cast<float>(complete) / static_cast<float>(all));
        SetText(_matchesCompleteText,
                Replace(Replace(MATCHES_COMPLETED_TEXT, "{0}", std::to_string(complete)), "{1}", std::to_string(all)));
    } else {
        if (auto* bar = _matchesCompleteProgressBar.Get()) bar->SetValue(0.0f);
        SetText(_matchesCompleteText, Replace(ALL_MATCHES_COUNT_TEXT, "{0}", std::to_string(all)));
    }
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
