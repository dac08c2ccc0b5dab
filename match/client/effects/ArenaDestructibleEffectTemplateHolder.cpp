/*
 * Loading and checking are separate steps here: FromContent parses the three lists without
 * rejecting entries, and the first lookup calls Build, which validates them into one map. The
 * build runs once per holder, so list changes made after the first lookup never reach the map.
 * Problems are logged and show up to the caller as an empty template name.
 */
#include "match/client/effects/ArenaDestructibleEffectTemplateHolder.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Ruvo::Effects {

namespace {

// Falls back to the number when ToString gives an empty name, so a log line still identifies the
// value.
std::string TypeText(DestructibleEffectType type) {
    const std::string name = ToString(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : name;
}

std::vector<ArenaDestructibleEffectTemplateHolder::DestructibleEffectData> ReadList(const nlohmann::json& document,
                                                                                    const char* key) {
    std::vector<ArenaDestructibleEffectTemplateHolder::DestructibleEffectData> list;
    // A missing key or a non-array gives an empty list without a log here; AddList reports it at
    // build time.
    if (!document.contains(key) || !document[key].is_array()) return list;
    for (const nlohmann::json& entry : document[key]) {
        ArenaDestructibleEffectTemplateHolder::DestructibleEffectData data;
        const nlohmann::json type = entry.value("type", nlohmann::json());
        // Both accepted forms go through the same parser as text: the number 3 becomes "3". A
        // missing type, or one that is neither integer nor string, becomes empty text.
        const std::string text = type.is_number_integer() ? std::to_string(type.get<int>())
                                 : type.is_string()       ? type.get<std::string>()
                                                          : std::string();
        // Text the parser rejects becomes None, and the entry still takes its place in the list,
        // so the indexes logged by AddList match the positions in the content.
        data.Type = ParseDestructibleEffectType(text).value_or(DestructibleEffectType::None);
        data.EffectTemplate = entry.value("template", std::string());
        list.push_back(std::move(data));
    }
    return list;
}

}  // namespace

ArenaDestructibleEffectTemplateHolder ArenaDestructibleEffectTemplateHolder::FromContent(const std::string& contentPath) {
    ArenaDestructibleEffectTemplateHolder holder;
    const auto document = Engine::Resources::Load(contentPath);
    if (!document) {
        Engine::Log::Error("Destructible effect templates not found: " + contentPath);
        return holder;
    }
    holder._wallDestructibleEffectTemplates = ReadList(*document, "walls");
    holder._grassDestructibleEffectTemplates = ReadList(*document, "grass");
    holder._otherDestructibleEffectTemplates = ReadList(*document, "other");
    return holder;
}

// Entries are checked in order and the first bad one ends this list only. With a None at index 2,
// entries 0 and 1 stay mapped, index 3 onwards is not looked at, and the next list is still read.
void ArenaDestructibleEffectTemplateHolder::AddList(const char* name, const std::vector<DestructibleEffectData>& list) {
    if (list.empty()) {
        Engine::Log::Error(std::string(name) + " is empty");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const DestructibleEffectData& entry = list[i];
        if (entry.Type == DestructibleEffectType::None) {
            Engine::Log::Error("An item with the type DestructibleEffectType shouldn't be None(index " + std::to_string(i) + ")");
            return;
        }
        // The template registry is asked during the build, so templates have to be registered
        // before the first lookup; one registered later is not picked up.
        if (entry.EffectTemplate.empty() || !Engine::SceneManager::HasTemplate(entry.EffectTemplate)) {
            Engine::Log::Error("An item with the type " + TypeText(entry.Type) + " at index " + std::to_string(i) + " is null");
            return;
        }
        auto [at, added] = _destructibleEffectDictionary.emplace(entry.Type, entry.EffectTemplate);
        if (!added)
            Engine::Log::Warning("An item with the type " + TypeText(entry.Type) + " at index " + std::to_string(i) +
                                 " is mapped already; the first one is kept");
    }
}

void ArenaDestructibleEffectTemplateHolder::Build() {
    // Stays set even if the lists are empty or broken, so their errors are logged once and not on
    // each lookup.
    _built = true;
    // The order sets priority: a type found in both walls and grass keeps the wall template.
    AddList("_wallDestructibleEffectTemplates", _wallDestructibleEffectTemplates);
    AddList("_grassDestructibleEffectTemplates", _grassDestructibleEffectTemplates);
    AddList("_otherDestructibleEffectTemplates", _otherDestructibleEffectTemplates);
}

std::string ArenaDestructibleEffectTemplateHolder::GetDestructibleEffectTemplate(DestructibleEffectType type) {
    if (!_built) Build();
    auto found = _destructibleEffectDictionary.find(type);
    if (found == _destructibleEffectDictionary.end()) {
        Engine::Log::Error(TypeText(type) + " was not found");
        return {};
    }
    return found->second;
}

}  // namespace Ruvo::Effects
