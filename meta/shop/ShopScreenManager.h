#pragma once
// The shop screen (scene "Shop"): the categories side by side in one horizontal scroll view,
// each with its header and its offer buttons in columns, a row of category buttons that scroll
// to a category and follow the scroll position, the "Free Gifts" category with the daily box,
// the purchase through the offer pop-up, the bought offer's button refreshed or removed after
// the ceremony, and the gem and coin counters that the queued gains fly to. Client only.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopButton.h"
#include "meta/shop/RuvoShopButtonData.h"
#include "meta/shop/ShopCategoryButton.h"
#include "meta/shop/ShopOfferPopup.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class ShopScreenManager : public Helpers::RuvoSingleSceneManager,
                          public Lobby::ILobbyMenuInterface,
                          public IShopScreen {
public:
    static constexpr const char* LOADING_CONTENT_TITLE = "Loading Content";
    static constexpr const char* LOADING_CONTENT_TEXT = "This Offer will be available when external data is done loading.";
    static constexpr char SHOP_CATEGORY_NAME_DELIMITER = '_';
    static constexpr const char* GEMS_CATEGORY_NAME = "Gems";
    static constexpr const char* FREE_GIFTS_CATEGORY_NAME = "Free Gifts";
    static constexpr const char* DAILY_BOX_AVAILABLE_BOOL_NAME = "IsAvailable";
    static constexpr const char* SCENE_NAME = "Shop";

    class IShopExitListener {
    public:
        virtual ~IShopExitListener() = default;
        virtual void OnShopExit() = 0;
    };

    Engine::Handle<Engine::UI::ScrollRect> _categoriesScrollRect;
    Engine::Handle<Engine::UI::HorizontalLayoutGroup> _categoriesLayoutGroup;
    float _viewportCategoryPercent = 0.1f;
    float _goToCategoryScrollDuration = 1.0f;
    Engine::Handle<Engine::GameObject> _categoryViewsContainer;
    Engine::Handle<Engine::GameObject> _categoryButtonsContainer;
    Engine::Handle<Engine::UI::CanvasGroup> _canvasGroup;
    // Templates; each builds its default when no template of the name is registered.
    std::string _offerButtonTemplate = "ShopOfferButton";
    std::string _verticalContainerTemplate = "ShopOfferColumn";
    std::string _categoryViewTemplate = "ShopCategoryView";
    std::string _categoryButtonTemplate = "ShopCategoryButton";
    Engine::Handle<ShopCategoryView> _freeGiftsCategoryView;
    Engine::Handle<Engine::UI::Text> _dailyBoxTimerText;
    Engine::Handle<Engine::UI::Button> _dailyBoxButton;
    Engine::Handle<Engine::GameObject> _dailyBoxNotification;
    Engine::Handle<ShopOfferPopup> _shopOfferPopup;
    Engine::Handle<ShopOfferPopup> _bigShopOfferPopup;
    Engine::Handle<Ruvo::UI::NumericProgressUI> _coinsProgressUI;
    Engine::Handle<Ruvo::UI::NumericProgressUI> _gemsProgressUI;

    static ShopScreenManager* Instance() { return _instance.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override;

    // ILobbyMenuInterface: the two counters only.
    UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _coinsProgressUI.Get(); }
    UI::NumericProgressUI* GemsProgressUI() override { return _gemsProgressUI.Get(); }

    // IShopScreen.
    void ScrollToGemsCategory() override;
    Engine::Promise<void> TryShowPendingAnnouncements() override;
    void TryReinitializeActiveShopButton(Engine::Promise<void> announcementsCompletePromise) override;
    void OnPurchaseRejected() override;
    bool GoToShopOffer(const std::string& offerId) override;
    void OpenShopOfferPopup(const std::string& offerId) override { OpenShopOfferPopupPromise(offerId); }
    void TryPerformPurchase(const RuvoShopButtonData& data, RuvoShopButton* button) override;
    // A training match with the offer's character and skin; when it ends, the lobby bundle is loaded
    // behind the loading screen and the offer's pop-up opens again on "Shop".
    void TrySkinOrRuvanInLocalPlay(const std::string& offerId, const std::string& ruvanId,
                                   const std::string& skinId) override;
    static constexpr const char* TRY_OUT_MATCH_TYPE = "training";
    // What follows a try-out match (static: the screen that started it is gone by then).
    static Engine::Promise<void> ReturnToShopAfterTryOut(const std::string& offerId);

    Engine::Promise<void> OpenShopOfferPopupPromise(const std::string& shopOfferId);
    void GoToCategory(const std::string& category);
    void SetInterfaceEnabled(bool isEnabled);
    void OpenMenuCallback();
    void OpenDailyBoxCallback();
    // Builds the categories (once the offers and the dynamic lists are in).
    Engine::Promise<void> PopulateShopButtons();

    static std::string GetShopCategoryName(const std::string& category);

    // What tests and the analytics read.
    const std::map<std::string, Engine::Handle<RuvoShopButton>>& OfferButtons() const { return _shopButtons; }
    const std::map<std::string, Engine::Handle<ShopCategoryButton>>& CategoryButtons() const { return _categoryButtons; }
    std::vector<ShopCategoryView*> CategoryViews() const;
    ShopCategoryButton* SelectedCategoryButton() const { return _selectedCategoryButton.Get(); }
    bool IsRepopulateButtonsRequired() const { return _isRepopulateButtonsRequired; }
    RuvoShopButton* ActiveShopButton() const { return _activeShopButton.Get(); }
    bool IsScrolling() const { return _isScrolling; }

private:
    void CreateShopCategory(const std::string& category, std::vector<RuvoShopButtonData> datas, bool isSelected,
                            const std::map<std::string, std::vector<std::string>>& availableOfferIds);
    ShopCategoryButton* CreateCategoryButton(const std::string& category, bool isSelected, bool notification);
    void OnCategoryButtonClicked(ShopCategoryButton* button);
    void SelectCategoryButton(ShopCategoryButton* button);
    void GoToTransform(Engine::GameObject& target);
    void FollowScrollPosition();
    void HandleShopOfferPopupClose(ShopOfferPopup& popup, const RuvoShopOffer& offer);
    void ForgetActiveButton();
    void CleanupActiveShopOffer();
    void TearDownCategories();
    void UpdateDailyBox();
    void ShowBalances();
    Engine::GameObject* Make(const std::string& templateName, Engine::GameObject* parent,
                             void (*build)(Engine::GameObject&));

    std::map<std::string, Engine::Handle<RuvoShopButton>> _shopButtons;
    std::map<std::string, Engine::Handle<ShopCategoryButton>> _categoryButtons;
    std::vector<Engine::Handle<ShopCategoryView>> _categoryViews;
    Engine::Handle<ShopCategoryButton> _selectedCategoryButton;
    Engine::Handle<ShopCategoryButton> _gemsCategoryButton;
    Engine::Handle<ShopCategoryButton> _freeGiftsCategoryButton;
    Engine::Handle<RuvoShopButton> _activeShopButton;
    std::optional<RuvoShopButtonData> _activeShopButtonData;
    bool _isRepopulateButtonsRequired = true;
    bool _isScrolling = false;
    bool _isFollowingScroll = false;
    uint64_t _scrollGeneration = 0;
    float _lastScrollPosition = -1;
    static inline Engine::Handle<ShopScreenManager> _instance;
};

// Builds the screen's objects on `root` (the scene "Shop" as the shop installs it).
void BuildShopScreen(Engine::GameObject& root);

}  // namespace Ruvo::OutOfMatch::Screens::Shop
