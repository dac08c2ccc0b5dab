#pragma once
// The effect templates shown when a destructible arena object is destroyed in view, by the
// destructible's effect type (ArenaDestructibleEffectTemplateHolder). Installed with the match
// effects on the client; none on a headless process, where no effect is shown.
#include <string>

namespace Ruvo::Match {

class IDestructibleEffectTemplates {
public:
    virtual ~IDestructibleEffectTemplates() = default;
    // The template name of a DestructibleEffectType value; "" (logged) when none is mapped.
    virtual std::string GetDestructibleEffectTemplate(int destructibleEffectType) = 0;

    static IDestructibleEffectTemplates* Instance() { return _instance; }
    static void Install(IDestructibleEffectTemplates* templates) { _instance = templates; }

private:
    static inline IDestructibleEffectTemplates* _instance = nullptr;
};

}  // namespace Ruvo::Match
