#pragma once
// Lends pooled effect instances by template, keeps the instances lent and not yet returned in
// the order they were lent, and takes them back one by one or all at once (the scene change
// takes back what its users never returned). Lending, the borrowed check and returning are
// constant time. Borrowed instances live under the effect container, which survives scene
// loads, so effects in flight outlive a screen scene.
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

#include "contracts/matchclient/IEffectPoolManager.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace Ruvo::Infrastructure::Effects {

class EffectPoolManager {
public:
    // Where borrowed instances go (the client services' effect container); null: the scene root.
    static inline std::function<Engine::Transform*()> EffectContainer;

    // An instance from the template's pool (made with the pool manager's default size when the
    // template has none); null for a template that is not registered or a full pool.
    static Engine::GameObject* BorrowEffect(const std::string& templateName);
    static bool IsBorrowed(const Engine::GameObject* instance);
    // Logs the warning "Effect is not borrowed {0}" for an instance that is not borrowed.
    static void ReturnEffect(Engine::GameObject* instance);
    // Every borrowed instance goes back, oldest first.
    static void ReturnAllEffects();
    static size_t BorrowedCount() { return Borrowed().order.size(); }
    // The instances lent, oldest first.
    static std::vector<Engine::GameObject*> BorrowedEffects();

    // The pools as match code asks for them.
    class Service final : public Match::IEffectPoolManager {
    public:
        Engine::GameObject* BorrowEffect(const std::string& templateName) override {
            return EffectPoolManager::BorrowEffect(templateName);
        }
        bool IsBorrowed(const Engine::GameObject* instance) const override { return EffectPoolManager::IsBorrowed(instance); }
        void ReturnEffect(Engine::GameObject* instance) override { EffectPoolManager::ReturnEffect(instance); }
    };
    static Service& Instance();

private:
    struct Entry {
        Engine::GameObject* instance;
        Engine::Handle<Engine::GameObject> handle;
    };
    struct Books {
        std::list<Entry> order;
        std::unordered_map<const Engine::GameObject*, std::list<Entry>::iterator> index;
    };
    static Books& Borrowed();
};

}  // namespace Ruvo::Infrastructure::Effects
