/*
 * Turns neighbour masks and seeds into view data for both kinds of block. The box sets a block's
 * pivot and seed first, then calls SetMask and Rehash after a change nearby. A dynamic block
 * chooses its view in SetMask; a static one ignores the mask and looks up its neighbours in Rehash
 * to form a 2 x 2 square. The block at the square's lowest corner lists the other three in
 * _children and each of them points back through _parent, so both sides must change together.
 */
#include "match/arena/generated/DezudBlock.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/game/SubtractiveRandom.h"
#include "match/arena/generated/DezudBox.h"

namespace Ruvo::Match::Generated {

namespace {
uint32_t Bits(Connectivity c) { return static_cast<uint32_t>(c); }
constexpr uint32_t Orthogonal = 1 | 2 | 4 | 8;
constexpr uint32_t Neighbours = 255;
}  // namespace

int32_t DecorationSeed(float seed) {
    const double scaled = std::ceil(static_cast<double>(seed) * 1000.0);
    // Only NaN differs from itself. It and the out-of-range values are handled before the cast,
    // which would be undefined for them. A seed of 1.2345 becomes 1235.
    if (!(scaled == scaled)) return 0;
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

bool TerrainSegmentView::ValidForMask(Connectivity mask) const {
    return (Bits(mask) & Orthogonal) == (Bits(_connectivity) & Orthogonal);
}
bool TerrainSegmentView::CompareConnectivity4Way(Connectivity a, Connectivity b) {
    return (Bits(a) & Orthogonal) == (Bits(b) & Orthogonal);
}
bool TerrainSegmentView::CompareConnectivity8Way(Connectivity a, Connectivity b) {
    return (Bits(a) & Neighbours) == (Bits(b) & Neighbours);
}

// Moves each neighbour bit one quarter turn, Top to Left to Bottom to Right, with the corners
// likewise; Self stays put. Four turns give the starting neighbours back.
Connectivity TerrainSegmentView::QuarterTurn(Connectivity mask) {
    static constexpr std::pair<Connectivity, Connectivity> Turn[] = {
        {Connectivity::Top, Connectivity::Left},           {Connectivity::Left, Connectivity::Bottom},
        {Connectivity::Bottom, Connectivity::Right},       {Connectivity::Right, Connectivity::Top},
        {Connectivity::TopRight, Connectivity::TopLeft},   {Connectivity::TopLeft, Connectivity::BottomLeft},
        {Connectivity::BottomLeft, Connectivity::BottomRight}, {Connectivity::BottomRight, Connectivity::TopRight},
    };
    uint32_t out = Bits(mask) & Bits(Connectivity::Self);
    for (const auto& [from, to] : Turn)
        if (Bits(mask) & Bits(from)) out |= Bits(to);
    return static_cast<Connectivity>(out);
}

// Turns the mask, not the view, until the two agree in all eight neighbours. A mask of Top against
// a view drawn for Left fails at k = 0 and fits after one turn, giving 90. A symmetric pattern
// gets its smallest fitting turn.
int TerrainSegmentView::ValidForMaskWithRotate(Connectivity mask) const {
    Connectivity m = mask;
    for (int k = 0; k < 4; ++k) {
        if (CompareConnectivity8Way(m, _connectivity)) return 90 * k;
        m = QuarterTurn(m);
    }
    return -1;
}

// The generator is made anew on each call, so a seed gives the same variation however often the
// view is rebuilt.
int TerrainSegmentView::VariationForSeed(float seed) const {
    if (_variations <= 0) return -1;
    SubtractiveRandom random(DecorationSeed(seed));
    return random.NextRaw() % _variations;
}

void DezudBlock::Rehash(DezudBox&, IntVector2) {}

void DezudBlock::SetPivot(IntVector2 gridPosition) {
    PivotPosition = gridPosition;
    GetTransform().SetLocalPosition({float(gridPosition.x), 0.0f, float(gridPosition.y)});
    GetGameObject().SetName("Block(" + std::to_string(gridPosition.x) + "," + std::to_string(gridPosition.y) + ")");
}

// Blocks of the same kind connect regardless of the flag; a static and a dynamic one connect only
// if both allow it. The test is symmetric, so two neighbours agree about each other.
bool DezudBlock::CanConnect(const DezudBlock& other) const {
    return IsStatic() == other.IsStatic() || (_connectWithOtherTilesets && other._connectWithOtherTilesets);
}

void DynamicDezudBlock::SetSeed(float seed) {
    _seed = seed;
    // Without a view there is nothing to vary yet; SetMask uses the stored seed when it picks one.
    if (_currentView) _variation = _viewSet[static_cast<size_t>(*_currentView)].VariationForSeed(seed);
}

void DynamicDezudBlock::SetMask(Connectivity occupyMask, IntVector2 subTile) {
    if (subTile != IntVector2(0, 0)) throw std::logic_error("A dynamic block covers its pivot tile only");
    CleanUp();
    std::optional<int> chosen;
    int rotation = 0;
    for (size_t i = 0; i < _viewSet.size() && !chosen; ++i) {
        const int turn = _viewSet[i].ValidForMaskWithRotate(occupyMask);
        if (turn >= 0) chosen = static_cast<int>(i), rotation = turn;
    }
    // With no exact fit, falls back to the first view whose own pattern has no orthogonal
    // neighbours, unturned. The actual mask plays no part here. If that fails too, the block has
    // no view and its variation is -1.
    for (size_t i = 0; i < _viewSet.size() && !chosen; ++i)
        if (_viewSet[i].ValidForMask(Connectivity::None)) chosen = static_cast<int>(i), rotation = 0;
    _currentView = chosen;
    _rotation = rotation;
    _variation = chosen ? _viewSet[static_cast<size_t>(*chosen)].VariationForSeed(_seed) : -1;
    _lastMask = _connectivity = occupyMask;
}

StaticDezudBlock* StaticDezudBlock::GetPrimaryTile() {
    if (_parent) return _parent;
    if (!_children.empty()) return this;
    return nullptr;
}

void StaticDezudBlock::Rehash(DezudBox& box, IntVector2 pivot) {
    _box = &box;
    // A child leaves its square alone; the parent's rehash decides whether the square still
    // stands.
    if (IsMultitileChild()) return;
    // Breaks this block's own square first, so that CanSquare judges the tiles as they are now and
    // MakeSquare starts with no children.
    CleanUp();
    if (CanSquare(box, pivot))
        MakeSquare(box, pivot);
    else
        _view = View::Single;
    ApplySeedToView();
}

// Blocks already in another square still count, since MakeSquare takes them over. The static check
// on every tile is also what makes MakeSquare's casts valid.
bool StaticDezudBlock::CanSquare(DezudBox& box, IntVector2 pivot) const {
    if (_parent) return false;
    for (IntVector2 offset : {IntVector2(0, 0), IntVector2(0, 1), IntVector2(1, 0), IntVector2(1, 1)}) {
        auto* block = box.GetSegmentAt(pivot + offset);
        if (!block || !block->IsStatic()) return false;
    }
    return true;
}

void StaticDezudBlock::MakeSquare(DezudBox& box, IntVector2 pivot) {
    std::vector<StaticDezudBlock*> formerOwners;
    for (IntVector2 offset : {IntVector2(0, 1), IntVector2(1, 0), IntVector2(1, 1)}) {
        auto* block = static_cast<StaticDezudBlock*>(box.GetSegmentAt(pivot + offset));
        // Recorded before CleanUp, which clears _parent on all of that owner's children. An owner
        // of two of these blocks is therefore listed only once.
        if (block->_parent && block->_parent != this) formerOwners.push_back(block->_parent);
        block->CleanUp();
    }
    for (IntVector2 offset : {IntVector2(0, 1), IntVector2(1, 0), IntVector2(1, 1)}) {
        auto* block = static_cast<StaticDezudBlock*>(box.GetSegmentAt(pivot + offset));
        block->_parent = this;
        _children.push_back(block);
    }
    _view = View::Square;
    // A square broken by this one leaves its remaining blocks as single views; re-squaring them
    // here could cascade through a whole corridor and back.
    for (auto* owner : formerOwners)
        if (!owner->IsMultitile()) owner->ShowSingle();
}

void StaticDezudBlock::ShowSingle() {
    _view = View::Single;
    ApplySeedToView();
}

void StaticDezudBlock::CleanUp() {
    _view = View::None;
    if (IsMultitileParent())
        BreakMultitile();
    else if (_parent)
        _parent->BreakMultitile();
}

// Callers must check that this block has children, as CleanUp does. All links are cut before any
// view changes, and the parent's own view is left to the caller.
void StaticDezudBlock::BreakMultitile() {
    if (_children.empty()) throw std::logic_error("BreakMultitile can only be called on parent tile of a multitle");
    auto children = std::move(_children);
    _children.clear();
    for (auto* child : children) child->_parent = nullptr;
    // Released blocks show single views until their next rehash (see MakeSquare).
    for (auto* child : children) child->ShowSingle();
}

// Draws happen in a fixed order, scale x, y, z and then rotation x, y, z, so switching scale on
// shifts the numbers that rotation gets from the same seed. With limits 0.8 and 1.2, a draw of
// 0.25 gives 0.9.
void StaticDezudBlock::ApplySeedToView() {
    SubtractiveRandom random(DecorationSeed(_seed));
    auto lerp = [](float a, float b, double u) { return a + (b - a) * static_cast<float>(u); };
    if (_randomizeScale) {
        const double u = random.NextUnit(), v = random.NextUnit(), w = random.NextUnit();
        _viewScale = {lerp(_minScale.x, _maxScale.x, u), lerp(_minScale.y, _maxScale.y, v), lerp(_minScale.z, _maxScale.z, w)};
    }
    if (_randomizeRotation) {
        const double u = random.NextUnit(), v = random.NextUnit(), w = random.NextUnit();
        _viewEuler = {lerp(_minEuler.x, _maxEuler.x, u), lerp(_minEuler.y, _maxEuler.y, v), lerp(_minEuler.z, _maxEuler.z, w)};
    }
}

// Cuts the links in both directions so that no surviving block keeps a pointer to this one.
void StaticDezudBlock::OnDestroy() {
    _box = nullptr;
    for (auto* child : _children) child->_parent = nullptr;
    _children.clear();
    if (_parent) std::erase(_parent->_children, this);
    _parent = nullptr;
}

}  // namespace Ruvo::Match::Generated
