#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/ZNExportedFormatsList.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

namespace skemo {

class MainObject;

// The export menu: a page "Export" of the eight targets. The four that need a choice first push the format chooser
// in the matching mode; the other four hand their share method to the parent at once. Main thread only.
class ZNExportMenu final : public ui::NavigationController,
                           public ZNExportedFormatsListDelegate,
                           private ui::TableViewDataSource,
                           private ui::TableViewDelegate {
public:
    explicit ZNExportMenu(MainObject& mainObject);
    ~ZNExportMenu() override;
    std::string className() const override { return "ZNExportMenu"; }

    // The dispatcher of the targets; unowned, it must outlive the menu or be cleared first.
    ZNShareTarget* parent() override { return _parent; }
    void setParent(ZNShareTarget* parent) { _parent = parent; }

    // Pops back to the root page; the chooser asks for it before it dispatches.
    void dismissExportTable() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

    ui::TableView& table() const { return *_table; }
    ZNExportedFormatsList& formatsList() const { return *_formats; }
    const std::vector<std::string>& titles() const { return _titles; }

private:
    void createExportView();
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    MainObject& _mainObject;
    ZNShareTarget* _parent = nullptr;
    std::shared_ptr<ui::ViewController> _root;
    std::shared_ptr<ui::TableView> _table;
    std::shared_ptr<ZNExportedFormatsList> _formats;
    std::vector<std::string> _titles, _icons;
};

}  // namespace skemo
