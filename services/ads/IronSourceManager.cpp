/*
 * Offers rewarded videos and collects their rewards from the backend. Initialize waits for the
 * lobby connection, queries the settings, and on success sets up the ad network and subscribes to
 * its events. ShowRewardedVideo stores the caller's callbacks; the network's events then record
 * whether a reward was earned, and closing the video either claims it or reports a skip. The claim
 * asks the backend for the amounts, with one retry, and hands them to the resource flow and the
 * listeners. Settings, flags, callbacks and events are static, while the network and its
 * subscriptions belong to the instance.
 */
#include "services/ads/IronSourceManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/Quindle.h"
#include "backend/http/QuindleWebRequestUtils.h"
#include "backend/simple/QuindleConnector.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/ads/IronSourceManagerEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/RewardedVideoNetwork.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/account/PlayerData.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/bootstrap/BootstrapSettings.h"
#include "shell/bootstrap/ClientStartupState.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/EndlessLoadingBarController.h"
#include "shell/ui/GenericPopupManager.h"

namespace Ruvo::Ads {

using Harlo::Quindle::Utils::ListenerUtils;

namespace {

// The events' subscribers belong to one runtime's objects: each runtime starts with none.
const bool g_resetRegisteredIronSourceManager = (Engine::Runtime::AddResetHandler("IronSourceManager", [] {
                                  IronSourceManager::ResetForTesting();
                              }),
                              true);

std::string AccountUid() {
    auto* manager = Ruvo::Account::ClientServices::AccountManager();
    return manager ? manager->Account().Uid : std::string();
}

void ShowLoadingBar() {
    if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance())
        bar->Show(Ruvo::UI::EndlessLoadingBarController::LOADER_PRE_ACTIVATION_DELAY);
}

}  // namespace

// Also runs as the runtime's reset handler, so static state added later has to be covered here.
// The network and its subscriptions belong to the instance and are released by OnDestroy.
void IronSourceManager::ResetForTesting() {
    _instance = nullptr;
    Settings() = IronsourceData();
    _initialized = false;
    _initializing = false;
    _gotVideoReward = false;
    _lastVideoType = RewardedVideoType::Gems;
    _onRewardedClicked = nullptr;
    _onRewardedClosed = nullptr;
    OnGemsReceived.Clear();
    OnRuvoCoinsReceived.Clear();
    OnRewardedVideoWatched.Clear();
    OnRewardedVideoSkipped.Clear();
    OnRewardedVideoAvailabilityChanged.Clear();
}

IronSourceManager* IronSourceManager::CreatePersistent() {
    if (auto* existing = Instance()) return existing;
    auto* object = Engine::GameObject::Create("IronSourceManager");
    Engine::SceneManager::DontDestroyOnLoad(object);
    return object->AddComponent<IronSourceManager>();
}

IronSourceManager::IronSourceManager() = default;
IronSourceManager::~IronSourceManager() = default;

void IronSourceManager::Awake() {
    // The first instance stays. A duplicate leaves before it takes the slot, and its OnDestroy
    // compares before clearing, so its removal does not empty the slot of the first.
    if (_instance.Get() && _instance.Get() != this) {
        Engine::Log::Info("Destroying IronSourceManager duplication");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = Engine::Handle<IronSourceManager>(this);
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
}

void IronSourceManager::OnDestroy() {
    // The unsubscribers hold references to the network's event lists, so they run before the
    // network is released; it also leaves the frame loop first.
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
    if (_network) _network->DetachFromFrameLoop();
    _network.reset();
    if (_instance.Get() == this) _instance = nullptr;
}

void IronSourceManager::OnApplicationPause(bool paused) {
    if (_network) _network->OnApplicationPause(paused);
}

IronSourceManager::IronsourceData IronSourceManager::StoredFromRow(const IronsourceData& row) {
    IronsourceData stored;
    // Both switches must be on: with the general one true and the Android one false, videos are
    // stored as disabled. Fields not copied here keep their defaults.
    stored.rewarded_videos_enabled = row.rewarded_videos_enabled && row.rewarded_videos_enabled_android;
    stored.gems_video_placement = row.gems_video_placement;
    stored.ruvo_coins_video_placement = row.ruvo_coins_video_placement;
    stored.rewarded_road_video_placement = row.rewarded_road_video_placement;
    stored.ruvo_coins_reward = row.ruvo_coins_reward;
    stored.ruvo_coins_reward_multiplier = row.ruvo_coins_reward_multiplier;
    stored.matches_required_for_ruvo_coins_video = row.matches_required_for_ruvo_coins_video;
    stored.pre_init_flags = row.pre_init_flags;
    return stored;
}

void IronSourceManager::Initialize() {
    if (_initialized || _initializing) {
        Engine::Log::Info("Ironsource already initialized");
        return;
    }
    // Set before the routine starts, so a second call during the wait or the query does not send
    // another query.
    _initializing = true;
    StartRoutine(SendSettingsQueryWhenConnected());
}

Engine::Routine IronSourceManager::SendSettingsQueryWhenConnected() {
    co_await Engine::WaitUntil([] {
        auto* lobby = Harlo::Quindle::Quindle::Lobby();
        return lobby && lobby->IsConnected();
    });
    Engine::Handle<IronSourceManager> self(this);
    Harlo::Quindle::Quindle::Lobby()
        ->GQLReply(SettingsQuery)
        .Done(
            [self](const nlohmann::json& reply) {
                auto* manager = self.Get();
                if (!manager) return;
                const nlohmann::json* items = nullptr;
                // The reply is const, and nlohmann's operator[] on a const object requires the key
                // to exist, so each lookup follows a contains check.
                if (reply.contains("gql") && reply["gql"].is_object() && reply["gql"].contains("items"))
                    items = &reply["gql"]["items"];
                if (!items || !items->is_array() || items->empty()) {
                    // Without a row the network is never started: no video for this run.
                    Engine::Log::Error("Ironsource settings: the backend has no row of ironsource_data");
                    _initializing = false;
                    return;
                }
                IronsourceData row;
                Harlo::Quindle::Utils::JsonRecord::FromJson(items->front(), row, Harlo::Quindle::Utils::JsonMode::Http);
                // OnSettingsStored reads Settings(), so the row is stored before the call.
                // _initialized turns true before the network exists, so availability has to test
                // the network separately.
                Settings() = StoredFromRow(row);
                _initialized = true;
                _initializing = false;
                manager->OnSettingsStored();
            },
            [](const Engine::Error& error) {
                Engine::Log::Error("Ironsource settings query failed: " + Engine::ErrorMessage(error));
                // Clearing the flag lets a later Initialize send the query again.
                _initializing = false;
            });
}

void IronSourceManager::OnSettingsStored() {
    if (!_network) {
        if (MakeNetwork) {
            _network = MakeNetwork();
        } else {
            // The desktop's placeholder network asks the backend's own ad server.
            using Harlo::Quindle::Quindle;
            using Harlo::Quindle::Simple::QuindleConnector;
            auto* client = Quindle::Client();
            auto* communicator = client ? client->Communicator() : nullptr;
            const std::string server = QuindleConnector::Main() ? QuindleConnector::Main()->QuindleUrl() : "";
            _network = std::make_unique<Engine::Platform::RewardedVideoNetwork>(
                communicator ? communicator->GetHttpClient().get() : nullptr, server);
        }
        _network->AttachToFrameLoop();
    }
    for (const auto& flag : Settings().pre_init_flags) {
        Engine::Log::Info("Applying ironsource metadata flag " + flag);
        _network->SetMetaData(flag, "true");
    }
    Engine::Log::Info("Initiating ironsource");
    // A non-empty key from the CDN properties replaces the one from the release settings; with
    // neither, the key stays empty.
    std::string appKey = Bootstrap::Settings ? Bootstrap::Settings->GetCurrentReleaseSettings().IronsourceAndroidAppKey : "";
    if (const auto& cdn = ClientStartupState::CdnProperties; cdn && !cdn->ironsource_android_app_id.empty())
        appKey = cdn->ironsource_android_app_id;
    _network->SetUserId(AccountUid());
    _network->Init(appKey, {"rewarded_video", "interstitial"});
    _network->ValidateIntegration();
    SubscribeToNetwork();
    _network->OnApplicationPause(false);
}

void IronSourceManager::SubscribeToNetwork() {
    auto& n = *_network;
    const auto keep = [this](auto& list, auto id) {
        _unsubscribe.push_back([&list, id] { list.Remove(id); });
    };
    // The video starts without a reward, so one recorded earlier cannot count for it.
    keep(n.Opened, n.Opened.Add([] {
        _gotVideoReward = false;
        IronSourceManagerEvents::RaiseRewardedVideoOpened();
    }));
    keep(n.Clicked, n.Clicked.Add([](const std::string&) {
        // Both callbacks are cleared before the call: a clicked video no longer runs its closed
        // callback, and a callback that shows another video can store new ones without losing
        // them.
        auto clicked = std::move(_onRewardedClicked);
        _onRewardedClicked = nullptr;
        _onRewardedClosed = nullptr;
        if (clicked) clicked();
    }));
    // Earning is just recorded here; the claim waits for the close.
    keep(n.RewardEarned, n.RewardEarned.Add([](const std::string&) { _gotVideoReward = true; }));
    // This handler captures the manager itself, so it must be removed before the manager goes,
    // which OnDestroy does.
    keep(n.Closed, n.Closed.Add([this] { OnVideoClosed(); }));
    keep(n.AvailabilityChanged,
         n.AvailabilityChanged.Add([](bool available) { OnRewardedVideoAvailabilityChanged.Invoke(available); }));
}

// Settles the video from the flag set by RewardEarned. The closed callback is moved out and both
// slots are emptied before it runs, so callbacks it stores itself survive. The claim is started,
// not awaited, so OnRewardedVideoWatched does not mean that the reward has been granted.
void IronSourceManager::OnVideoClosed() {
    IronSourceManagerEvents::RaiseRewardedVideoClosed();
    auto closed = std::move(_onRewardedClosed);
    _onRewardedClicked = nullptr;
    _onRewardedClosed = nullptr;
    if (closed) closed();
    if (_gotVideoReward) {
        ClaimRewardedVideoReward(true);
        OnRewardedVideoWatched.Invoke(_lastVideoType);
    } else {
        OnRewardedVideoSkipped.Invoke(_lastVideoType);
    }
    _gotVideoReward = false;
}

bool IronSourceManager::IsRewardedVideoAvailable() const {
    return _initialized && Settings().rewarded_videos_enabled && _network && _network->IsRewardedVideoAvailable();
}

bool IronSourceManager::IsRuvoCoinsRewardedVideoAvailable() const {
    if (!IsRewardedVideoAvailable()) return false;
    const int period = Settings().matches_required_for_ruvo_coins_video;
    if (period <= 0) {
        // A period of 0 or below has no offer rule (a modulo by zero): no coins video.
        Engine::Log::Warning("matches_required_for_ruvo_coins_video is " + std::to_string(period) +
                             ": no coins video is offered");
        return false;
    }
    // One offer per period: with a period of 3, totals of 1, 4 and 7 matches leave remainder 1 and
    // offer the video, while 0, 2 and 3 do not.
    return ::PlayerData::TotalMatchesCompleted() % period == 1;
}

// True means that the network was asked to show the video, not that it was watched; the outcome
// comes through the network's events. When no video is available, the callbacks passed in are
// dropped without being run.
bool IronSourceManager::ShowRewardedVideo(RewardedVideoType type, int reward, std::function<void()> clicked,
                                          std::function<void()> closed) {
    if (!IsRewardedVideoAvailable()) {
        Engine::Log::Error("Rewarded video not available");
        if (auto* popup = Ruvo::UI::GenericPopupManager::Popup())
            popup->Open("Video not available", "Please try later...", "OK", true);
        return false;
    }
    // Stored before the network is asked, since the handlers of its events read the type and the
    // callbacks.
    _lastVideoType = type;
    _onRewardedClicked = std::move(clicked);
    _onRewardedClosed = std::move(closed);
    _network->SetDynamicUserId(AccountUid());
    _network->ShowRewardedVideo(GetVideoPlacementByType(type));
    const bool coins = type == RewardedVideoType::RuvoCoins;
    const std::string word = GetRewardedVideoStrType(type);
    // Types other than RuvoCoins count as gems: a RewardedRoad video with reward 5 is reported as
    // 5 gems and 0 coins.
    const int gems = coins ? 0 : reward;
    const int ruvoCoins = coins ? reward : 0;
    ListenerUtils::ExecuteListener<IStartedWatchingRewardedVideoListener>(
        [&](IStartedWatchingRewardedVideoListener& l) { l.OnStartedWatchingRewardedVideo(word, gems, ruvoCoins); });
    return true;
}

std::string IronSourceManager::GetRewardedVideoStrType(RewardedVideoType type) {
    switch (type) {
        case RewardedVideoType::Gems: return "gems";
        case RewardedVideoType::RuvoCoins: return "ruvo_coins";
        case RewardedVideoType::RewardedRoad: return "rewarded_video_road";
    }
    return "";
}

std::string IronSourceManager::GetVideoPlacementByType(RewardedVideoType type) {
    switch (type) {
        case RewardedVideoType::Gems: return Settings().gems_video_placement;
        case RewardedVideoType::RuvoCoins: return Settings().ruvo_coins_video_placement;
        case RewardedVideoType::RewardedRoad: return Settings().rewarded_road_video_placement;
    }
    return "";
}

int IronSourceManager::GetRuvoCoinsVideoRewardValue(int earnedRuvoCoins) {
    return earnedRuvoCoins * Settings().ruvo_coins_reward_multiplier;
}

// Asks the backend what the watched video pays and grants it. With retryIfFailed true, a failed
// call or a reply without a positive amount leads to one more try after the cooldown; that try
// passes false, so a claim sends at most two requests.
void IronSourceManager::ClaimRewardedVideoReward(bool retryIfFailed) {
    ShowLoadingBar();
    Engine::Handle<IronSourceManager> self(this);
    Ruvo::Utils::QuindleWebRequestUtils::CallEndpoint(ClaimEndpoint)
        .Done(
            [self, retryIfFailed](const Engine::HttpResponse& response) {
                Engine::Log::Info("Claim rewarded video reward result: " + response.BodyText());
                PendingRewardData reward;
                // A body that is not a JSON object (a failed transfer) pays nothing: it goes the
                // way of an empty reply, one retry.
                try {
                    const auto body = nlohmann::json::parse(response.BodyText());
                    if (body.is_object())
                        Harlo::Quindle::Utils::JsonRecord::FromJson(body, reward, Harlo::Quindle::Utils::JsonMode::Http);
                } catch (const std::exception&) {
                }
                // Hidden before the manager is checked, so the bar goes away even when the manager
                // is gone.
                if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
                auto* manager = self.Get();
                if (!manager) return;
                // One positive amount is enough: 0 coins and 5 gems are granted, while 0 and 0 go
                // to the retry.
                if (reward.ruvo_coins > 0 || reward.gems > 0) {
                    manager->GrantClaim(reward);
                } else if (retryIfFailed) {
                    ShowLoadingBar();
                    // The handle goes in as a parameter, not a capture: parameters are copied into
                    // the coroutine's frame, while captures would live in this temporary lambda,
                    // which is gone by the time the wait ends.
                    manager->StartRoutine([](Engine::Handle<IronSourceManager> again) -> Engine::Routine {
                        co_await Engine::WaitForSeconds{RETRY_CLAIM_REWARDS_COOLDOWN};
                        if (auto* m = again.Get()) m->ClaimRewardedVideoReward(false);
                    }(self));
                }
            },
            [self, retryIfFailed](const Engine::Error& error) {
                Engine::Log::Info("Claim rewarded video reward result: " + Engine::ErrorMessage(error));
                if (auto* bar = Ruvo::UI::EndlessLoadingBarController::Instance()) bar->Hide(true);
                auto* manager = self.Get();
                if (!manager || !retryIfFailed) return;
                ShowLoadingBar();
                manager->StartRoutine([](Engine::Handle<IronSourceManager> again) -> Engine::Routine {
                    co_await Engine::WaitForSeconds{RETRY_CLAIM_REWARDS_COOLDOWN};
                    if (auto* m = again.Get()) m->ClaimRewardedVideoReward(false);
                }(self));
            });
}

void IronSourceManager::GrantClaim(const PendingRewardData& reward) {
    GainResourcesFlow::Bundle bundle;
    bundle.Gems = reward.gems;
    bundle.RuvoCoins = reward.ruvo_coins;
    // Both callbacks hold the flow, which keeps it alive until it settles.
    auto flow = std::make_shared<GainResourcesFlow>(bundle, GainResourcesFlow::Origin::None, false);
    flow->Execute(true).Done(
        [flow, reward] {
            // One event even when both amounts came: the coins take precedence.
            if (reward.ruvo_coins > 0)
                OnRuvoCoinsReceived.Invoke(reward.ruvo_coins);
            else
                OnGemsReceived.Invoke(reward.gems);
        },
        [flow](const Engine::Error& error) {
            Engine::Log::Error("Rewarded video reward displays failed: " + Engine::ErrorMessage(error));
        });
    // The word follows the open scene, not the amounts or the video type: on MatchScoreScreen it
    // is ruvo_coins even for a reward in gems.
    const std::string word = Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "MatchScoreScreen"
                                 ? "ruvo_coins"
                                 : "rewarded_video_road";
    // Listeners are told without waiting for the flow to finish, and they get both amounts,
    // whereas the events above carry one.
    ListenerUtils::ExecuteListener<IRewardedVideoRewardClaimedListener>([&](IRewardedVideoRewardClaimedListener& l) {
        l.OnRewardedVideoRewardClaimed(word, reward.gems, reward.ruvo_coins);
    });
}

}  // namespace Ruvo::Ads
