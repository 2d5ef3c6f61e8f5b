/*
 * Measures all rows once, then keeps cells only for those in view. reloadData() asks the data
 * source for counts and the delegate for heights, stores the row tops in _rows and calls tile(),
 * which moves cells between _visible and _reusable as the bounds change. Row rectangles, hit tests
 * and scrolling read _rows, so they reflect the last reload rather than the data source's present
 * answers. The selection is held as an index path and applied to cells as they appear.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/ui/TapGestureRecognizer.h"

namespace ui {

TableView::TableView(const geom::Rect& frame) : ScrollView(frame) {
    setBackgroundColor(gfx::Color::white());
    _tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { tapped(); });
    // The cells still see their touches; the tap only picks the row.
    _tap->setCancelsTouchesInView(false);
    addGestureRecognizer(_tap);
}

void TableView::setDataSource(TableViewDataSource* source) {
    _dataSource = source;
    setNeedsLayout();
}

// One object serves both roles: the base class gets it for scrolling, the table for row heights
// and selection.
void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setRowHeight(float height) {
    _rowHeight = height;
    setNeedsLayout();
}

float TableView::heightOf(IndexPath p) {
    const float h = _tableDelegate ? _tableDelegate->tableViewHeightForRowAtIndexPath(*this, p) : -1.0f;
    // Zero is a valid height; only a negative answer falls back to _rowHeight.
    return h >= 0.0f ? h : _rowHeight;
}

void TableView::reloadData() {
    // The cells on screen go back to the pool first, because their paths may stand for other rows
    // after the reload.
    for (auto& [path, cell] : _visible) {
        cell->removeFromSuperview();
        _reusable[cell->reuseIdentifier()].push_back(cell);
    }
    _visible.clear();
    _rows.clear();
    float y = 0.0f;
    const int sections = _dataSource ? std::max(0, _dataSource->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < sections; ++s) {
        std::vector<float> tops;
        const int n = std::max(0, _dataSource->tableViewNumberOfRowsInSection(*this, s));
        for (int r = 0; r < n; ++r) {
            tops.push_back(y);
            y += heightOf({s, r});
        }
        // The end entry closes the last row: two rows of 44 points give {0, 44, 88}, and the next
        // section starts at 88. An empty section still has this one entry, which is why
        // numberOfRowsInSection() subtracts one.
        tops.push_back(y);
        _rows.push_back(std::move(tops));
    }
    setContentSize({bounds().width(), y});
    // The selection survives by position, not by content: the path is kept as long as such a row
    // exists.
    if (_selected && !valid(*_selected)) _selected.reset();
    tile();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(_rows[static_cast<std::size_t>(section)].size()) - 1;
}

bool TableView::valid(IndexPath p) const { return p.row >= 0 && p.row < numberOfRowsInSection(p.section); }

geom::Rect TableView::rectForRowAtIndexPath(IndexPath p) const {
    if (!valid(p)) return geom::Rect::zero();
    const auto& tops = _rows[static_cast<std::size_t>(p.section)];
    const auto r = static_cast<std::size_t>(p.row);
    return {0, tops[r], bounds().width(), tops[r + 1] - tops[r]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(geom::Point p) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& tops = _rows[static_cast<std::size_t>(s)];
        // Sections without rows hold a single entry and can contain no point. The x coordinate
        // plays no part.
        if (tops.size() < 2 || p.y < tops.front() || p.y >= tops.back()) continue;
        // Finds the first top beyond the point; the row before it is the hit. With {0, 44, 88}, y
        // = 50 gives index 2 and so row 1, and y = 44 also gives row 1. A row of zero height is
        // never hit.
        const auto it = std::upper_bound(tops.begin(), tops.end(), p.y);
        return IndexPath{s, static_cast<int>(it - tops.begin()) - 1};
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = _reusable.find(identifier);
    if (it == _reusable.end() || it->second.empty()) return nullptr;
    // The pool gives up its reference, so the caller must hold the cell until tile() stores it in
    // _visible.
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath path) const {
    auto it = _visible.find(path);
    return it == _visible.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (auto& [path, cell] : _visible) out.push_back(cell.get());
    return out;
}

void TableView::tile() {
    // Asking for cells and adding them can lead back here, for example through setBounds(); the
    // flag turns such nested calls away while _visible is being changed.
    if (_tiling || !_dataSource) return;
    _tiling = true;
    const geom::Rect view = bounds();
    // Cells that went out of view wait for reuse.
    for (auto it = _visible.begin(); it != _visible.end();) {
        if (!rectForRowAtIndexPath(it->first).intersects(view)) {
            it->second->removeFromSuperview();
            _reusable[it->second->reuseIdentifier()].push_back(it->second);
            it = _visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int s = 0; s < numberOfSections(); ++s) {
        for (int r = 0; r < numberOfRowsInSection(s); ++r) {
            const IndexPath p{s, r};
            const geom::Rect rect = rectForRowAtIndexPath(p);
            // Tops only grow, so the rest of this section lies below the view too. The break
            // leaves just this section, but later ones stop at their first row.
            if (rect.minY() >= view.maxY()) break;
            if (!rect.intersects(view) || _visible.count(p)) continue;
            auto cell = _dataSource->tableViewCellForRowAtIndexPath(*this, p);
            if (!cell) continue;
            cell->setFrame(rect);
            // Set for new and reused cells alike, as a row selected while out of view had no cell
            // to mark.
            cell->setSelected(_selected == p);
            addSubview(cell);
            _visible[p] = cell;
        }
    }
    _tiling = false;
}

void TableView::layoutSubviews() {
    // Rows are loaded by the first layout. Once _rows is filled, a layout only tiles, and new
    // counts or heights need reloadData().
    if (_rows.empty() && _dataSource)
        reloadData();
    else
        tile();
}

void TableView::setBounds(const geom::Rect& bounds) {
    // Compared before the base class stores the new bounds, or the two would always match.
    const bool moved = bounds != this->bounds();
    ScrollView::setBounds(bounds);
    if (moved && !_rows.empty()) tile();
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position) {
    if (_selected) {
        if (TableViewCell* old = cellForRowAtIndexPath(*_selected)) old->setSelected(false, animated);
    }
    // A null or invalid path clears the selection.
    _selected = (path && valid(*path)) ? path : std::nullopt;
    if (!_selected) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*_selected)) cell->setSelected(true, animated);
    // None means no scrolling here, whereas scrollToRowAtIndexPath() takes it as the smallest move
    // that shows the row.
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*_selected, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath path, bool animated) {
    if (_selected != path) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
    _selected.reset();
}

void TableView::scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated) {
    if (!valid(path)) return;
    const geom::Rect r = rectForRowAtIndexPath(path);
    const float h = bounds().height();
    float y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::Top:
            y = r.minY();
            break;
        case TableViewScrollPosition::Middle:
            y = r.midY() - h / 2;
            break;
        case TableViewScrollPosition::Bottom:
            y = r.maxY() - h;
            break;
        case TableViewScrollPosition::None:
            // A row already in view leaves the offset alone. With a height of 400 and offset 0, a
            // row from 440 to 484 moves it to 84.
            if (r.minY() < y)
                y = r.minY();
            else if (r.maxY() > y + h)
                y = r.maxY() - h;
            break;
    }
    // Rows near either end may stop short of the asked position, as the offset stays within the
    // scroll limits.
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::tapped() {
    if (_tap->state() != GestureRecognizerState::Ended) return;
    const auto path = indexPathForRowAtPoint(_tap->locationInView(this));
    if (!path) return;
    selectRowAtIndexPath(path, false, TableViewScrollPosition::None);
    // Only taps reach the delegate; selecting from code does not. The selection is already stored
    // when it is told.
    if (_tableDelegate) _tableDelegate->tableViewDidSelectRowAtIndexPath(*this, *path);
}

}  // namespace ui
