/*
 * Mirrors the renderer registry as a parallel array of entries and sorts the drawable ones into
 * ground cells, so that a camera can reject many renderers with one box test. Listener callbacks
 * do little work: they mark entries dirty or, on a removal, patch indices. Refresh then rebuilds
 * the dirty entries before the chunks are read, and SetFlags closes the frame by writing the
 * in-view flags that differ. Entries and chunk members refer to each other by index, so whatever
 * moves one side must update the other.
 */
#include "engine/draw/SceneCache.h"

#include <algorithm>
#include <cmath>

namespace Engine::Draw {
namespace Detail {
namespace {

// The side of a chunk on the ground (x, z), in world units. A renderer whose box is wider than
// a chunk, or whose box is not finite, goes to the loose chunk.
constexpr float kChunkSize = 16.0f;
// At this limit a cell coordinate is at most 625,000 (1e7 / 16), so it fits the 32 bits that
// ChunkFor's key gives each axis.
constexpr float kFarOut = 1.0e7f;

SceneCache*& TheCache() {
    static SceneCache* cache = nullptr;
    return cache;
}
bool g_enabled = true;
// Epochs count on across caches: a frame kept under a dropped cache never matches a new one.
uint64_t g_lastEpoch = 0;
uint64_t NextEpoch() { return ++g_lastEpoch; }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

SceneCache* SceneCache::Instance() {
    SceneCache*& cache = TheCache();
    // Kept for the process once made (renderers may still go while it exits).
    if (!cache && g_enabled) cache = new SceneCache();
    return g_enabled ? cache : nullptr;
}

// Chunk 0 is made first because ChunkFor returns 0 for the loose chunk. Entries start dirty, so
// the first Refresh places every renderer already registered.
SceneCache::SceneCache() {
    _epoch = NextEpoch();
    _chunks.emplace_back();
    _chunks[0].loose = true;
    const auto& all = Renderer::All();
    _entries.reserve(all.size());
    for (Renderer* r : all) {
        _entries.push_back(Entry{r});
        _entries.back().dirty = true;
        _dirty.push_back(uint32_t(_entries.size() - 1));
    }
    _materialChanges = ShaderProperties::ChangeCount();
    ObjectChanges::AddListener(this);
    Renderer::AddListener(this);
}

void SceneCache::Detach() {
    ObjectChanges::RemoveListener(this);
    Renderer::RemoveListener(this);
}

void SceneCache::MarkDirty(Renderer& renderer) {
    const size_t i = renderer.RegistryIndex();
    if (i >= _entries.size() || _entries[i].renderer != &renderer) return;
    Entry& e = _entries[i];
    if (e.dirty) return;
    e.dirty = true;
    _dirty.push_back(uint32_t(i));
}

void SceneCache::MarkObject(GameObject& object) {
    for (const auto& c : object.Components())
        if (auto* r = dynamic_cast<Renderer*>(c.get())) MarkDirty(*r);
}

void SceneCache::OnComponentsChanged(GameObject& object) {
    // WriteFlag and SetMuted both raise _writing; without this test, flag writes reported as
    // component changes would dirty the renderers again and change the epoch.
    if (!_writing) MarkObject(object);
}

void SceneCache::OnTransformChanged(Transform& transform) {
    // The world pose of everything below moves with it.
    _walk.clear();
    _walk.push_back(&transform.Owner());
    while (!_walk.empty()) {
        GameObject* o = _walk.back();
        _walk.pop_back();
        MarkObject(*o);
        _walk.insert(_walk.end(), o->Children().begin(), o->Children().end());
    }
}

void SceneCache::OnRendererAdded(Renderer& renderer) {
    _entries.push_back(Entry{&renderer});
    _entries.back().dirty = true;
    _dirty.push_back(uint32_t(_entries.size() - 1));
}

// Needs the renderer's registry index as it was before the removal, since that index finds the
// entry.
void SceneCache::OnRendererRemoved(Renderer& renderer) {
    const size_t i = renderer.RegistryIndex();
    if (i >= _entries.size() || _entries[i].renderer != &renderer) return;
    RemoveFromChunk(uint32_t(i));
    if (_entries[i].state == State::Drawable) --_drawable;
    const size_t last = _entries.size() - 1;
    if (i != last) {
        // The registry moves its last renderer into the gap: so do the entries.
        _entries[i] = _entries[last];
        const Entry& moved = _entries[i];
        if (moved.chunk >= 0) _chunks[size_t(moved.chunk)].members[moved.slot].index = uint32_t(i);
    }
    _entries.pop_back();
    // Indices queued earlier may now be past the end or name the moved entry's old place, so
    // Refresh rebuilds the list from the dirty flags.
    if (!_dirty.empty()) _dirtyByScan = true;
    _shownByScan = true;
    // A removed renderer leaves no dirty entry behind for Refresh to notice, so the epoch has to
    // change here.
    _epoch = NextEpoch();
}

// Fills the gap with the last member in all three parallel arrays, then corrects the slot of that
// member's entry. The entry's state and the drawable count are left to the caller.
void SceneCache::RemoveFromChunk(uint32_t index) {
    Entry& e = _entries[index];
    if (e.chunk < 0) return;
    Chunk& c = _chunks[size_t(e.chunk)];
    const size_t last = c.members.size() - 1;
    if (e.slot != last) {
        c.members[e.slot] = c.members[last];
        c.los[e.slot] = c.los[last];
        c.his[e.slot] = c.his[last];
        _entries[c.members[e.slot].index].slot = e.slot;
    }
    c.members.pop_back();
    c.los.pop_back();
    c.his.pop_back();
    c.shrink = true;
    e.chunk = -1;
}

int32_t SceneCache::ChunkFor(const glm::vec3& center, const glm::vec3& extents) {
    // Extents are half sizes, so a box up to 32 units wide still gets a cell. It may reach past
    // the cell's edges, because chunk boxes are built from the members' boxes.
    if (!Finite(center) || !Finite(extents) || std::max(extents.x, extents.z) > kChunkSize ||
        std::abs(center.x) > kFarOut || std::abs(center.z) > kFarOut)
        return 0;
    // Floor keeps cells even across zero: x = -0.5 falls in cell -1, where a plain cast would put
    // it in cell 0 with x = 0.5.
    const int64_t x = int64_t(std::floor(center.x / kChunkSize));
    const int64_t z = int64_t(std::floor(center.z / kChunkSize));
    const int64_t key = (x << 32) ^ (z & 0xffffffff);
    auto [it, added] = _chunkOf.emplace(key, int32_t(_chunks.size()));
    if (added) _chunks.emplace_back();
    return it->second;
}

void SceneCache::WriteFlag(Entry& e, bool inView) {
    e.inView = inView;
    _writing = true;
    e.renderer->SetInCameraView(inView);
    _writing = false;
}

void SceneCache::Refresh(const Mesh* cube, const Mesh* quad) {
    const uint64_t materials = ShaderProperties::ChangeCount();
    if (materials != _materialChanges) {
        _materialChanges = materials;
        _epoch = NextEpoch();
    }
    if (_dirtyByScan) {
        _dirty.clear();
        for (size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].dirty) _dirty.push_back(uint32_t(i));
        _dirtyByScan = false;
    }
    if (!_dirty.empty()) _epoch = NextEpoch();
    WorldMatrices world;
    for (uint32_t index : _dirty) {
        Entry& e = _entries[index];
        e.dirty = false;
        // Taken out even if it will return to the same chunk: its source, material and box are all
        // stored anew below.
        RemoveFromChunk(index);
        if (e.state == State::Drawable) --_drawable;
        Renderer* r = e.renderer;
        // Off-object and destroyed renderers are not looked at (nor is their flag touched).
        if (!r->IsActiveAndEnabled()) {
            e.state = State::Inactive;
            continue;
        }
        // Asks the renderer itself, as the entry's copy is not kept up while it is inactive.
        // SetFlags turns the flag on again if a camera sees it.
        if (r->InCameraView()) WriteFlag(e, false);
        e.inView = false;
        if (!HasMaterial(*r)) {
            e.state = State::NoMaterial;
            continue;
        }
        e.state = State::Drawable;
        ++_drawable;
        const Source src = MakeSource(r, world, cube, quad);
        const Material* shared = r->HasPropertyBlock() || src.mesh == quad ? nullptr : r->SharedMaterials()[0].get();
        const Bounds& local = src.mesh->Bounds();
        const glm::vec3 center(src.model * glm::vec4(local.center, 1.0f));
        const glm::mat3 m(src.model);
        // The world half sizes of the turned box: a quarter turn about y makes extents (2, 1, 0.5)
        // into (0.5, 1, 2).
        const glm::vec3 ext =
            glm::abs(m[0]) * local.extents.x + glm::abs(m[1]) * local.extents.y + glm::abs(m[2]) * local.extents.z;
        e.chunk = ChunkFor(center, ext);
        // Taken only after ChunkFor, which may grow _chunks and so invalidate earlier references
        // into it.
        Chunk& c = _chunks[size_t(e.chunk)];
        e.slot = uint32_t(c.members.size());
        c.members.push_back({src, shared, index});
        c.los.push_back(center - ext);
        c.his.push_back(center + ext);
        // The first member replaces the box instead of widening it, as an empty chunk holds either
        // zeros or the box of members that have left.
        if (c.members.size() == 1) {
            c.lo = center - ext;
            c.hi = center + ext;
        } else {
            c.lo = glm::min(c.lo, center - ext);
            c.hi = glm::max(c.hi, center + ext);
        }
    }
    _dirty.clear();
    // Done once after all the moves, so a chunk that lost many members is measured a single time.
    for (Chunk& c : _chunks) {
        if (!c.shrink) continue;
        c.shrink = false;
        if (c.members.empty()) continue;
        c.lo = c.los[0];
        c.hi = c.his[0];
        for (size_t i = 1; i < c.members.size(); ++i) {
            c.lo = glm::min(c.lo, c.los[i]);
            c.hi = glm::max(c.hi, c.his[i]);
        }
    }
}

// Expects indices that are still current, so no renderer may be removed between the draw and this
// call. A repeated index writes its flag only once.
void SceneCache::SetFlags(const std::vector<uint32_t>& drawn) {
    ++_frame;
    for (uint32_t index : drawn) {
        Entry& e = _entries[index];
        e.stamp = _frame;
        if (!e.inView) WriteFlag(e, true);
    }
    auto clear = [&](Entry& e) {
        if (e.state != State::Inactive && e.inView && e.stamp != _frame) WriteFlag(e, false);
    };
    // After a removal the indices in _shown may be out of range or name another renderer, so every
    // entry is checked once; otherwise only last frame's shown ones can need clearing.
    if (_shownByScan) {
        for (Entry& e : _entries) clear(e);
        _shownByScan = false;
    } else {
        for (uint32_t index : _shown) clear(_entries[index]);
    }
    _shown = drawn;
}

}  // namespace Detail

void SetSceneCacheEnabled(bool enabled) {
    if (enabled == Detail::g_enabled) return;
    Detail::g_enabled = enabled;
    Detail::SceneCache*& cache = Detail::TheCache();
    if (!enabled && cache) {
        // Must come before the delete, or both listener lists would keep a pointer to the freed
        // cache.
        cache->Detach();
        delete cache;
        cache = nullptr;
    }
}

bool SceneCacheEnabled() { return Detail::g_enabled; }

}  // namespace Engine::Draw
