#pragma once
// The roads screen (scene "RoadsAndMission"): the whole road of the chosen type as a list of
// level cells with their reward buttons, the road tabs and unclaimed counters, the player's
// coins and gems, and the gold pass bought with gems. A tapped reward is claimed through the
// roads manager, which decides whether it may be; the list opens on the lowest level that has
// something to collect. The list recycles its cells: only the levels in view have one.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contracts/lobby/FlyingResourcesPositionsData.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/RecyclingScrollList.h"
#include "engine/ui/TemplateRowSource.h"
#include "engine/ui/Text.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/lobby/announcements/ILobbyMenuInterface.h"
#include "meta/shop/roads/ProgressRoadCell.h"
#include "shell/scenes/RuvoSingleSceneManager.h"
#include "shell/ui/buttons/GenericButtonGraphics.h"
#include "shell/ui/progress/BadgeUI.h"
#include "shell/ui/progress/NumericProgressUI.h"

namespace Ruvo::OutOfMatch::Screens::Roads {

class ProgressionRoadsUIManager : public Helpers::RuvoSingleSceneManager, public Lobby::ILobbyMenuInterface {
public:
    static constexpr const char* SCENE_NAME = "RoadsAndMission";
    static constexpr float SCROLL_DURATION = 1.0f;

    static ProgressionRoadsUIManager* Instance() { return _instance.Get(); }
    static inline Account::RoadType _currentRoadType = Account::RoadType::Xp;
    static inline Account::RoadType _lastRoadType = Account::RoadType::Xp;

    // Sidebar, background and runner objects of each road.
    std::vector<Engine::Handle<Engine::GameObject>> _xpRoadObjects, _starsRoadObjects;
    Engine::Handle<Ruvo::UI::BadgeUI> _xpUnclaimedCounter, _starsUnclaimedCounter;
    Engine::Handle<Ruvo::UI::GenericButtonGraphics> _xpTabButton, _starsTabButton;
    // The gold-pass button: its price, and its look by whether the gems cover it.
    Engine::Handle<Engine::GameObject> _goldPassButton;
    Engine::Handle<Ruvo::UI::GenericButtonGraphics> _goldPassButtonGraphics;
    Engine::Handle<Engine::UI::Text> _goldPassPriceText;
    // The recycling list and the registered cell templates (each root carries a ProgressRoadCell).
    Engine::Handle<Engine::UI::RecyclingScrollList> _recyclableScrollRect;
    std::string _xpCellTemplate, _starsCellTemplate;
    Engine::Handle<Ruvo::UI::NumericProgressUI> _ruvoCoinsCounter, _gemsCounter;
    Engine::Handle<Ruvo::UI::FlyingResourcesPositionsData> _flyingResourcesPositions;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    std::string SceneName() const override { return SCENE_NAME; }
    void OnSceneActivated() override;
    void OnSceneDeactivatedOrUnloaded() override {}

    void UpdateRoadAndUI(bool jumpToCurrentLevel);
    void UpdateRoadData(bool jumpToCurrentLevel);

    // ILobbyMenuInterface: the screen's counters.
    Ruvo::UI::NumericProgressUI* RuvoCoinsProgressUI() override { return _ruvoCoinsCounter.Get(); }
    Ruvo::UI::NumericProgressUI* GemsProgressUI() override { return _gemsCounter.Get(); }

    // The list as its data source sees it.
    int GetItemCount() const { return static_cast<int>(_currentRoadDatas.size()); }
    void InitCell(ProgressRoadCell& cell, int index);
    void SetCell(ProgressRoadCell& cell, int index);
    void BeforeDestroy(ProgressRoadCell& cell);

    void OnRewardClicked(ProgressRoadReward* button);
    void OnXpTabClicked() { OnTabClicked(Account::RoadType::Xp); }
    void OnStarsTabClicked() { OnTabClicked(Account::RoadType::Stars); }
    void OnCloseClicked();
    void OnShopClicked();
    void OnBuyGoldPassClicked();
    void RefreshUIAfterGoldPassPurchase() { UpdateRoadAndUI(false); }

    const std::vector<Account::ProgressRoadCellInitData>& CurrentRoadDatas() const { return _currentRoadDatas; }
    // The cells in view now, in the list's order.
    std::vector<Engine::Handle<ProgressRoadCell>> Cells() const;
    const std::string& CellTemplateInUse() const { return _cellTemplateInUse; }
    // The level the list was last scrolled to, and over how long (none before the first scroll).
    std::optional<int> ScrollTargetLevel() const { return _scrollTargetLevel; }
    float ScrollDurationUsed() const { return _scrollDuration; }
    bool GoldPassAffordable() const { return _goldPassAffordable; }

private:
    void OnTabClicked(Account::RoadType road);
    void ReloadList(const std::string& cellTemplate);
    void RefreshVisibleCells();
    void SetCountersAtOnce();
    void UpdateGoldPassButton();
    void ShowRoadGraphicsAndTabs();
    void CommitAndAnnounce();

    static inline Engine::Handle<ProgressionRoadsUIManager> _instance;

    std::vector<Account::ProgressRoadCellInitData> _currentRoadDatas;
    Engine::UI::TemplateRowSource<ProgressRoadCell> _rowSource;
    // Every cell the list made, with its reward buttons' subscriptions.
    std::vector<Engine::Handle<ProgressRoadCell>> _cells;
    std::vector<std::pair<Engine::CallbackId, Engine::CallbackId>> _cellSubscriptions;
    bool _listBound = false;
    std::string _cellTemplateInUse;
    std::optional<int> _scrollTargetLevel;
    float _scrollDuration = 0.0f;
    bool _goldPassAffordable = false;
    // Work due at a later frame than the redraw that asked for it.
    std::optional<int64_t> _scrollAfterFrame, _commitAfterFrame;
    bool _graphicsAtLateUpdate = false;
};

}  // namespace Ruvo::OutOfMatch::Screens::Roads
