#pragma once
// The kill feed of the match overlay. Outside team matches every kill shows a banner with the
// killer's and the victim's avatar and name (a storm death: the storm's avatar and "Storm"),
// one banner at a time, the others waiting in order. Every kill also drives spectate mode: the
// local player's death in a match without respawns starts it, and while spectating the camera
// learns who died. Online the authority's player-killed event arrives here; local play hands
// the same record in directly.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/client/ui/InMatchAnnouncement.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Ruvo::Match {

struct PlayerKilledData {
    std::string KillerName;
    std::string DeadName;
    std::string KillerRuvanId;  // empty when no player killed (the storm)
    std::string DeadRuvanId;
    int KillerPlayerId = 0;  // 0 for no killer
    int DeadPlayerId = 0;
};

class InMatchAnnouncementsManager : public Net::GlobalEventListener {
public:
    struct PendingAnnouncementData {
        std::string KillName;
        std::string DeadName;
        std::string KillerAvatarImage;
        std::string DeadAvatarImage;
    };

    std::string _announcementTemplate;  // a template whose root carries an InMatchAnnouncement
    std::string _stormAvatar;
    float _announcementDuration = 3.0f;
    float _yDistanceBetweenAnnouncements = 10.0f;
    float _bannerHeight = 80.0f;
    std::string _stormName = "Storm";

    void Start() override;
    void OnDestroy() override;

    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::PlayerKilledEvent& event) override;
    void LocalPlayerPlayerKilled(const PlayerKilledData& data);
    void PlayerKilled(const PlayerKilledData& data);

    void EnqueueAnnouncement(const std::string& killerName, const std::string& deadName,
                             const std::string& killerAvatarImage, const std::string& deadAvatarImage);
    void CreateNextAnnouncementInQueue();
    void AnnouncementRemoved(InMatchAnnouncement& banner);
    void ReorderAnnouncements();
    void SetAnnouncementPosition(InMatchAnnouncement& banner, int index);
    void CheckForSpectateModeActivationAndTargets(int killerId, int deadId);
    // Avatar pictures; an unknown character or skin gives none (logged).
    std::string GetKillerAvatarSprite(const std::string& killerRuvanId, int killerPlayerId) const;
    std::string GetDeadAvatarSprite(const std::string& deadRuvanId, int deadPlayerId) const;

    const std::deque<PendingAnnouncementData>& PendingAnnouncements() const { return _pendingAnnouncements; }
    std::vector<InMatchAnnouncement*> ActiveAnnouncements() const;

private:
    std::deque<PendingAnnouncementData> _pendingAnnouncements;
    std::vector<Engine::Handle<InMatchAnnouncement>> _activeAnnouncements;
    Engine::Net::NetworkLayer* _layer = nullptr;
};

}  // namespace Ruvo::Match
