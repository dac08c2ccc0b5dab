/*
 * Turns kill records into banners and spectate-mode changes. Network events and local calls both
 * end in PlayerKilled, which queues a banner outside team matches and then checks for spectating.
 * The queue moves on two occasions, when a kill is enqueued and when a banner reports its removal,
 * and both go through CreateNextAnnouncementInQueue, which does nothing while a banner is live.
 * Match state is read through MatchClientView::Current(), so an installed view changes what
 * happens here.
 */
#include "match/client/ui/InMatchAnnouncementsManager.h"

#include <algorithm>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/arena/ArenaHosts.h"
#include "match/client/ui/MatchClientView.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {

// The avatar of a character in the skin a player wore in this match.
std::string AvatarOf(const std::string& ruvanId, int playerId) {
    const auto* skins = IRuvanSkinsManager::Instance();
    // A missing skins manager and a player without a match skin both leave the id empty, and both
    // fall back to the character's own avatar. Past that block the id is non-empty, which also
    // means skins is not null.
    const std::string skinId = skins ? skins->GetMatchSkinIdByPlayerId(playerId) : std::string();
    if (skinId.empty()) {
        const auto* data = ::Ruvo::Data::GameData::Instance();
        const auto ruvan = data ? data->GetRuvanById(ruvanId) : nullptr;
        if (!ruvan) {
            Engine::Log::Error("InMatchAnnouncementsManager: No character '" + ruvanId + "' for the avatar of player " +
                               std::to_string(playerId));
            return {};
        }
        return ruvan->AvatarImage();
    }
    std::string image = skins->GetAvatarImage(skinId);
    if (image.empty())
        Engine::Log::Error("InMatchAnnouncementsManager: No avatar for the skin '" + skinId + "' of player " +
                           std::to_string(playerId));
    return image;
}

}  // namespace

void InMatchAnnouncementsManager::Start() {
    // Online kills arrive as the authority's event; local play calls in directly.
    if (!MatchService::EnvironmentIsClientOnly()) return;
    auto* service = Networking::MatchNetworkService::Instance();
    if (Engine::Net::NetworkLayer* layer = service ? service->Layer() : nullptr) {
        _layer = layer;
        layer->AddListener(this);
    }
}

void InMatchAnnouncementsManager::OnDestroy() {
    // The stored layer is a raw pointer that may outlive its object, so it is used only if it is
    // still the current layer. Clearing it afterwards makes a second call harmless.
    if (_layer && ArenaHosts::IsCurrentLayer(_layer)) _layer->RemoveListener(this);
    _layer = nullptr;
    _pendingAnnouncements.clear();
    _activeAnnouncements.clear();
}

void InMatchAnnouncementsManager::OnEvent(Net::PlayerKilledEvent& event) {
    PlayerKilledData data;
    data.KillerName = event.GetKillerName();
    data.DeadName = event.GetDeadName();
    data.KillerRuvanId = event.GetKillerRuvanId();
    data.DeadRuvanId = event.GetDeadRuvanId();
    data.KillerPlayerId = event.GetKillerPlayerId();
    data.DeadPlayerId = event.GetDeadPlayerId();
    PlayerKilled(data);
}

void InMatchAnnouncementsManager::LocalPlayerPlayerKilled(const PlayerKilledData& data) { PlayerKilled(PlayerKilledData(data)); }

void InMatchAnnouncementsManager::PlayerKilled(const PlayerKilledData& data) {
    MatchClientView& view = MatchClientView::Current();
    if (!view.HasClient()) {
        Engine::Log::Error("Warning: PlayerKilledEvent was sent to server, but why?");
        return;
    }
    // A kill that arrives before the basic assets are loaded is dropped, not queued: it gives no
    // banner and no spectate check.
    if (!view.BasicAssetsLoaded()) return;
    if (!view.IsTeamsMatch()) {
        // Name and picture fall back separately: an empty killer name selects the storm's name,
        // while an empty killer character id selects the storm's avatar in GetKillerAvatarSprite.
        const std::string killerName = data.KillerName.empty() ? _stormName : data.KillerName;
        EnqueueAnnouncement(killerName, data.DeadName, GetKillerAvatarSprite(data.KillerRuvanId, data.KillerPlayerId),
                            GetDeadAvatarSprite(data.DeadRuvanId, data.DeadPlayerId));
    }
    // Outside the teams condition on purpose of order: team matches skip the banner but still
    // reach the spectate check.
    CheckForSpectateModeActivationAndTargets(data.KillerPlayerId, data.DeadPlayerId);
}

std::string InMatchAnnouncementsManager::GetKillerAvatarSprite(const std::string& killerRuvanId, int killerPlayerId) const {
    if (killerRuvanId.empty()) return _stormAvatar;
    return AvatarOf(killerRuvanId, killerPlayerId);
}

std::string InMatchAnnouncementsManager::GetDeadAvatarSprite(const std::string& deadRuvanId, int deadPlayerId) const {
    return AvatarOf(deadRuvanId, deadPlayerId);
}

void InMatchAnnouncementsManager::EnqueueAnnouncement(const std::string& killerName, const std::string& deadName,
                                                      const std::string& killerAvatarImage,
                                                      const std::string& deadAvatarImage) {
    _pendingAnnouncements.push_back({killerName, deadName, killerAvatarImage, deadAvatarImage});
    CreateNextAnnouncementInQueue();
}

// Handles whose banner no longer exists are skipped, so a banner destroyed without reporting its
// removal does not block the queue. The result keeps the list's order, which ReorderAnnouncements
// turns into positions.
std::vector<InMatchAnnouncement*> InMatchAnnouncementsManager::ActiveAnnouncements() const {
    std::vector<InMatchAnnouncement*> out;
    for (const auto& handle : _activeAnnouncements)
        if (auto* banner = handle.Get()) out.push_back(banner);
    return out;
}

void InMatchAnnouncementsManager::CreateNextAnnouncementInQueue() {
    if (!ActiveAnnouncements().empty() || _pendingAnnouncements.empty()) return;
    // Checked before the entry is popped, so with an unknown template the kills stay in the queue.
    // A template that exists but has no banner component uses up its entry instead.
    if (!Engine::SceneManager::HasTemplate(_announcementTemplate)) {
        Engine::Log::Error("InMatchAnnouncementsManager: No announcement template '" + _announcementTemplate + "'");
        return;
    }
    PendingAnnouncementData entry = std::move(_pendingAnnouncements.front());
    _pendingAnnouncements.pop_front();
    Engine::GameObject* object = Engine::SceneManager::Instantiate(_announcementTemplate, &GetGameObject());
    auto* banner = object ? object->GetComponent<InMatchAnnouncement>() : nullptr;
    if (!banner) {
        Engine::Log::Error("InMatchAnnouncementsManager: The announcement template has no banner");
        if (object) Engine::Destroy(object);
        return;
    }
    // The position must be set before Activate, which takes the current one as the resting place
    // and then lifts the banner above it. The guard at the top leaves no live banner here, so the
    // index is 0.
    SetAnnouncementPosition(*banner, static_cast<int>(ActiveAnnouncements().size()));
    Engine::Handle<InMatchAnnouncementsManager> self(this);
    // The callback holds a handle and not a bare this, because the manager may be gone by the time
    // the banner reports.
    banner->Removed.Add([self](InMatchAnnouncement& removed) {
        if (auto* manager = self.Get()) manager->AnnouncementRemoved(removed);
    });
    banner->Activate(entry.KillName, entry.DeadName, entry.KillerAvatarImage, entry.DeadAvatarImage,
                     _announcementDuration);
    _activeAnnouncements.emplace_back(banner);
}

void InMatchAnnouncementsManager::AnnouncementRemoved(InMatchAnnouncement& banner) {
    auto it = std::find_if(_activeAnnouncements.begin(), _activeAnnouncements.end(),
                           [&](const Engine::Handle<InMatchAnnouncement>& h) { return h.Get() == &banner; });
    if (it == _activeAnnouncements.end()) {
        Engine::Log::Error("Announcement not found and cannot be removed from memory");
        return;
    }
    // The erase has to come before the next creation: while this banner is still in the list and
    // alive, CreateNextAnnouncementInQueue would return without showing the next one.
    _activeAnnouncements.erase(it);
    ReorderAnnouncements();
    CreateNextAnnouncementInQueue();
}

void InMatchAnnouncementsManager::ReorderAnnouncements() {
    int index = 0;
    for (InMatchAnnouncement* banner : ActiveAnnouncements()) SetAnnouncementPosition(*banner, index++);
}

void InMatchAnnouncementsManager::SetAnnouncementPosition(InMatchAnnouncement& banner, int index) {
    // Later banners stack downwards by height plus gap: with the defaults, index 1 sits at -(80 +
    // 10) = -90 and index 2 at -180.
    const float y = index == 0 ? 0.0f : -(_bannerHeight + _yDistanceBetweenAnnouncements) * static_cast<float>(index);
    banner.GetTransform().SetLocalPosition(glm::vec3(0.0f, y, 0.0f));
}

void InMatchAnnouncementsManager::CheckForSpectateModeActivationAndTargets(int killerId, int deadId) {
    MatchClientView& view = MatchClientView::Current();
    // In respawn matches a death neither starts spectating nor is passed to the camera.
    if (view.IsRespawnMatch()) return;
    Player* killer = nullptr;
    Player* dead = nullptr;
    // 0 is no player: it never matches a player whose id is not set yet.
    for (Player* player : view.Players()) {
        if (!player || player->Id() == IPlayer::PLAYER_ID_NOT_SET) continue;
        if (player->Id() == killerId) killer = player;
        if (player->Id() == deadId) dead = player;
    }
    // A victim is required, a killer is not: without the victim nothing is reported, while an
    // unknown killer is passed on as 0.
    if (!dead) {
        Engine::Log::Warning("InMatchAnnouncementsManager: No player " + std::to_string(deadId) + " for a kill");
        return;
    }
    // Activation comes before the mode is asked for, so the local player's own death can be the
    // first kill the camera hears about.
    if (dead == view.LocalPlayer()) view.ActivateSpectateMode();
    if (view.IsSpectateMode()) view.SpectatePlayerKilled(dead->Id(), killer ? killer->Id() : 0);
}

}  // namespace Ruvo::Match
