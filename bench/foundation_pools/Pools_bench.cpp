// Borrow-and-return cost of the object pools as the pool grows: the goal is constant time,
// whatever the number of instances the pool owns or has out on loan.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "foundation/harlo/objectpool/SceneObjectPoolManager.h"
#include "foundation/pemrik/objectpool/SceneObjectPoolManager.h"

namespace {

struct World {
    Engine::ManualClock clock;
    Engine::ManualWallClock wallClock;
    Engine::Runtime runtime{&clock, &wallClock};
    World() {
        Engine::SceneManager::RegisterTemplate("Effect", [](Engine::GameObject& o) {
            Engine::GameObject::Create("sparks", &o);
        });
    }
};

// A pool owning `instances`, half of them out on loan; one more is borrowed and returned.
void BM_HarloManagerBorrowRevert(benchmark::State& state) {
    World world;
    const int instances = static_cast<int>(state.range(0));
    Harlo::ObjectPool::SceneObjectPoolManager::CreatePool("Effect", instances);
    std::vector<Engine::GameObject*> lent;
    for (int i = 0; i < instances / 2; ++i) lent.push_back(Harlo::ObjectPool::SceneObjectPoolManager::Borrow("Effect"));
    for (auto _ : state) {
        Engine::GameObject* instance = Harlo::ObjectPool::SceneObjectPoolManager::Borrow("Effect");
        Harlo::ObjectPool::SceneObjectPoolManager::Revert(instance);
        benchmark::DoNotOptimize(instance);
    }
}
BENCHMARK(BM_HarloManagerBorrowRevert)->Arg(10)->Arg(100)->Arg(1000);

// The pool's own bookkeeping, without moving the instance out of the idle container.
void BM_HarloPoolBorrowRevert(benchmark::State& state) {
    World world;
    const int instances = static_cast<int>(state.range(0));
    auto pool = Harlo::ObjectPool::SceneObjectPoolManager::CreatePool("Effect", instances);
    for (int i = 0; i < instances / 2; ++i) pool->Borrow();
    for (auto _ : state) {
        Engine::GameObject* instance = pool->Harlo::ObjectPool::DynamicPool<Engine::GameObject*>::Borrow();
        pool->Revert(instance);
        benchmark::DoNotOptimize(instance);
    }
}
BENCHMARK(BM_HarloPoolBorrowRevert)->Arg(10)->Arg(100)->Arg(1000);

void BM_PemrikManagerBorrowRevert(benchmark::State& state) {
    World world;
    const int instances = static_cast<int>(state.range(0));
    std::vector<Engine::GameObject*> made;
    for (int i = 0; i < instances; ++i) made.push_back(Pemrik::ObjectPool::SceneObjectPoolManager::Borrow("Effect"));
    for (int i = 0; i < instances / 2; ++i) Pemrik::ObjectPool::SceneObjectPoolManager::Revert(made[static_cast<size_t>(i)]);
    for (auto _ : state) {
        Engine::GameObject* instance = Pemrik::ObjectPool::SceneObjectPoolManager::Borrow("Effect");
        Pemrik::ObjectPool::SceneObjectPoolManager::Revert(instance);
        benchmark::DoNotOptimize(instance);
    }
}
BENCHMARK(BM_PemrikManagerBorrowRevert)->Arg(10)->Arg(100)->Arg(1000);

// A full pool refusing a borrow: every instance is out on loan and alive, so the refusal
// first checks them all for dead ones (the one path that grows with the pool).
void BM_HarloFullPoolRefusal(benchmark::State& state) {
    World world;
    const int instances = static_cast<int>(state.range(0));
    auto pool = Harlo::ObjectPool::SceneObjectPoolManager::CreatePool("Effect", instances);
    for (int i = 0; i < instances; ++i) pool->Borrow();
    for (auto _ : state) {
        try {
            pool->Harlo::ObjectPool::DynamicPool<Engine::GameObject*>::Borrow();
        } catch (const Harlo::ObjectPool::MaxPoolSizeException&) {
        }
    }
}
BENCHMARK(BM_HarloFullPoolRefusal)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
