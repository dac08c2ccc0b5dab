/*
 * Draws the party's play-again strip from the events the party sends. Joins and departures rebuild
 * the cells, ready events find a cell by public id and switch its mark, and countdown events
 * update the timer. The panel methods check a visibility flag first, so repeated events do not
 * restart a slide. InitializePosition has to come before any slide, because it records the shown
 * and hidden heights that both slides use.
 */
#include "match/client/score/PlayAgainPanel.h"

#include <algorithm>

#include "contracts/account/AccountHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"

namespace Ruvo::Match::Score {

namespace {

// Replaces the first {0} only, three characters long: 7 seconds in "{0}<sub>s</sub>" gives
// "7<sub>s</sub>". A format without the mark is returned unchanged.
std::string FormatSeconds(const std::string& format, int seconds) {
    std::string text = format;
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

}  // namespace

void PlayAgainCell::SetRuvan(const std::string& ruvanSprite) {
    if (auto* image = _ruvanImage.Get()) image->SetSprite(ruvanSprite);
}

void PlayAgainCell::SetCheckmarkVisible(bool isVisible) {
    if (auto* mark = _checkmarkSceneObject.Get()) mark->SetActive(isVisible);
}

void PlayAgainPanel::Awake() {
    InitializePosition();
    SetTimerScale(0.0f);
}

void PlayAgainPanel::OnEnable() {
    // InitializePosition moves the panel, so a second run would measure the wrong height. From a
    // start of 100 and an offset of 200 the hidden height is -100, and measuring again there would
    // take -100 as the shown height.
    if (!_positioned) InitializePosition();
    TryInitializeCells();
    SetTimerScale(0.0f);
    TryShowPanel();
}

// The panel and the timer are separate tween targets, so both are cleared to keep a running tween
// from writing to a destroyed transform.
void PlayAgainPanel::OnDestroy() {
    Engine::Tween::KillTweensOf(&GetTransform());
    if (auto* timer = _timerContainer.Get()) Engine::Tween::KillTweensOf(&timer->GetTransform());
}

void PlayAgainPanel::InitializePosition() {
    _positioned = true;
    _startLocalPositionY = GetTransform().LocalPosition().y;
    _hiddenLocalPositionY = _startLocalPositionY - _panelShowHideOffset;
    SetPanelY(_hiddenLocalPositionY);
    TryShowPanel();
}

void PlayAgainPanel::SetPanelY(float y) {
    glm::vec3 p = GetTransform().LocalPosition();
    p.y = y;
    GetTransform().SetLocalPosition(p);
}

void PlayAgainPanel::SetTimerScale(float scale) {
    if (auto* timer = _timerContainer.Get()) timer->GetTransform().SetLocalScale(glm::vec3(scale));
}

// Stopping the old slide first keeps two tweens from moving the same transform. The slide then
// starts from the hidden height, even when it interrupts a hide that was halfway down.
void PlayAgainPanel::TryShowPanel() {
    if (_isPanelVisible || !PartyHooks::IsInParty()) return;
    _isPanelVisible = true;
    Engine::Tween::KillTweensOf(&GetTransform());
    SetPanelY(_hiddenLocalPositionY);
    Engine::TransformTweens::LocalMoveY(GetTransform(), _startLocalPositionY, _panelShowHideDuration)
        .SetEase(Engine::Ease::OutSine);
}

void PlayAgainPanel::TryHidePanel() {
    if (!_isPanelVisible) return;
    _isPanelVisible = false;
    Engine::Tween::KillTweensOf(&GetTransform());
    SetPanelY(_startLocalPositionY);
    Engine::TransformTweens::LocalMoveY(GetTransform(), _hiddenLocalPositionY, _panelShowHideDuration)
        .SetEase(Engine::Ease::InSine);
}

// Both the sequence start and each tick come here, so the timer also appears when a tick is the
// first event to arrive. The flag keeps later ticks from restarting the scale.
void PlayAgainPanel::TryShowTimer() {
    if (_isTimerVisible) return;
    if (auto* timer = _timerContainer.Get())
        Engine::TransformTweens::Scale(timer->GetTransform(), 1.0f, _timerShowHideDuration).SetEase(Engine::Ease::OutBack);
    _isTimerVisible = true;
}

void PlayAgainPanel::TryInitializeCells() {
    if (!PartyHooks::IsInParty()) return;
    const std::string ownId = PartyHooks::OwnPublicId();
    std::vector<PartyMemberInfo> members = PartyHooks::GetPartyMemberDatas();
    // Puts the player last and keeps the others in their order: A, own, B becomes A, B, own.
    std::stable_partition(members.begin(), members.end(),
                          [&](const PartyMemberInfo& m) { return m.public_id != ownId; });
    // The store holds the player's own record only once its ready state changed (a leader who
    // started the match never pressed ready): the player still has the last cell.
    if (!ownId.empty() && (members.empty() || members.back().public_id != ownId)) members.push_back({ownId, ""});
    // The map is rebuilt from nothing so that the id of a member who left no longer leads to a
    // cell now showing someone else.
    _cellsDictionary.clear();
    for (size_t i = 0; i < _playAgainCells.size(); ++i) {
        PlayAgainCell* cell = _playAgainCells[i].Get();
        if (!cell) continue;
        // With three members and four cells, the fourth cell is hidden. Members beyond the last
        // cell get no entry in the map.
        if (i >= members.size()) {
            cell->GetGameObject().SetActive(false);
            continue;
        }
        const std::string& id = members[i].public_id;
        if (id.empty()) continue;
        _cellsDictionary[id] = _playAgainCells[i];
        cell->GetGameObject().SetActive(true);
        std::optional<std::string> ruvanId, skinId;
        // The player's own character is read from the account, so it does not depend on a party
        // record. The other members' values may be absent, in which case a warning is logged and
        // the image is left as it was.
        if (id == ownId) {
            ruvanId = AccountHooks::CurrentRuvanId();
            skinId = AccountHooks::GetRuvanCurrentSkinId(*ruvanId);
        } else {
            ruvanId = PartyHooks::TryGetMemberRuvanId(id);
            skinId = PartyHooks::TryGetMemberSkinId(id);
        }
        if (ruvanId && skinId && !ruvanId->empty())
            cell->SetRuvan(ScoreScreenHooks::CharacterIconImage(*ruvanId, *skinId));
        else
            Engine::Log::Warning(std::string(MissingRuvanWarning) + id);
        // Read again on every rebuild, because a cell may now stand for a different member than
        // before.
        cell->SetCheckmarkVisible(ScoreScreenHooks::IsPartyMemberReady(id));
    }
}

PlayAgainCell* PlayAgainPanel::GetCellByPublicId(const std::string& publicId) {
    // A ready event can come before any cells were filled, so an empty map is built on demand. An
    // unknown id in a filled map simply gives null.
    if (_cellsDictionary.empty()) TryInitializeCells();
    const auto it = _cellsDictionary.find(publicId);
    return it == _cellsDictionary.end() ? nullptr : it->second.Get();
}

void PlayAgainPanel::OnPlayAgainSequenceStart() { TryShowTimer(); }

void PlayAgainPanel::OnPlayAgainWaitTimeTick(int remainingSeconds) {
    TryShowTimer();
    if (auto* text = _timerText.Get()) text->SetText(FormatSeconds(_timerTextFormat, remainingSeconds));
}

void PlayAgainPanel::OnPlayAgainSequenceEnd(bool isEveryoneReady) {
    if (isEveryoneReady) TryHidePanel();
}

void PlayAgainPanel::OnPlayerReady(const std::string& publicId, int, int) {
    PlayAgainCell* cell = GetCellByPublicId(publicId);
    if (!cell) {
        Engine::Log::Error(std::string(MissingCellError) + publicId);
        return;
    }
    cell->SetCheckmarkVisible(true);
}

void PlayAgainPanel::OnPlayerUnready(const std::string& publicId, int, int) {
    // A missing cell is not logged here, unlike in OnPlayerReady, since there is no mark to clear.
    if (PlayAgainCell* cell = GetCellByPublicId(publicId)) cell->SetCheckmarkVisible(false);
}

void PlayAgainPanel::OnPartyMemberJoined(const Harlo::Quindle::Lobby::PartyMemberJoinedLobbyEvent&) {
    TryInitializeCells();
    TryShowPanel();
}

void PlayAgainPanel::OnPartyMemberLeft(const Harlo::Quindle::Lobby::PartyMemberLeftLobbyEvent&) {
    TryInitializeCells();
    // Outside a party TryInitializeCells returns early and leaves the old map in place, so an
    // empty map alone would not show that the party is gone.
    if (_cellsDictionary.empty() || !PartyHooks::IsInParty()) TryHidePanel();
}

}  // namespace Ruvo::Match::Score
