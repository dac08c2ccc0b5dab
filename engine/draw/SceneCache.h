#pragma once
// Drawing's cache of the static geometry between frames. Each renderer's source (mesh and
// model matrix) and world box are kept, in chunks of the ground plane, and brought up to date
// only for the renderers a change was reported for (ObjectChanges, Renderer listeners). A
// camera then culls whole chunks by their boxes and looks at the renderers of the chunks it
// sees; the draw list comes out the same as from a walk over every renderer.
//
// The cache also keeps the renderers' in-view flags as they were last set, so a frame writes
// only the flags that change.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ObjectChanges.h"
#include "engine/draw/SceneSource.h"
#include "engine/render/Renderer.h"

namespace Engine::Draw {

// On by default. Turning it off drops the cache; turning it on again rebuilds it from
// every renderer on the next frame.
void SetSceneCacheEnabled(bool enabled);
bool SceneCacheEnabled();

namespace Detail {

struct CachedSource {
    Source source;
    // The first material when the renderer's colours are that material's alone (no property
    // block, not a sprite), else null.
    const Material* shared;
    uint32_t index;  // in Renderer::All()
};

struct Chunk {
    // Around the world boxes of every renderer in it (a removed one may still be inside).
    glm::vec3 lo{0.0f}, hi{0.0f};
    // Renderers too large or too far out for a chunk: looked at by every camera.
    bool loose = false;
    bool shrink = false;  // a renderer left: the box is recomputed at the next refresh
    std::vector<CachedSource> members;
    std::vector<glm::vec3> los, his;  // each member's world box
};

class SceneCache final : public ObjectChangeListener, public RendererListener {
public:
    // The cache when enabled (made on first use), else null.
    static SceneCache* Instance();

    // Applies the changes reported since the last refresh. Renderers that are active keep
    // their in-view flag off from here on until SetFlags says otherwise.
    void Refresh(const Mesh* cube, const Mesh* quad);
    const std::vector<Chunk>& Chunks() const { return _chunks; }
    // Renderers that are active, enabled and have a material.
    size_t DrawableCount() const { return _drawable; }
    // Changes whenever anything a frame's drawing reads from the renderers may have changed
    // (a refresh that applied changes, a material or property block written).
    uint64_t Epoch() const { return _epoch; }
    // The end of a frame: the renderers at `drawn` (indices, repeats allowed) are in view,
    // every other active one is not.
    void SetFlags(const std::vector<uint32_t>& drawn);

    void OnTransformChanged(Transform& transform) override;
    void OnComponentsChanged(GameObject& object) override;
    void OnRendererAdded(Renderer& renderer) override;
    void OnRendererRemoved(Renderer& renderer) override;

    // Stops listening (the cache is dropped).
    void Detach();
    // While muted, reported changes are not applied (for a comparison draw that writes the
    // flags the cache keeps, with the values it keeps).
    void SetMuted(bool muted) { _writing = muted; }

private:
    SceneCache();
    enum class State : uint8_t { Inactive, NoMaterial, Drawable };
    struct Entry {
        Renderer* renderer;
        int32_t chunk = -1;
        uint32_t slot = 0;
        uint32_t stamp = 0;  // the last frame it was drawn
        State state = State::Inactive;
        bool dirty = false;
        bool inView = false;  // the flag as last written (valid unless Inactive)
    };

    void MarkDirty(Renderer& renderer);
    void MarkObject(GameObject& object);
    void RemoveFromChunk(uint32_t index);
    int32_t ChunkFor(const glm::vec3& center, const glm::vec3& extents);
    void WriteFlag(Entry& e, bool inView);

    std::vector<Entry> _entries;  // parallel to Renderer::All()
    std::vector<uint32_t> _dirty;
    bool _dirtyByScan = false;  // indices moved since: find the dirty ones by their flag
    std::vector<Chunk> _chunks;
    std::unordered_map<int64_t, int32_t> _chunkOf;  // ground cell key -> chunk (lookups only)
    std::vector<uint32_t> _shown;  // entries whose flag was last written on
    bool _shownByScan = false;
    size_t _drawable = 0;
    uint64_t _epoch = 0;
    uint64_t _materialChanges = 0;
    uint32_t _frame = 0;
    bool _writing = false;  // our own flag writes are not changes
    std::vector<GameObject*> _walk;
};

}  // namespace Detail
}  // namespace Engine::Draw
