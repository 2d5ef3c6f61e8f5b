#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace skemo {

class ZNMenuControl;

// One icon of the settings bar's menu selector: it remembers its picture's name, the menu it selects and, per
// submenu index (1, 2, ...), the panel kind, the levels it uses and the panel once it is made.
class ZNSelectorItem : public ui::ImageView {
public:
    explicit ZNSelectorItem(std::shared_ptr<const gfx::Image> image);
    static std::shared_ptr<ZNSelectorItem> create(std::shared_ptr<const gfx::Image> image) {
        return std::make_shared<ZNSelectorItem>(std::move(image));
    }
    std::string className() const override { return "ZNSelectorItem"; }

    void setSubmenuTypeForSubmenu(int type, int index);
    void setLevesUsedForSubmenu(int levels, int index);
    // Nothing for a missing panel.
    void setLevelForSubmenu(const std::shared_ptr<ZNMenuControl>& panel, int index);
    // 0 for an index never set.
    int getSubmenuTypeforSubmenu(int index) const;
    int getLevesUsedforSubmenu(int index) const;
    std::shared_ptr<ZNMenuControl> getLevelforSubmenu(int index) const;
    // Whether the panels of submenus 1 and 2 exist.
    bool isLoaed() const;

    const std::string& imageName() const { return _imageName; }
    void setImageName(std::string name) { _imageName = std::move(name); }
    int menuType() const { return _menuType; }
    void setMenuType(int type) { _menuType = type; }
    std::string description() const;

private:
    struct Submenu {
        int submenuType = 0;
        int levelsUsed = 0;
        std::shared_ptr<ZNMenuControl> submenuPointer;
    };
    std::string _imageName;
    int _menuType = 0;
    std::map<int, Submenu> _subMenus;
};

}  // namespace skemo
