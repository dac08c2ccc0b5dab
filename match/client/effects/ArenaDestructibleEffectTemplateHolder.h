#pragma once
// Maps each destruction-effect type to its effect template, from three content lists (walls,
// grass, other objects), built on the first lookup. Entries that are malformed are reported and
// leave the rest of their list out; a second entry of a type already mapped keeps the first,
// with a warning.
#include <map>
#include <string>
#include <vector>

#include "contracts/matchclient/IDestructibleEffectTemplates.h"
#include "engine/core/Object.h"
#include "match/client/effects/DestructibleEffectType.h"

namespace Ruvo::Effects {

// On each effect template: the type it shows.
class DestructibleEffectTemplate : public Engine::Component {
public:
    DestructibleEffectType _destructibleEffectType = DestructibleEffectType::None;
    DestructibleEffectType Type() const { return _destructibleEffectType; }
};

class ArenaDestructibleEffectTemplateHolder : public Match::IDestructibleEffectTemplates {
public:
    // One entry of a list: its type and its template's name ("" or unregistered: missing).
    struct DestructibleEffectData {
        DestructibleEffectType Type = DestructibleEffectType::None;
        std::string EffectTemplate;
    };

    std::vector<DestructibleEffectData> _wallDestructibleEffectTemplates;
    std::vector<DestructibleEffectData> _grassDestructibleEffectTemplates;
    std::vector<DestructibleEffectData> _otherDestructibleEffectTemplates;

    // Reads the lists "walls", "grass" and "other" of a content document ({"type", "template"}
    // entries; a type by name or number).
    static ArenaDestructibleEffectTemplateHolder FromContent(const std::string& contentPath);

    // The template of a type; "" with "{0} was not found" for a type that is not mapped.
    std::string GetDestructibleEffectTemplate(DestructibleEffectType type);
    std::string GetDestructibleEffectTemplate(int destructibleEffectType) override {
        return GetDestructibleEffectTemplate(static_cast<DestructibleEffectType>(destructibleEffectType));
    }

private:
    void Build();
    void AddList(const char* name, const std::vector<DestructibleEffectData>& list);

    bool _built = false;
    std::map<DestructibleEffectType, std::string> _destructibleEffectDictionary;
};

}  // namespace Ruvo::Effects
