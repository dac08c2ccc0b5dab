#pragma once
// The blocks of a voxel box. A dynamic block auto-tiles: of its view set it shows the first
// view drawn for its neighbour pattern in one of four quarter-turn orientations, turned to fit.
// A static block always shows one view, varied in scale and rotation by its seed, and merges
// with its neighbours towards +x and +y into one square view when all four are static. Views
// are kept as data (which view, its turn, its variation): the arena ships no models for them.
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/match/Connectivity.h"
#include "engine/core/Object.h"
#include "foundation/korvel/IntVector2.h"

namespace Ruvo::Match::Generated {

using Korvel::Math2::IntVector2;
class DezudBox;

// A view drawn for one neighbour pattern, with its decoration variants.
struct TerrainSegmentView {
    Connectivity _connectivity = Connectivity::None;
    int _variations = 0;

    Connectivity GetConnectivity() const { return _connectivity; }
    bool ValidForMask(Connectivity mask) const;
    static bool CompareConnectivity4Way(Connectivity a, Connectivity b);
    static bool CompareConnectivity8Way(Connectivity a, Connectivity b);
    // The turn (0, 90, 180, 270) under which the view fits the mask, or -1.
    int ValidForMaskWithRotate(Connectivity mask) const;
    // The variation a seed activates (-1 without variations).
    int VariationForSeed(float seed) const;
    static Connectivity QuarterTurn(Connectivity mask);
};

// A seeded generator's seed from a decoration seed: ceil(seed x 1000), saturating.
int32_t DecorationSeed(float seed);

struct DezudBlockTemplate {
    enum class Kind { Static, Dynamic };
    Kind kind = Kind::Dynamic;
    bool connectWithOtherTilesets = false;
    // Dynamic: the view set in preference order.
    std::vector<TerrainSegmentView> viewSet;
    // Static: seed variation of the view.
    bool randomizeScale = false;
    glm::vec3 minScale{1.0f}, maxScale{1.0f};
    bool randomizeRotation = false;
    glm::vec3 minEuler{0.0f}, maxEuler{0.0f};
};

class DezudBlock : public Engine::Component {
public:
    bool _connectWithOtherTilesets = false;
    IntVector2 PivotPosition;

    virtual void SetSeed(float seed) = 0;
    virtual void Rehash(DezudBox& box, IntVector2 pivot);
    virtual void SetMask(Connectivity occupyMask, IntVector2 subTile) = 0;
    virtual std::vector<IntVector2> OccupiedPositions() const { return {PivotPosition}; }
    virtual void CleanUp() = 0;
    virtual float Seed() const = 0;
    virtual bool IsStatic() const = 0;

    void SetPivot(IntVector2 gridPosition);
    bool CanConnect(const DezudBlock& other) const;
};

class DynamicDezudBlock : public DezudBlock {
public:
    std::vector<TerrainSegmentView> _viewSet;

    void SetSeed(float seed) override;
    void SetMask(Connectivity occupyMask, IntVector2 subTile) override;
    void CleanUp() override { _currentView.reset(); }
    float Seed() const override { return _seed; }
    bool IsStatic() const override { return false; }

    // The view shown: its index in the view set, its turn in degrees and its variation.
    std::optional<int> CurrentView() const { return _currentView; }
    int ViewRotation() const { return _rotation; }
    int ViewVariation() const { return _variation; }
    Connectivity LastMask() const { return _lastMask; }

private:
    std::optional<int> _currentView;
    int _rotation = 0;
    int _variation = -1;
    float _seed = 0.0f;
    Connectivity _connectivity = Connectivity::None;
    Connectivity _lastMask = Connectivity::None;
};

class StaticDezudBlock : public DezudBlock {
public:
    bool _randomizeScale = false;
    glm::vec3 _minScale{1.0f}, _maxScale{1.0f};
    bool _randomizeRotation = false;
    glm::vec3 _minEuler{0.0f}, _maxEuler{0.0f};

    enum class View { None, Single, Square };

    void SetSeed(float seed) override { _seed = seed; }
    void Rehash(DezudBox& box, IntVector2 pivot) override;
    void SetMask(Connectivity, IntVector2) override {}
    void CleanUp() override;
    float Seed() const override { return _seed; }
    bool IsStatic() const override { return true; }

    bool IsMultitileParent() const { return !_children.empty(); }
    bool IsMultitileChild() const { return _parent != nullptr; }
    bool IsMultitile() const { return IsMultitileParent() || IsMultitileChild(); }
    StaticDezudBlock* GetPrimaryTile();
    void BreakMultitile();
    bool CanSquare(DezudBox& box, IntVector2 pivot) const;
    void MakeSquare(DezudBox& box, IntVector2 pivot);
    void ApplySeedToView();
    void ShowSingle();

    View CurrentView() const { return _view; }
    glm::vec3 ViewScale() const { return _viewScale; }
    glm::vec3 ViewEuler() const { return _viewEuler; }
    const std::vector<StaticDezudBlock*>& Children() const { return _children; }

    void OnDestroy() override;

private:
    View _view = View::None;
    glm::vec3 _viewScale{1.0f};
    glm::vec3 _viewEuler{0.0f};
    StaticDezudBlock* _parent = nullptr;
    float _seed = 0.0f;
    std::vector<StaticDezudBlock*> _children;
    DezudBox* _box = nullptr;
};

}  // namespace Ruvo::Match::Generated
