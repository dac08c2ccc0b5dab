#pragma once
// The local player's own choices that are not part of the backend account, kept in the
// preference store: the current character (id and index), the matches completed on this
// device, the two settings of a test scene, and the default character the login names.
// The component lives once (a second one destroys its object) and survives scene loads; as a
// match action listener it counts every ended match.
#include <memory>
#include <optional>
#include <string>

#include "contracts/match/IRuvoMatchActionListener.h"
#include "engine/core/Object.h"

namespace Ruvo::Data {
class RuvanData;
}

class PlayerData : public Engine::Component, public IRuvoMatchActionListener {
public:
    static constexpr const char* CurrentRuvanIdKey = "CurrentRuvanId";
    static constexpr const char* CurrentRuvanIndexKey = "CurrentRuvanIndex";
    static constexpr const char* TotalMatchesCompletedKey = "TotalMatchesCompleted";
    static constexpr const char* SelectedArenaMechanicIdKey = "SelectedArenaMechanicId";
    static constexpr const char* SelectedArenaMechanicLevelKey = "SelectedArenaMechanicLevel";
    static constexpr const char* InitialDefaultRuvanId = "zuko";

    static PlayerData* Instance();

    static std::string CurrentRuvanId();
    static void SetCurrentRuvanId(const std::string& ruvanId);
    static int CurrentRuvanIndex();
    static int TotalMatchesCompleted();
    static int CurrentMatchDeaths();
    static const std::string& DefaultRuvanId() { return _defaultRuvanId; }
    static void SetDefaultRuvanId(const std::string& ruvanId) { _defaultRuvanId = ruvanId; }

    // Selects the current character: the default one when the chosen one's content is not
    // loaded (logged) or the account has it locked; updates the pre-match metadata and, with
    // `isSetQuindleSession`, tells the character listeners and sets the lobby session's "ruvan"
    // and "skin_id".
    static void SetCurrentRuvan(const std::string& ruvanId, bool isSetQuindleSession);

    static std::shared_ptr<Ruvo::Data::RuvanData> CurrentRuvanData();
    static std::string CurrentRuvanName();
    // The current character's selected skin, or the character's id for its own look.
    static std::string CurrentRuvanSkinOrRuvanId();
    static bool GetIsPlayerHasEnoughGems(int cost);
    static bool GetIsPlayerHasEnoughRuvoCoins(int cost);

    static std::string SelectedArenaMechanicId();
    static void SetSelectedArenaMechanicId(const std::string& id);
    static int SelectedArenaMechanicLevel();
    static void SetSelectedArenaMechanicLevel(int level);

    void Awake() override;
    void OnDestroy() override;

    // IRuvoMatchActionListener
    void OnMatchStartApproved(const std::string&, bool, bool) override {}
    void OnMatchEnded(const ClientMatchResultsResponse& results, bool isLocalPlay,
                      bool isTournament) override;
    void OnEnteredMatch() override {}

    static void ResetForTesting() { _defaultRuvanId = InitialDefaultRuvanId; }

private:
    static inline std::string _defaultRuvanId = InitialDefaultRuvanId;
};
