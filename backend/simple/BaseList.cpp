/*
 * Builds and tears down the lists that the console's panels show. MakeEntry clones the template
 * under the list's own object and files a handle to the clone by id, so updates and removals look
 * entries up in the one map. The entry types copy match or player data into their texts, and a
 * match entry passes its click to the panel that owns the list.
 */
#include "backend/simple/BaseList.h"

#include <stdexcept>

#include "backend/simple/QuindleCanvasPanels.h"
#include "engine/core/Scene.h"

namespace Harlo::Quindle::Simple {

BaseListEntry* BaseList::MakeEntry(const std::string& id) {
    Engine::GameObject* copy = Engine::SceneManager::Instantiate(_entryTemplate, &GetGameObject());
    if (!copy) throw std::logic_error("BaseList: no entry template " + _entryTemplate);
    copy->SetActive(true);
    auto* entry = copy->GetComponent<BaseListEntry>();
    if (!entry) throw std::logic_error("BaseList: the entry template " + _entryTemplate + " has no list entry");
    _entriesByPlayerId[id] = Engine::Handle<BaseListEntry>(entry);
    return entry;
}

// Gives null both for an unknown id and for a filed entry whose object is already gone.
BaseListEntry* BaseList::Find(const std::string& id) const {
    auto it = _entriesByPlayerId.find(id);
    return it == _entriesByPlayerId.end() ? nullptr : it->second.Get();
}

void BaseList::Remove(const std::string& id) {
    auto it = _entriesByPlayerId.find(id);
    if (it == _entriesByPlayerId.end()) return;
    if (BaseListEntry* entry = it->second.Get()) Engine::Destroy(&entry->GetGameObject());
    // ClearAll passes a reference to the map's own key, so id must not be read after this erase.
    _entriesByPlayerId.erase(it);
}

void BaseList::ClearAll() {
    while (!_entriesByPlayerId.empty()) Remove(_entriesByPlayerId.begin()->first);
}

void PlayerListEntry::SetPlayer(const Lobby::MatchPlayerData& player) {
    if (_nameText) _nameText->SetText(player.name.value_or(""));
    if (_descriptionText) _descriptionText->SetText(player.is_owner ? "Match owner" : "Match guest");
    if (_readyToggle) _readyToggle->SetIsOnWithoutNotify(player.is_ready);
}

void MatchListEntry::SetMatch(const MatchInfo& match) {
    if (_matchNameText) _matchNameText->SetText(match.name.value_or(""));
    _matchId = match.id.value_or("");
}

void MatchListEntry::Clicked() {
    if (_parentPanel) _parentPanel->JoinMatch(_matchId);
}

}  // namespace Harlo::Quindle::Simple
