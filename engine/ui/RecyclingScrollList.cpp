/*
 * Keeps row objects only for the items near the view and gives them new indices as the list
 * scrolls. ReloadData takes the item count and clamps the position. UpdateRows then turns the
 * scroll offset into an index range, retires rows outside it to a pool and serves missing indices
 * from that pool before asking the source for new rows. LateUpdate repeats UpdateRows, so movement
 * by the ScrollRect needs no event. ScrollToIndex sets up a timed scroll that Update advances and
 * FinishScroll ends.
 */
#include "engine/ui/RecyclingScrollList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Engine::UI {

namespace {
int AxisIndex(ScrollListAxis axis) { return axis == ScrollListAxis::Vertical ? 1 : 0; }
}  // namespace

RectTransform* RecyclingScrollList::ContentRect() const {
    auto* scroll = _scrollRect.Get();
    return scroll ? scroll->Content() : nullptr;
}

// Spacing lies between rows only, so there is one less of it than rows: padding 10, 3 rows of 100
// and spacing 5 give 20 + 300 + 10 = 330.
float RecyclingScrollList::ContentExtent() const {
    if (_count <= 0) return 2.0f * _padding;
    return 2.0f * _padding + float(_count) * _rowExtent + float(_count - 1) * _spacing;
}

float RecyclingScrollList::ViewExtent() const {
    auto* scroll = _scrollRect.Get();
    RectTransform* view = scroll ? scroll->Viewport() : nullptr;
    if (!view) return 0.0f;
    return std::max(0.0f, view->Size()[AxisIndex(_axis)]);
}

float RecyclingScrollList::MaxScrollOffset() const { return std::max(0.0f, ContentExtent() - ViewExtent()); }

// Grows towards later items on both axes: vertical content moves up (+y), horizontal content moves
// left (-x), hence the sign flip. It is negative while the content is pulled past its start.
float RecyclingScrollList::ScrollOffset() const {
    RectTransform* content = ContentRect();
    if (!content) return 0.0f;
    const glm::vec2 at = content->AnchoredPosition();
    return _axis == ScrollListAxis::Vertical ? at.y : -at.x;
}

void RecyclingScrollList::SetScrollOffset(float offset) {
    RectTransform* content = ContentRect();
    if (!content) return;
    glm::vec2 at = content->AnchoredPosition();
    if (_axis == ScrollListAxis::Vertical) at.y = offset;
    else at.x = -offset;
    content->SetAnchoredPosition(at);
    if (_loaded) UpdateRows(false);
}

void RecyclingScrollList::SizeContent() {
    RectTransform* content = ContentRect();
    if (!content) return;
    // The content starts at the view's top (or left) edge and spans the view across.
    if (_axis == ScrollListAxis::Vertical) {
        content->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0.0f, ContentExtent()});
    } else {
        content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        content->SetPivot({0.0f, 0.5f});
        content->SetSizeDelta({ContentExtent(), 0.0f});
    }
}

void RecyclingScrollList::PlaceRow(GameObject& row, int index) const {
    RectTransform* rect = RectTransform::Of(row);
    if (!rect) return;
    const float start = _padding + float(index) * Stride();
    if (_axis == ScrollListAxis::Vertical) {
        rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetSizeDelta({0.0f, _rowExtent});
        rect->SetAnchoredPosition({0.0f, -start});
    } else {
        rect->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        rect->SetPivot({0.0f, 0.5f});
        rect->SetSizeDelta({_rowExtent, 0.0f});
        rect->SetAnchoredPosition({start, 0.0f});
    }
}

GameObject* RecyclingScrollList::RowFor(int index) const {
    const auto it = _active.find(index);
    return it == _active.end() ? nullptr : it->second.Get();
}

void RecyclingScrollList::UpdateRows(bool refill) {
    RectTransform* content = ContentRect();
    const float offset = ScrollOffset(), view = ViewExtent(), stride = Stride();
    // With padding 0, stride 100, offset 250, view 300 and one margin row, first = 2 - 1 = 1 and
    // last = 6 + 1 = 7, so rows 1 to 6 are kept.
    int first = int(std::floor((offset - _padding) / stride)) - _marginRows;
    int last = int(std::ceil((offset + view - _padding) / stride)) + _marginRows;
    first = std::clamp(first, 0, _count);
    last = std::clamp(last, first, _count);
    // An empty range sends every live row to the pool and keeps the loop below from touching a
    // null source or content.
    if (!content || !_source) last = first;
    _first = first;
    _last = last;

    // Runs before rows are handed out, so a row leaving at one end can serve the other end in the
    // same pass. Rows whose object is gone are erased without pooling.
    for (auto it = _active.begin(); it != _active.end();) {
        GameObject* row = it->second.Get();
        if (row && it->first >= first && it->first < last) {
            ++it;
            continue;
        }
        if (row) {
            row->SetActive(false);
            _pool.push_back(it->second);
        }
        it = _active.erase(it);
    }
    // The reuse branch dereferences a pooled row without a check, so dead handles must go first.
    std::erase_if(_pool, [](const Handle<GameObject>& h) { return h.Get() == nullptr; });

    for (int index = first; index < last; ++index) {
        if (GameObject* row = RowFor(index)) {
            PlaceRow(*row, index);
            if (refill) _source->FillRow(*row, index);
            continue;
        }
        if (!_pool.empty()) {
            Handle<GameObject> reused = _pool.back();
            _pool.pop_back();
            GameObject* row = reused.Get();
            _active[index] = reused;
            row->SetActive(true);
            PlaceRow(*row, index);
            _source->FillRow(*row, index);
            continue;
        }
        GameObject* row = _source->CreateRow(content->GetGameObject());
        if (!row) {
            Log::Error("RecyclingScrollList: no row made for item " + std::to_string(index));
            // Ends the pass at the item without a row; the next LateUpdate tries again.
            _last = index;
            return;
        }
        ++_created;
        _active[index] = Handle<GameObject>(row);
        PlaceRow(*row, index);
        _source->InitRow(*row, index);
    }
}

void RecyclingScrollList::ReloadData() {
    // Settled first, since its target was worked out from the old count.
    FinishScroll();
    _count = _source ? std::max(0, _source->GetItemCount()) : 0;
    _loaded = true;
    SizeContent();
    RectTransform* content = ContentRect();
    if (content) {
        if (auto* scroll = _scrollRect.Get()) scroll->StopMovement();
        glm::vec2 at = content->AnchoredPosition();
        // A shrunken list pulls the position back: offset 900 with content 600 and view 400
        // becomes 200.
        if (_axis == ScrollListAxis::Vertical) at.y = std::clamp(at.y, 0.0f, MaxScrollOffset());
        else at.x = -std::clamp(-at.x, 0.0f, MaxScrollOffset());
        content->SetAnchoredPosition(at);
    }
    UpdateRows(true);
}

void RecyclingScrollList::RefreshVisibleRows() {
    if (!_loaded || !_source || _source->GetItemCount() != _count) {
        ReloadData();
        return;
    }
    UpdateRows(true);
}

// Both containers are emptied before the source is told, so a call back into the list finds no row
// about to go. The loaded flag stays set, so a loaded list with a source and content makes rows
// again at its next LateUpdate.
void RecyclingScrollList::ClearRows() {
    std::vector<Handle<GameObject>> rows = std::move(_pool);
    _pool.clear();
    for (auto& [index, row] : _active) rows.push_back(row);
    _active.clear();
    _first = _last = 0;
    for (auto& handle : rows)
        if (GameObject* row = handle.Get()) {
            if (_source) _source->BeforeDestroyRow(*row);
            Destroy(row);
        }
}

Promise<void> RecyclingScrollList::ScrollToIndex(int index, float seconds, float alignment) {
    FinishScroll();
    Promise<void> done;
    if (!_loaded) ReloadData();
    float target = 0.0f;
    if (_count > 0) {
        const float start = _padding + float(std::clamp(index, 0, _count - 1)) * Stride();
        // Alignment shares out the room the row leaves in the view: start 500, view 300, row 100
        // and alignment 0.5 give 500 - 0.5 * 200 = 400.
        target = std::clamp(start - alignment * (ViewExtent() - _rowExtent), 0.0f, MaxScrollOffset());
    }
    if (auto* scroll = _scrollRect.Get()) scroll->StopMovement();
    if (!(seconds > 0.0f) || !ContentRect()) {
        SetScrollOffset(target);
        done.Resolve();
        return done;
    }
    _scrolling = true;
    _scrollFrom = ScrollOffset();
    _scrollTo = target;
    _scrollSeconds = seconds;
    _scrollElapsed = 0.0f;
    _scrollDone = done;
    return done;
}

// Clears the scroll state before resolving, so code run by the resolve may start another scroll
// without losing it.
void RecyclingScrollList::FinishScroll() {
    if (!_scrolling) return;
    _scrolling = false;
    Promise<void> done = _scrollDone;
    _scrollDone = Promise<void>();
    if (done.IsPending()) done.Resolve();
}

void RecyclingScrollList::Update() {
    if (!_scrolling) return;
    // A drag takes the list over: the scroll ends where it is.
    if (auto* scroll = _scrollRect.Get(); scroll && scroll->IsDragging()) {
        FinishScroll();
        return;
    }
    _scrollElapsed += Time::UnscaledDeltaTime();
    // The duration is above zero here, as ScrollToIndex starts a timed scroll only then. Capping t
    // makes the last step land on the target.
    const float t = std::min(1.0f, _scrollElapsed / _scrollSeconds);
    // Smoothstep, flat at both ends: t 0.25 gives 0.15625, t 0.5 gives 0.5.
    const float eased = t * t * (3.0f - 2.0f * t);
    if (auto* scroll = _scrollRect.Get()) scroll->StopMovement();
    SetScrollOffset(_scrollFrom + (_scrollTo - _scrollFrom) * eased);
    if (t >= 1.0f) FinishScroll();
}

void RecyclingScrollList::LateUpdate() {
    if (_loaded) UpdateRows(false);
}

void RecyclingScrollList::OnDestroy() {
    // Settles the promise so nobody waits on a list that is gone.
    FinishScroll();
    _source = nullptr;
}

}  // namespace Engine::UI
