/*
 * Shows one tournament in a pop-up with its price, times, prizes and enrol button, and builds that
 * pop-up's objects in code. Show stores the tournament, starts the mission pictures and asks for
 * the prizes; when the reply is good, Fill writes the contents and the panel animates in. Show and
 * Hide share a request counter, so a late reply or animation end can tell that it has been
 * overtaken. Enrolling locks the buttons until the enrolment settles. Asynchronous callbacks hold
 * a handle and check it, since the pop-up may be gone by then.
 */
#include "meta/tournaments/TournamentEnrollPopup.h"

#include <cctype>
#include <chrono>
#include <ctime>

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/HandleSetters.h"
#include "foundation/game/TextUtils.h"
#include "foundation/game/scene/TransformExtensions.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "foundation/pemrik/TweenUtils.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentEnrolment.h"
#include "meta/tournaments/TournamentTexts.h"
#include "meta/tournaments/TournamentsManager.h"
#include "meta/utils/ImageDownloadUtils.h"
#include "meta/utils/LoadedImageDisplay.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

using Helper = Ruvo::InMatch::Managers::GQLModelsHelper;
using Pemrik::TWeener::TweenUtils;

using Engine::UI::SetText;
using Engine::UI::SetActive;

// Upper-cases what is shown, not the rich-text tags ("<color=#FFFFFF>in</color>").
std::string UpperOutsideTags(const std::string& text) {
    std::string out = text;
    bool inTag = false;
    for (char& c : out) {
        // The order of these three steps matters: "<" switches tag mode on before its character is
        // handled and ">" switches it off afterwards, so both brackets count as part of the tag.
        // "<b>in</b>" becomes "<b>IN</b>".
        if (c == '<') inTag = true;
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for bytes above 127.
        if (!inTag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '>') inTag = false;
    }
    return out;
}

}  // namespace

void TournamentEnrollPopup::Start() {
    RuvoSceneBehaviour::Start();
    _live = this;
}

void TournamentEnrollPopup::OnDestroy() {
    // Clears the shared handle only if it still points here, so destroying an old pop-up does not
    // take away a newer one.
    if (_live.Get() == this) _live = nullptr;
    RuvoSceneBehaviour::OnDestroy();
}

std::string TournamentEnrollPopup::ShortDateTime(LocalTime moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&t, &local);
    // On a 12-hour clock both midnight and noon read 12: hour 0 gives 12 AM, 12 gives 12 PM and 13
    // gives 1 PM.
    const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d %d:%02d %s", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
    return buffer;
}

// Counts to the end once the tournament has started and to the start before that. The time left is
// worked out at the call, so the text stays as it is until the next Fill.
std::string TournamentEnrollPopup::ComeBackLaterText(const TournamentDataClone& tournament) {
    const bool started = tournament.IsStarted();
    const LocalTime target = started ? tournament.EndTime : tournament.StartTime;
    const double seconds = std::chrono::duration<double>(target - Engine::Time::WallNow()).count();
    const std::string time = Utilities::TextUtils::GetHumanizedTimeString(seconds, false, "FFFFFF", "FFFFFF");
    return std::string(started ? "ENDS" : "STARTS") + " " + UpperOutsideTags(time);
}

// Returns before anything is visible; the pop-up appears when the prize query has answered. The
// reply's rows are not read here, only whether the query failed.
void TournamentEnrollPopup::Show(const TournamentDataClone& tournament) {
    _enrollTournamentData = tournament;
    FillMissionRewardPictures(true);
    // Each Show takes a new number. If tournament A is requested as 1 and B as 2, the reply for A
    // finds 2 in the counter and is dropped, even if it arrives last.
    const uint64_t request = ++_showRequest;
    Engine::Handle<TournamentEnrollPopup> self(this);
    Helper::GQLWhereEquals<TournamentPrizesV2>("tournament_prizes_v2", "tournament_id", tournament.Id,
                                               Helper::FetchType::ClientOnly)
        .Then(
            [self, request, tournament](const Helper::Response<TournamentPrizesV2>& reply) {
                auto* popup = self.Get();
                if (!popup || popup->_showRequest != request) return;
                if (reply.IsError()) {
                    Engine::Log::Error("TournamentEnrollPopup: the prizes of " + tournament.Id +
                                       " not loaded: " + *reply.error);
                    // After an error the pop-up is neither filled nor switched on.
                    return;
                }
                // Filled before it is switched on, so the contents of the previous tournament do
                // not flash up.
                popup->Fill(tournament);
                popup->GetGameObject().SetActive(true);
                auto* panel = popup->_popupContainer.Get();
                auto* background = popup->_backgroundImage.Get();
                if (panel && background) TweenUtils::AnimateIn(*popup, panel->GetTransform(), *background).Done();
            },
            [tournament](const Engine::Error& error) {
                Engine::Log::Error("TournamentEnrollPopup: the prizes of " + tournament.Id +
                                   " not loaded: " + Engine::ErrorMessage(error));
            });
}

void TournamentEnrollPopup::Hide() {
    ++_showRequest;  // a pending Show no longer appears
    auto* panel = _popupContainer.Get();
    auto* background = _backgroundImage.Get();
    // Without a panel or background, or when the pop-up is not visible, there is nothing to
    // animate and it is switched off at once.
    if (!panel || !background || !GetGameObject().ActiveInHierarchy()) {
        GetGameObject().SetActive(false);
        return;
    }
    Engine::Handle<TournamentEnrollPopup> self(this);
    // Read after the increase above. A Show during the closing animation raises the counter again,
    // and the end of the animation then leaves the pop-up on.
    const uint64_t request = _showRequest;
    TweenUtils::AnimateOut(*this, panel->GetTransform(), *background).Done([self, request] {
        if (auto* popup = self.Get(); popup && popup->_showRequest == request) popup->GetGameObject().SetActive(false);
    });
}

void TournamentEnrollPopup::SetEnrollButtonInteractable(bool isInteractable) {
    if (auto* button = _enrollButton.Get()) button->SetInteractable(isInteractable);
}

// Blocks closing as well as enrolling, so the pop-up cannot be dismissed with its buttons while an
// enrolment is under way. Parts that are not set are skipped.
void TournamentEnrollPopup::SetInputLocked(bool locked) {
    for (auto* close : {_closeButton.Get(), _closeFullscreenButton.Get()})
        if (close) close->SetInteractable(!locked);
    SetEnrollButtonInteractable(!locked);
    if (auto* group = _enrollButtonCanvasGroup.Get()) {
        // The group fades and blocks the whole enrol button object, in addition to the button's
        // own interactable flag.
        group->SetAlpha(locked ? ENROLL_BUTTON_WAIT_ALPHA : 1.0f);
        group->SetInteractable(!locked);
        group->SetBlocksRaycasts(!locked);
    }
    if (auto* bar = _enrollLoadBar.Get()) {
        if (locked)
            bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
        else
            bar->Hide(true);
    }
}

void TournamentEnrollPopup::EnrollClicked() {
    auto* button = _enrollButton.Get();
    // The flag stops a second tap from starting another enrolment; a button that is missing or not
    // interactable is ignored as well.
    if (_isEnrolling || !button || !button->Interactable()) return;
    _isEnrolling = true;
    SetInputLocked(true);
    Engine::Handle<TournamentEnrollPopup> self(this);
    // OnSettled runs for success and failure alike, so the buttons are released in both cases; a
    // failure is also logged.
    TournamentEnrolment::EnrollClickedCallback(_enrollTournamentData).OnSettled([self](const Engine::Promise<void>& done) {
        if (done.IsRejected())
            Engine::Log::Warning("TournamentEnrollPopup: enrolment ended: " + Engine::ErrorMessage(done.GetError()));
        auto* popup = self.Get();
        if (!popup) return;
        // Cleared here and not in Fill, which reads the flag to keep the button locked if the
        // pop-up is filled again during an enrolment.
        popup->_isEnrolling = false;
        popup->SetInputLocked(false);
    });
}

// Draws one picture display for each counted match type, and with requestMissing set also asks for
// the pictures if the tournament has none yet. The first pass then shows displays without
// pictures, and a second pass replaces them.
void TournamentEnrollPopup::FillMissionRewardPictures(bool requestMissing) {
    auto* container = _prizeContainer.Get();
    if (!container) return;
    // Clears the displays of the earlier pass or tournament, which would otherwise pile up in the
    // container.
    Ruvo::Utils::TransformExtensions::DestroyChildren(container->GetTransform());
    const TournamentDataClone& t = _enrollTournamentData;
    for (const auto& [matchType, count] : t.MatchCounts) {
        if (count == 0) continue;
        auto* object = Engine::SceneManager::Instantiate(_prizeDisplayTemplate, container);
        auto* display = object ? object->GetComponent<Utils::LoadedImageDisplay>() : nullptr;
        // Covers a failed instantiation and a template without the component; that match type is
        // skipped and the others still get their display.
        if (!display) {
            Engine::Log::Error("TournamentEnrollPopup: the template " + _prizeDisplayTemplate + " makes no picture display");
            continue;
        }
        const auto url = t.MatchTypeRewards.find(matchType);
        // A match type without a known picture passes an empty address, so its display still takes
        // its place in the row.
        display->TryShowImage(t.MatchTypeRewardsSet() && url != t.MatchTypeRewards.end() ? url->second : std::string());
    }
    if (t.MatchTypeRewardsSet() || !requestMissing) return;
    Engine::Handle<TournamentEnrollPopup> self(this);
    const std::string id = t.Id;
    TournamentsManager::GetTournamentMissionRewards(id).Done(
        [self, id] {
            auto* popup = self.Get();
            // By the time the pictures arrive the pop-up may show another tournament, whose
            // displays must not be replaced.
            if (!popup || popup->_enrollTournamentData.Id != id) return;
            // The pop-up holds a copy that later changes of the store do not reach, so the
            // pictures become visible here only through a new copy.
            popup->_enrollTournamentData = TournamentDataUtils::GetDataByTournamentId(id);
            // Called with false so that a tournament still without pictures does not send the same
            // request over and over.
            popup->FillMissionRewardPictures(false);
        },
        [id](const Engine::Error& error) {
            Engine::Log::Warning("TournamentEnrollPopup: no mission pictures for " + id + ": " + Engine::ErrorMessage(error));
        });
}

// Writes the whole contents from one copy and does not switch the pop-up on. Two parts finish
// later: the picture when its download ends, and the layout after the next late update.
void TournamentEnrollPopup::Fill(const TournamentDataClone& t) {
    _enrollTournamentData = t;
    SetText(_nameText, t.Name);
    SetText(_amountText, TournamentTexts::PriceText(t.ParticipationCost));
    SetActive(_ruvoCoinIcon, !t.IsFree());
    if (auto* amount = _amountText.Get())
        amount->SetColor(TournamentEnrolment::AccountRuvoCoins() < t.ParticipationCost ? Engine::Colors::Red
                                                                                        : Engine::Colors::White);
    if (t.IsLocal) {
        // Emptied explicitly, since the pop-up is reused and would keep the times of the
        // tournament shown before.
        SetText(_startTimeText, "");
        SetText(_endTimeText, "");
        SetText(_comeBackLaterText, t.IsClosed() ? Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDED
                                                 : Ruvo::Tournaments::LocalTournamentsManager::LOCAL_TOURNAMENT_ENDS_SOON);
    } else {
        SetText(_comeBackLaterText, ComeBackLaterText(t));
        SetText(_startTimeText, STARTS_PREFIX + ShortDateTime(t.StartTime));
        SetText(_endTimeText, ENDS_PREFIX + ShortDateTime(t.EndTime));
    }
    // The enrol button shows only while registration is allowed. The closed label needs both a
    // missing ticket and a closed registration, so a registered player sees the registered label
    // instead.
    const bool allowed = t.IsRegistrationAllowed();
    if (auto* button = _enrollButton.Get()) {
        button->GetGameObject().SetActive(allowed);
        button->SetInteractable(allowed && !_isEnrolling);
    }
    SetActive(_registeredLabel, t.HasTicket);
    SetActive(_registrationClosedLabel, !t.HasTicket && !allowed);
    if (auto* image = _tournamentImage.Get()) {
        // Removes the previous tournament's picture at once, so it does not stand next to the new
        // name during the download or after a failed one.
        image->SetSprite(std::string());
        // The download can outlast the image object, so the callback goes through a handle and not
        // the raw pointer.
        Engine::Handle<Engine::UI::Image> target(image);
        const std::string url = t.Image;
        Utils::ImageDownloadUtils::DownloadImage(url).Done(
            [target](const std::string& sprite) {
                if (auto* i = target.Get()) i->SetSprite(sprite);
            },
            [url](const Engine::Error& error) {
                Engine::Log::Warning("TournamentEnrollPopup: picture " + url + " not shown: " + Engine::ErrorMessage(error));
            });
    }
    if (auto* prizes = _prizeDisplayManager.Get()) ShowTournamentPrizes(*prizes, t);
    SetText(_starsMinText, std::to_string(t.StarsRewardMin));
    SetText(_starsMaxText, std::to_string(t.StarsRewardMax));
    Engine::Handle<TournamentEnrollPopup> self(this);
    // The texts and labels set above change the sizes, so the rebuild waits for the late update.
    // The rects are rebuilt in the order of the list, and those that no longer exist are skipped.
    Pemrik::Utils::PromiseUtils::WaitForLateUpdate().Done([self] {
        auto* popup = self.Get();
        if (!popup) return;
        for (auto& rect : popup->_orderedRectTransformsToRecalculate)
            if (auto* r = rect.Get()) Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(r);
    });
}

// Creates the child objects and wires them to the pop-up's handles. A handle left unset here does
// not fail loudly, because most methods above skip missing parts.
void BuildTournamentEnrollPopup(Engine::GameObject& root) {
    using Engine::GameObject;
    auto text = [](GameObject& parent, const char* name) {
        return GameObject::Create(name, &parent)->AddComponent<Engine::UI::Text>();
    };
    auto* popup = root.AddComponent<TournamentEnrollPopup>();
    popup->_backgroundImage = root.AddComponent<Engine::UI::CanvasGroup>();
    auto* fullscreen = GameObject::Create("CloseArea", &root);
    popup->_closeFullscreenButton = fullscreen->AddComponent<Engine::UI::Button>();
    auto* panel = GameObject::Create("Panel", &root);
    popup->_popupContainer = panel;
    popup->_tournamentImage = GameObject::Create("Image", panel)->AddComponent<Engine::UI::Image>();
    popup->_nameText = text(*panel, "Name");
    popup->_comeBackLaterText = text(*panel, "Time");
    popup->_startTimeText = text(*panel, "Start");
    popup->_endTimeText = text(*panel, "End");
    auto* enroll = GameObject::Create("Enroll", panel);
    popup->_enrollButton = enroll->AddComponent<Engine::UI::Button>();
    popup->_enrollButtonCanvasGroup = enroll->AddComponent<Engine::UI::CanvasGroup>();
    popup->_amountText = text(*enroll, "Price");
    popup->_ruvoCoinIcon = GameObject::Create("Coin", enroll);
    auto* loading = GameObject::Create("Loading", enroll);
    auto* bar = loading->AddComponent<Ruvo::UI::EndlessLoadingBarController>();
    // The bar scales its own object, so showing or hiding it leaves the price and coin beside it
    // alone.
    bar->_transformToScale = loading;
    popup->_enrollLoadBar = bar;
    popup->_registeredLabel = GameObject::Create("Registered", panel);
    popup->_registrationClosedLabel = GameObject::Create("RegistrationClosed", panel);
    popup->_closeButton = GameObject::Create("Close", panel)->AddComponent<Engine::UI::Button>();
    popup->_prizeContainer = GameObject::Create("MissionPrizes", panel);
    // If the prizes template is not registered at this point, the handle stays empty and Fill
    // leaves the prizes out.
    if (Engine::SceneManager::HasTemplate(TOURNAMENT_PRIZES_DISPLAY_TEMPLATE))
        popup->_prizeDisplayManager = Engine::SceneManager::Instantiate(TOURNAMENT_PRIZES_DISPLAY_TEMPLATE, panel)
                                          ->GetComponent<TournamentPrizesDisplayManager>();
    popup->_starsMinText = text(*panel, "StarsMin");
    popup->_starsMaxText = text(*panel, "StarsMax");
    popup->_orderedRectTransformsToRecalculate = {Engine::UI::RectTransform::Of(*panel)};
    Engine::Handle<TournamentEnrollPopup> self(popup);
    // Listeners hold a handle and look the pop-up up at the tap, so a tap after its destruction
    // does nothing.
    popup->_enrollButton.Get()->OnClick().AddListener([self] {
        if (auto* p = self.Get()) p->EnrollClicked();
    });
    // The close button and the full-screen area behind the panel do the same, so a tap beside the
    // panel also closes it.
    for (auto* close : {popup->_closeButton.Get(), popup->_closeFullscreenButton.Get()})
        close->OnClick().AddListener([self] {
            if (auto* p = self.Get()) p->Hide();
        });
    // The screen keeps the pop-up switched off; it is the live one from its creation.
    TournamentEnrollPopup::_live = popup;
    // Switched off last, once the objects and listeners are in place; the first successful Show
    // turns it on.
    root.SetActive(false);
}

// Must run before either template is instantiated by name. The second one is a bare picture
// display whose container is its own root object, with the image as a child.
void RegisterTournamentEnrollPopupTemplates() {
    Engine::SceneManager::RegisterTemplate(TournamentEnrollPopup::TEMPLATE_NAME,
                                           [](Engine::GameObject& root) { BuildTournamentEnrollPopup(root); });
    Engine::SceneManager::RegisterTemplate(TournamentEnrollPopup::PRIZE_DISPLAY_TEMPLATE, [](Engine::GameObject& root) {
        auto* display = root.AddComponent<Utils::LoadedImageDisplay>();
        display->container = &root;
        display->image = Engine::GameObject::Create("Image", &root)->AddComponent<Engine::UI::Image>();
    });
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
