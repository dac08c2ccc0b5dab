#pragma once
// A scroll list that keeps rows only for the items in view (plus a margin of rows on each
// side) and reuses them as the list scrolls. It sits beside a ScrollRect and lays out the
// scroll rect's content: rows of one extent along the scrolling axis, one after another
// from the content's top (vertical) or left (horizontal) edge, with a padding before the
// first and a spacing between them. The content's size along the axis follows the count.
//
// A data source gives the item count, makes a row object when the list needs a new one
// and fills a row for an index: `InitRow` for a row just made, `FillRow` for one reused
// for another index or refreshed in place. Rows out of the range are deactivated and kept
// for reuse. Main thread only.
#include <cstddef>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/ui/ScrollRect.h"

namespace Engine::UI {

class RectTransform;

class IRecyclingScrollListDataSource {
public:
    virtual ~IRecyclingScrollListDataSource() = default;
    virtual int GetItemCount() = 0;
    // A new row object under `parent` (the scroll rect's content); null when none can be made.
    virtual GameObject* CreateRow(GameObject& parent) = 0;
    // Shows item `index` on a row just made.
    virtual void InitRow(GameObject& row, int index) = 0;
    // Shows item `index` on a row made before (reused, or refreshed in place).
    virtual void FillRow(GameObject& row, int index) = 0;
    // Told before the list destroys a row it made (ClearRows).
    virtual void BeforeDestroyRow(GameObject&) {}
};

enum class ScrollListAxis { Vertical = 0, Horizontal = 1 };

class RecyclingScrollList : public Component {
public:
    ScrollRect* GetScrollRect() const { return _scrollRect.Get(); }
    void SetScrollRect(ScrollRect* scrollRect) { _scrollRect = scrollRect; }
    // Not owned; must outlive the list or be cleared first.
    void SetDataSource(IRecyclingScrollListDataSource* source) { _source = source; }
    ScrollListAxis Axis() const { return _axis; }
    void SetAxis(ScrollListAxis axis) { _axis = axis; }
    // A row's extent along the axis, in content units (at least 1).
    float RowExtent() const { return _rowExtent; }
    void SetRowExtent(float extent) { _rowExtent = extent < 1.0f ? 1.0f : extent; }
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    // Space before the first row and after the last.
    float Padding() const { return _padding; }
    void SetPadding(float padding) { _padding = padding; }
    // Rows kept beyond each edge of the view.
    int MarginRows() const { return _marginRows; }
    void SetMarginRows(int rows) { _marginRows = rows < 0 ? 0 : rows; }

    // Asks the source for the count again, sizes the content, keeps the position within it
    // and fills every row in view anew.
    void ReloadData();
    // Fills the rows in view again for their indices (a reload when the count changed).
    void RefreshVisibleRows();
    // Destroys every row made so far, in view or kept for reuse, telling the source first;
    // the next reload makes new ones (for a source whose rows change kind).
    void ClearRows();
    // Moves the view to item `index` (clamped to the items), or as near as the content
    // allows, over `seconds` (at once when not positive), eased in and out on the frame
    // clock. `alignment` is where the row lands in the view: 0 at its start edge (top or
    // left), 0.5 centred, 1 at its end edge. Resolves when there; a later scroll, a reload, a
    // drag of the list or its destruction settles an earlier one as resolved where it stopped.
    Promise<void> ScrollToIndex(int index, float seconds, float alignment = 0.0f);
    bool IsScrolling() const { return _scrolling; }

    // Items [first, last) that have rows now.
    int FirstVisibleIndex() const { return _first; }
    int LastVisibleIndex() const { return _last; }
    int ItemCount() const { return _count; }
    // The row showing item `index`; null when it has none.
    GameObject* RowFor(int index) const;
    size_t ActiveRowCount() const { return _active.size(); }
    size_t PooledRowCount() const { return _pool.size(); }
    // Rows made so far (every CreateRow that gave one).
    int CreatedRows() const { return _created; }
    // The scroll offset: how far the content is moved from its start along the axis.
    float ScrollOffset() const;
    void SetScrollOffset(float offset);
    float MaxScrollOffset() const;

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    float Stride() const { return _rowExtent + _spacing; }
    float ContentExtent() const;
    float ViewExtent() const;
    RectTransform* ContentRect() const;
    void SizeContent();
    // Rows for the range in view, reusing rows that left it; `refill` fills every kept row too.
    void UpdateRows(bool refill);
    void PlaceRow(GameObject& row, int index) const;
    void FinishScroll();

    Handle<ScrollRect> _scrollRect;
    IRecyclingScrollListDataSource* _source = nullptr;
    ScrollListAxis _axis = ScrollListAxis::Vertical;
    float _rowExtent = 100.0f;
    float _spacing = 0.0f;
    float _padding = 0.0f;
    int _marginRows = 1;

    int _count = 0;
    int _first = 0;
    int _last = 0;
    bool _loaded = false;
    std::map<int, Handle<GameObject>> _active;
    std::vector<Handle<GameObject>> _pool;
    int _created = 0;

    bool _scrolling = false;
    float _scrollFrom = 0.0f;
    float _scrollTo = 0.0f;
    float _scrollSeconds = 0.0f;
    float _scrollElapsed = 0.0f;
    Promise<void> _scrollDone;
};

}  // namespace Engine::UI
