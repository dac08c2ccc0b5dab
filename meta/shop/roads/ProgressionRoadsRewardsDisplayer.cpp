/*
 * Runs the one overlay that plays reward ceremonies. ShowSingleCurrencyRewardCeremony fills in the
 * widgets, fires an appear trigger and returns a promise; the close click fires the matching
 * disappear trigger, and OnRewardsHidden, called by the animation, resolves that promise. A known
 * character's power takes a longer path: particles fly from a card to the level bar, and the gain
 * is committed when the first one lands or when the player skips, after which ForgetPower closes
 * that path. The animator drives the order of these steps, so state an animation event reads must
 * be set before its trigger is fired.
 */
#include "meta/shop/roads/ProgressionRoadsRewardsDisplayer.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundation/pemrik/PromiseUtils.h"
#include "match/core/data/GameData.h"
#include "meta/account/AccountManager.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/prizes/RealPrizeUtils.h"
#include "shell/bootstrap/Bootstrap.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

namespace {

using Account::RoadRewardType;
using Account::ProgressionRoadsManager;

constexpr const char* POWER_TARGET_SCENE = "Menu";

}  // namespace

// Both early returns come before _instance is set. A dedicated server therefore leaves Instance()
// null, which BuildProgressionRoadsRewardsDisplayer tests, and a second copy destroys itself
// without replacing the shared displayer already installed.
void ProgressionRoadsRewardsDisplayer::Awake() {
    if (Bootstrap::IsDedicatedServer()) {
        Engine::Log::Info("Destroying ProgressionRoadsRewardsDisplayer");
        Engine::Destroy(&GetGameObject());
        return;
    }
    if (_instance.Get() && _instance.Get() != this) {
        Engine::Log::Info("Only one ProgressionRoadsRewardsDisplayer permitted. Destroying copy");
        Engine::Destroy(&GetGameObject());
        return;
    }
    _instance = this;
    Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
    Account::RewardDisplays::SetSharedDisplayer(this);
}

// The fade is killed before the alpha goes back to 1, since a running fade would keep writing to
// it. The shared displayer is withdrawn only if this object is the registered one, so the end of a
// rejected duplicate leaves the real one installed.
void ProgressionRoadsRewardsDisplayer::OnDestroy() {
    if (_codeButtonFade.IsActive()) _codeButtonFade.Kill();
    if (auto* group = _showCodeButtonGroup.Get()) group->SetAlpha(1.0f);
    StopListeningToFlyingPower();
    if (_instance.Get() == this) {
        _instance = nullptr;
        Account::RewardDisplays::SetSharedDisplayer(nullptr);
    }
}

// Starts the touch wait asked for by OnHideRewardsClicked, once for each request. The flag is
// lowered first, so later frames do not start another wait.
void ProgressionRoadsRewardsDisplayer::Update() {
    if (!_touchWaitNextFrame) return;
    _touchWaitNextFrame = false;
    StartTouchWait();
}

void ProgressionRoadsRewardsDisplayer::SetTrigger(const char* name) {
    if (auto* animator = _rewardsAnimator.Get()) animator->SetTrigger(name);
}

Engine::Promise<void> ProgressionRoadsRewardsDisplayer::ShowSingleCurrencyRewardCeremony(
    const Account::SingleRewardCeremony& ceremony) {
    Engine::Promise<void> pending;
    // The member and the returned value stand for the same promise: the caller waits on one while
    // OnRewardsHidden resolves the other.
    _singleCurrencySequenceCompletePromise = pending;
    SetCanvasesShown(true);
    const RoadRewardType type = ceremony.RewardType;
    if (ProgressionRoadsManager::IsRuvoCoinReward(type)) {
        // The distance from RuvoCoinsSmall is the sprite index, so the coin types must stay
        // consecutive and in the order of _coinPileSprites: small gives 0, the next type 1. The
        // size check leaves the old picture in place when the sprite list is too short.
        const size_t pile = static_cast<size_t>(type) - static_cast<size_t>(RoadRewardType::RuvoCoinsSmall);
        if (pile < _coinPileSprites.size())
            for (auto& image : _coinPileImages)
                if (auto* i = image.Get()) i->SetSprite(_coinPileSprites[pile]);
        SetTrigger(COINS_APPEAR_TRIGGER_NAME);
    } else if (type == RoadRewardType::Power) {
        ShowPowerCeremony(ceremony.Amount, ceremony.RuvanId.value_or(""));
    } else if (type == RoadRewardType::GemsSmall) {
        SetTrigger(GEMS_APPEAR_TRIGGER_NAME);
    } else if (type == RoadRewardType::RealPrize) {
        for (auto& image : _realPrizeImages)
            if (auto* i = image.Get()) i->SetSprite(ceremony.Image.value_or(""));
        // Kept apart from the text widget because OnSubmitCodeButtonClicked needs the code later.
        // A ceremony without a code stores an empty string, which also clears the text of the
        // prize before.
        _currentPrizeCode = ceremony.RealPrizeCode.value_or("");
        if (auto* text = _realPrizeCodeText.Get()) text->SetText(_currentPrizeCode);
        if (auto* text = _realPrizeNameText.Get()) text->SetText(ceremony.RealPrizeName.value_or(""));
        SetTrigger(REAL_PRIZE_APPEAR_TRIGGER_NAME);
    } else if (type == RoadRewardType::Stars) {
        SetTrigger(STARS_APPEAR_TRIGGER_NAME);
    } else {
        Engine::Log::Error("ProgressionRoadsRewardsDisplayer: no ceremony for reward type " +
                           std::to_string(static_cast<int>(type)));
    }
    if (auto* text = _amountText.Get()) text->SetText(std::to_string(ceremony.Amount));
    // Remembered because the close click receives no ceremony and has to pick the disappear
    // trigger from this value.
    _displayedRewardType = type;
    // OnHideRewardsClicked turns the button off when it dismisses a ceremony, so each new ceremony
    // has to turn it on again.
    if (auto* button = _closeButton.Get()) button->SetInteractable(true);
    return pending;
}

// An empty id means the power belongs to no named character: there is no card, bar or flight, and
// one click dismisses it. With an id, the fields are filled before the trigger, because
// StartFlyingResourcesAnimation reads them when the animation calls it. The bar is set here too,
// before the gain is committed, so it starts from the account's power without this ceremony's
// amount.
void ProgressionRoadsRewardsDisplayer::ShowPowerCeremony(int amount, const std::string& ruvanId) {
    if (ruvanId.empty()) {
        _isKnownPower = false;
        SetTrigger(UNKNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME);
        return;
    }
    _isKnownPower = true;
    _gainedPowerAmount = amount;
    _ruvanId = ruvanId;
    _isPlayerSkipped = false;
    SetLevelBarFromAccount(ruvanId);
    MakePowerCard(amount, ruvanId);
    SetTrigger(KNOWN_RUVAN_POWER_APPEAR_TRIGGER_NAME);
}

// Puts the bar at the account's level and power with no animation. It serves both as the starting
// point of a power ceremony and as the final state after a skip, so what it shows depends on
// whether it is called before or after the commit. It leaves the bar untouched if the account
// manager, the id or the level table is not there yet.
void ProgressionRoadsRewardsDisplayer::SetLevelBarFromAccount(const std::string& ruvanId) {
    auto* bar = _levelBar.Get();
    auto* manager = Account::ClientServices::AccountManager();
    if (!bar || !manager || ruvanId.empty() || !Account::RuvanLevelEconomyStore::IsInitialized()) return;
    const auto resources = manager->Account().RuvansResources.GetRuvanResourcesByName(ruvanId);
    const auto row = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level);
    bar->SetProgressInstantly(resources.Level, resources.Power, 0, row.power_required, true,
                              resources.Level == Account::RuvanLevelEconomyStore::MaxRuvanLevel());
}

// Builds the card for the character's rarity. An unknown character and a rarity without a card
// template end in the same logged error, and the ceremony goes on without a new card.
void ProgressionRoadsRewardsDisplayer::MakePowerCard(int amount, const std::string& ruvanId) {
    auto* gameData = Data::GameData::Instance();
    const auto ruvan = gameData ? gameData->GetRuvanById(ruvanId) : nullptr;
    const std::optional<std::string> cardTemplate =
        ruvan ? _lobbyRuvanAssets.GetRarityPowerRewardCard(ruvan->Rarity()) : std::nullopt;
    auto* container = _powerCardContainer.Get();
    if (!cardTemplate || !container) {
        Engine::Log::Error("Missing template for " + std::to_string(amount));
        return;
    }
    // The loop runs over a copy of the child list, so destroying a child cannot disturb the
    // iteration.
    for (auto* child : std::vector<Engine::GameObject*>(container->Children())) Engine::Destroy(child);
    Engine::GameObject* card = Engine::SceneManager::Instantiate(*cardTemplate, container);
    if (!card) {
        Engine::Log::Error("Missing template for " + std::to_string(amount));
        return;
    }
    card->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // The first text and the first image found in the template receive the amount and the avatar,
    // so their order inside the template matters.
    if (auto* text = card->GetComponentInChildren<Engine::UI::Text>(true)) text->SetText(std::to_string(amount));
    if (auto* image = card->GetComponentInChildren<Engine::UI::Image>(true)) image->SetSprite(ruvan->AvatarImage());
}

// Called by the appear animation. The guard also covers an event that arrives after the player has
// skipped: the gain is committed by then, and a new flight would lead to a second landing.
void ProgressionRoadsRewardsDisplayer::StartFlyingResourcesAnimation() {
    auto* container = _flyingContainer.Get();
    if (!_isKnownPower || _isPlayerSkipped || !container || _flyingPowerTemplate.empty()) return;
    Engine::GameObject* object = Engine::SceneManager::Instantiate(_flyingPowerTemplate, container);
    auto* effect = object ? object->GetComponent<Ruvo::UI::FlyingResources>() : nullptr;
    if (!effect) {
        Engine::Log::Error("ProgressionRoadsRewardsDisplayer: the flying power template has no flying resources");
        if (object) Engine::Destroy(object);
        return;
    }
    // The particles fly from the card to the bar's icon; a missing end falls back to the world
    // origin.
    const glm::vec3 from = _powerCardContainer.Get() ? _powerCardContainer.Get()->GetTransform().Position() : glm::vec3(0.0f);
    const glm::vec3 to = _powerImageTarget.Get() ? _powerImageTarget.Get()->GetTransform().Position() : glm::vec3(0.0f);
    effect->Activate(_gainedPowerAmount, _gainedPowerAmount, from, to);
    // Only the depth is replaced. Reading the local position back first keeps the x and y the
    // effect has at this point.
    glm::vec3 local = object->GetTransform().LocalPosition();
    local.z = FLYING_POWER_DEPTH;
    object->GetTransform().SetLocalPosition(local);
    _flyingPowerEffect = effect;
    _flyingPowerListener = effect->FirstCurrencyReachedTarget.Add([this] { OnFirstPowerParticleReached(); });
}

// The landing is the moment the gain becomes real. The listener goes first, so later landings
// cannot commit again, and ForgetPower comes last because the steps before it still need the id
// and the amount.
void ProgressionRoadsRewardsDisplayer::OnFirstPowerParticleReached() {
    StopListeningToFlyingPower();
    if (!_isPlayerSkipped) {
        auto* manager = Account::ClientServices::AccountManager();
        if (auto* bar = _levelBar.Get(); bar && manager && Account::RuvanLevelEconomyStore::IsInitialized()) {
            const auto resources = manager->Account().RuvansResources.GetRuvanResourcesByName(_ruvanId);
            const auto row = Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(resources.Level);
            // The account is read before the commit below, so the gain is added by hand: with 30
            // power in the account and 20 gained, the bar is sent to 50 with a gain of 20.
            // Committing first could count the gain twice.
            bar->AnimateProgress(resources.Level, resources.Power + _gainedPowerAmount, _gainedPowerAmount, 0,
                                 row.power_required, true);
        }
        CommitPowerTransactions();
    } else {
        SetLevelBarFromAccount(_ruvanId);
    }
    ForgetPower();
}

// Needs _flyingPowerEffect to be still set, so it has to run before ForgetPower clears that
// handle. Calling it with no effect or no listener only resets the id to 0, the value for not
// subscribed.
void ProgressionRoadsRewardsDisplayer::StopListeningToFlyingPower() {
    if (auto* effect = _flyingPowerEffect.Get(); effect && _flyingPowerListener)
        effect->FirstCurrencyReachedTarget.Remove(_flyingPowerListener);
    _flyingPowerListener = 0;
}

// Names only the power transaction type, so pending gains of other kinds are not part of this
// request.
void ProgressionRoadsRewardsDisplayer::CommitPowerTransactions() {
    if (auto* manager = Account::ClientServices::AccountManager())
        manager->CommitTransactions(Account::ReceivedResourcesOrigin::None,
                                    {Account::AccountTransactionType::RuvanAddPower}, true, POWER_TARGET_SCENE);
}

// Ends the power path by marking it as skipped, which makes the next close click take the
// dismissal branch and stops a late animation event from starting a flight. _isKnownPower is
// deliberately left alone, because the disappear trigger is still chosen from it.
void ProgressionRoadsRewardsDisplayer::ForgetPower() {
    _isPlayerSkipped = true;
    _gainedPowerAmount = 0;
    _ruvanId.clear();
    _flyingPowerEffect = nullptr;
}

// For a known character's power the first click only jumps to the end of the animation, and the
// button stays active for a second click that dismisses. Once the particles have landed,
// ForgetPower has already marked the power as skipped, so a single click is enough. Other rewards
// are dismissed at once, since showing them never clears the mark ForgetPower left.
void ProgressionRoadsRewardsDisplayer::OnHideRewardsClicked() {
    if (_isKnownPower && !_isPlayerSkipped) {
        SetTrigger(SKIP_TO_ENDING_TRIGGER_NAME);
        if (auto* effect = _flyingPowerEffect.Get()) {
            // Unsubscribing before the effect is destroyed rules out a last landing callback,
            // which would commit the power a second time.
            StopListeningToFlyingPower();
            effect->Destroy();
        }
        const std::string ruvanId = _ruvanId;
        CommitPowerTransactions();
        // Runs after the commit, so the bar is read from the account as the commit left it, in
        // place of the animated rise.
        SetLevelBarFromAccount(ruvanId);
        ForgetPower();
        return;
    }
    switch (_displayedRewardType) {
        case RoadRewardType::RuvoCoinsSmall:
        case RoadRewardType::RuvoCoinsMedium:
        case RoadRewardType::RuvoCoinsLarge:
        case RoadRewardType::RuvoCoinsExtraLarge: SetTrigger(COINS_DISAPPEAR_TRIGGER_NAME); break;
        case RoadRewardType::Power:
            SetTrigger(_isKnownPower ? KNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME : UNKNOWN_RUVAN_POWER_DISAPPEAR_TRIGGER_NAME);
            break;
        case RoadRewardType::GemsSmall: SetTrigger(GEMS_DISAPPEAR_TRIGGER_NAME); break;
        case RoadRewardType::RealPrize: SetTrigger(REAL_PRIZE_HIDE_TRIGGER_NAME); break;
        case RoadRewardType::Stars: SetTrigger(STARS_DISAPPEAR_TRIGGER_NAME); break;
        default: break;
    }
    if (auto* button = _closeButton.Get()) button->SetInteractable(false);
    // The wait is left to Update instead of being started inside the click, so that it is separate
    // from the handling of the touch that dismissed the reward.
    _touchWaitNextFrame = true;
}

// Lets a further touch cut the disappear animation short by firing the skip trigger. The displayer
// is held through a handle, so a touch that ends after its destruction does nothing.
void ProgressionRoadsRewardsDisplayer::StartTouchWait() {
    auto touch = Pemrik::Utils::PromiseUtils::OnTouchEndedPromise();
    _touchPromise = touch;
    Engine::Handle<ProgressionRoadsRewardsDisplayer> self(this);
    touch.Then(
        [self, touch] {
            auto* displayer = self.Get();
            // A touch counts only if its promise is still the stored one. A wait left from an
            // earlier ceremony, already cleared or replaced, therefore cannot skip the current
            // one.
            if (!displayer || !displayer->_touchPromise || !displayer->_touchPromise->SameAs(touch)) return;
            displayer->_touchPromise.reset();
            // The rejection handler below is empty because OnRewardsHidden rejects the promise as
            // its normal way to end the wait.
            displayer->SetTrigger(SKIP_DISAPPEAR_TRIGGER_NAME);
        },
        [](const Engine::Error&) {});
}

void ProgressionRoadsRewardsDisplayer::SetCanvasesShown(bool shown) {
    for (auto& canvas : _canvases)
        if (auto* c = canvas.Get()) c->SetEnabled(shown);
}

// Called when a disappear animation has ended. The canvases are hidden and the touch wait is
// dropped before the promise resolves, because the caller's continuation may show the next reward
// at once, and cleaning up afterwards would hide it. A repeated event finds no promise and stops.
void ProgressionRoadsRewardsDisplayer::OnRewardsHidden() {
    _touchWaitNextFrame = false;
    SetCanvasesShown(false);
    if (_touchPromise) {
        Pemrik::Utils::PromiseUtils::RejectTouchPromise(*_touchPromise);
        _touchPromise.reset();
    }
    if (!_singleCurrencySequenceCompletePromise) return;
    // The promise is copied out and the member emptied before resolving, so a ceremony started by
    // the continuation can store its own promise without having it wiped here.
    Engine::Promise<void> pending = *_singleCurrencySequenceCompletePromise;
    _singleCurrencySequenceCompletePromise.reset();
    pending.Resolve();
}

// Fades the covering button out, leaves the code readable, then fades the button back in: 0.15 + 8
// + 0.15, about 8.3 seconds in all. Another click kills the running sequence and begins a new one
// from the alpha reached so far. The handle lets the tween outlive the button.
void ProgressionRoadsRewardsDisplayer::OnShowCodeClickedCallback() {
    auto* group = _showCodeButtonGroup.Get();
    if (!group) return;
    if (_codeButtonFade.IsActive()) _codeButtonFade.Kill();
    Engine::Handle<Engine::UI::CanvasGroup> handle(group);
    auto getter = [handle] { return handle.Get() ? handle.Get()->Alpha() : 0.0f; };
    auto setter = [handle](float a) {
        if (auto* g = handle.Get()) g->SetAlpha(a);
    };
    _codeButtonFade = Engine::Sequence::Create();
    _codeButtonFade.Append(Engine::Tween::To<float>(getter, setter, 0.0f, CODE_BUTTON_FADE_DURATION));
    _codeButtonFade.AppendInterval(SECRET_CODE_VISIBLE_DURATION);
    _codeButtonFade.Append(Engine::Tween::To<float>(getter, setter, 1.0f, CODE_BUTTON_FADE_DURATION));
}

void ProgressionRoadsRewardsDisplayer::OnSubmitCodeButtonClicked() {
    RealPrizes::RealPrizeUtils::OpenClaimPrizeUrl(_currentPrizeCode);
}

void ProgressionRoadsRewardsDisplayer::TrySetCanvasesCamera(Engine::Camera* camera) {
    for (auto& canvas : _canvases)
        if (auto* c = canvas.Get()) c->SetWorldCamera(camera);
}

// Returns the existing displayer or builds one with its widgets in code. The check after
// AddComponent relies on Awake having run inside that call: an instance still missing means the
// object has destroyed itself and must not be touched.
ProgressionRoadsRewardsDisplayer* BuildProgressionRoadsRewardsDisplayer() {
    if (auto* existing = ProgressionRoadsRewardsDisplayer::Instance()) return existing;
    auto* root = Engine::GameObject::Create("ProgressionRoadsRewardsDisplayer");
    auto* displayer = root->AddComponent<ProgressionRoadsRewardsDisplayer>();
    if (!ProgressionRoadsRewardsDisplayer::Instance()) return nullptr;  // the dedicated server
    auto child = [root](const char* name) { return Engine::GameObject::Create(name, root); };
    displayer->_rewardsAnimator = root->AddComponent<Engine::Animator>();
    displayer->_canvases = {root->AddComponent<Engine::UI::Canvas>()};
    // Hidden from the start, since the object outlives scenes and would otherwise draw over the
    // screens before any reward is shown.
    displayer->SetCanvasesShown(false);
    displayer->_amountText = child("Amount")->AddComponent<Engine::UI::Text>();
    auto* close = child("Close")->AddComponent<Engine::UI::Button>();
    close->OnClick().AddListener([displayer] { displayer->OnHideRewardsClicked(); });
    close->SetInteractable(false);
    displayer->_closeButton = close;
    auto* prize = child("RealPrize");
    displayer->_realPrizeImages = {Engine::GameObject::Create("Image", prize)->AddComponent<Engine::UI::Image>()};
    displayer->_realPrizeCodeText = Engine::GameObject::Create("Code", prize)->AddComponent<Engine::UI::Text>();
    displayer->_realPrizeNameText = Engine::GameObject::Create("Name", prize)->AddComponent<Engine::UI::Text>();
    auto* showCode = Engine::GameObject::Create("ShowCode", prize);
    displayer->_showCodeButtonGroup = showCode->AddComponent<Engine::UI::CanvasGroup>();
    showCode->AddComponent<Engine::UI::Button>()->OnClick().AddListener(
        [displayer] { displayer->OnShowCodeClickedCallback(); });
    Engine::GameObject::Create("Submit", prize)->AddComponent<Engine::UI::Button>()->OnClick().AddListener(
        [displayer] { displayer->OnSubmitCodeButtonClicked(); });
    auto* coins = child("Coins");
    // The order must match the coin reward types, because the sprite is picked by the type's
    // distance from the small pile.
    displayer->_coinPileSprites = {"RuvoCoinsSmall", "RuvoCoinsMedium", "RuvoCoinsLarge", "RuvoCoinsExtraLarge"};
    displayer->_coinPileImages = {Engine::GameObject::Create("Pile", coins)->AddComponent<Engine::UI::Image>()};
    auto* power = child("Power");
    displayer->_levelBar = Engine::GameObject::Create("LevelBar", power)->AddComponent<Ruvo::UI::LevelProgressUI>();
    displayer->_powerCardContainer = Engine::GameObject::Create("Card", power);
    displayer->_flyingContainer = Engine::GameObject::Create("Flying", power);
    displayer->_powerImageTarget = Engine::GameObject::Create("Target", power);
    return displayer;
}

}  // namespace Ruvo::OutOfMatch::Screens::Roads
