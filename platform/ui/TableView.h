#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;
class TapGestureRecognizer;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewScrollPosition { None, Top, Middle, Bottom };

// Where a table's rows come from.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
    // The cell for a row, best one taken from dequeueReusableCellWithIdentifier().
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, IndexPath path) = 0;
};

// What a table asks and tells besides the scrolling.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A height of its own for a row; a negative answer keeps the table's row height.
    virtual float tableViewHeightForRowAtIndexPath(TableView&, IndexPath) { return -1.0f; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, IndexPath) {}
};

// A scrolling list of rows in sections. Only the rows in view have cells; a cell that scrolls out is kept by its
// identifier and handed out again. A tap on a row selects it and tells the delegate.
class TableView : public ScrollView {
public:
    explicit TableView(const geom::Rect& frame = {});
    static std::shared_ptr<TableView> create(const geom::Rect& frame = {}) {
        return std::make_shared<TableView>(frame);
    }
    std::string className() const override { return "TableView"; }

    TableViewDataSource* dataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* source);
    TableViewDelegate* tableDelegate() const { return _tableDelegate; }
    void setDelegate(TableViewDelegate* delegate);
    float rowHeight() const { return _rowHeight; }
    void setRowHeight(float height);

    void reloadData();
    int numberOfSections() const { return static_cast<int>(_rows.size()); }
    int numberOfRowsInSection(int section) const;
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The cell of a row in view; null for a row out of view.
    TableViewCell* cellForRowAtIndexPath(IndexPath path) const;
    std::vector<TableViewCell*> visibleCells() const;
    geom::Rect rectForRowAtIndexPath(IndexPath path) const;
    std::optional<IndexPath> indexPathForRowAtPoint(geom::Point p) const;

    void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return _selected; }
    void scrollToRowAtIndexPath(IndexPath path, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void setBounds(const geom::Rect& bounds) override;

private:
    void tile();
    void tapped();
    bool valid(IndexPath p) const;
    float heightOf(IndexPath p);

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    float _rowHeight = 44.0f;
    // Row tops in content coordinates, per section, with one more entry for the end.
    std::vector<std::vector<float>> _rows;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> _visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> _reusable;
    std::optional<IndexPath> _selected;
    std::shared_ptr<TapGestureRecognizer> _tap;
    bool _tiling = false;
};

}  // namespace ui
