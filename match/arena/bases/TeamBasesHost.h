#pragma once
// What the team bases ask of the running match on the authority: the structures' currency
// settings, their coin drops, the combat bookkeeping and damage over time of a hit, the status
// in local play, and the drop areas' team currency, goal and team players. The match's
// composition installs the one host; without it a base still takes hits but holds no currency,
// drops nothing and its drop area sees no team currency.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IBotPlayer;
class IDamageDealer;
class IDamageReceiver;
class TeamBaseStructure;
struct DamageData;

class ITeamBasesHost {
public:
    virtual ~ITeamBasesHost() = default;

    // ---- structures
    // The structure settings' initial currency and the match type's share of it dropped coin
    // by coin while a structure takes damage.
    virtual int StructureInitialCurrency() const = 0;
    virtual float CurrencyInStructureRatioToDropFromTakingDamage() const = 0;
    // A base's coins at `position` (source Base): `coins` coins of the default kind, or with
    // `split` that total split into currency kinds; the dealer collects them when it is a player.
    virtual void DropBaseCurrency(int coins, bool split, const glm::vec3& position, IDamageDealer* dealer) = 0;
    // The dealer's bookkeeping of a hit the structure accepted.
    virtual void DamageDealtToTarget(IDamageReceiver& target, const DamageData& damage) = 0;
    // Damage over time for the structure: its ticks come back through its TakeDamage.
    virtual std::function<void(const DamageData&)> StartDamageOverTime(TeamBaseStructure& structure) = 0;
    // The status goes out: to the connection, to every client when none, or in local play
    // straight to this process's teams.
    virtual void SendStructureStatus(const Engine::Net::Connection* connection, int teamId, int teamStructureId,
                                     int hp) = 0;

    // ---- drop areas
    virtual int TeamCurrency(int teamId) const = 0;
    virtual int RequiredForVictory() const = 0;
    virtual std::vector<IBotPlayer*> TeamPlayers(int teamId) const = 0;
    // A player stands on the drop area of team `baseTeamId`: a member of that team hands the
    // currency it carries to its team, up to the currency required for victory.
    virtual void PlayerIsOnBaseDropArea(int baseTeamId, IBotPlayer& player) = 0;

    static ITeamBasesHost* Instance() { return Slot().get(); }
    static void Install(std::unique_ptr<ITeamBasesHost> host) { Slot() = std::move(host); }

private:
    static std::unique_ptr<ITeamBasesHost>& Slot() {
        static std::unique_ptr<ITeamBasesHost> host;
        return host;
    }
};

}  // namespace Ruvo::Match
