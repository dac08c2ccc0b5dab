#pragma once
// A list of entries made from a template object and filed by id (the console's match list and
// player list).
#include <map>
#include <string>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/simple/IQuindleConsoleLobby.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Harlo::Quindle::Simple {

class QuindleCanvasCustomMatchPanel;

class BaseListEntry : public Engine::Component {
public:
    virtual void SetPlayer(const Lobby::MatchPlayerData&) {}
    virtual void SetMatch(const MatchInfo&) {}
};

class BaseList : public Engine::Component {
public:
    // The entry template: the name of a registered object template carrying a BaseListEntry.
    std::string _entryTemplate;

    template <class D>
    BaseListEntry* Add(const std::string& id, const D& data) {
        BaseListEntry* entry = MakeEntry(id);
        if (entry) Give(*entry, data);
        return entry;
    }
    template <class D>
    BaseListEntry* AddOrUpdate(const std::string& id, const D& data) {
        auto it = _entriesByPlayerId.find(id);
        if (it == _entriesByPlayerId.end() || !it->second.Get()) return Add(id, data);
        Give(*it->second.Get(), data);
        return it->second.Get();
    }
    void Remove(const std::string& id);
    void ClearAll();
    BaseListEntry* Find(const std::string& id) const;
    size_t Count() const { return _entriesByPlayerId.size(); }

private:
    BaseListEntry* MakeEntry(const std::string& id);
    static void Give(BaseListEntry& e, const Lobby::MatchPlayerData& d) { e.SetPlayer(d); }
    static void Give(BaseListEntry& e, const MatchInfo& d) { e.SetMatch(d); }

    std::map<std::string, Engine::Handle<BaseListEntry>> _entriesByPlayerId;
};

class PlayerListEntry : public BaseListEntry {
public:
    Engine::UI::Text* _nameText = nullptr;
    Engine::UI::Text* _descriptionText = nullptr;
    Engine::UI::Toggle* _readyToggle = nullptr;
    // The name, "Match owner" or "Match guest", and the ready tick.
    void SetPlayer(const Lobby::MatchPlayerData& player) override;
};

class MatchListEntry : public BaseListEntry {
public:
    Engine::UI::Text* _matchNameText = nullptr;
    QuindleCanvasCustomMatchPanel* _parentPanel = nullptr;
    std::string _matchId;
    void SetMatch(const MatchInfo& match) override;
    // The entry's click: join the match.
    void Clicked();
};

}  // namespace Harlo::Quindle::Simple
