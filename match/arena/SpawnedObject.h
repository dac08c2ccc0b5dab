#pragma once
// A scene object placed by an object spawn point; tells its subscribers when it is destroyed.
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class ArenaObjectSpawnPoint;

class SpawnedObject : public Engine::Component {
public:
    using Listener = std::function<void(SpawnedObject&)>;
    void AddSpawnedDestoroyedListener(Listener listener) { _spawnedDestoroyed.push_back(std::move(listener)); }
    ArenaObjectSpawnPoint* SpawnPoint() const { return _spawnPoint; }
    void SetSpawnPoint(ArenaObjectSpawnPoint* point) { _spawnPoint = point; }

    void OnDestroy() override {
        auto listeners = std::move(_spawnedDestoroyed);
        _spawnedDestoroyed.clear();
        for (auto& listener : listeners) listener(*this);
    }

private:
    std::vector<Listener> _spawnedDestoroyed;
    ArenaObjectSpawnPoint* _spawnPoint = nullptr;
};

// The spawn point of room objects (abstract, no fields).
class ArenaObjectSpawnPoint : public Engine::Component {
public:
    ~ArenaObjectSpawnPoint() override = 0;
};
inline ArenaObjectSpawnPoint::~ArenaObjectSpawnPoint() = default;

}  // namespace Ruvo::Match
