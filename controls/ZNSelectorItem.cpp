/*
 * Keeps what the selector knows of each submenu in a map keyed by submenu index. The setters make
 * an entry on first use, so they may come in any order, while the getters only look up and never
 * add one. Whether the item counts as loaded is worked out from the stored panels on each call.
 */
#include "controls/ZNSelectorItem.h"

#include "controls/ZNMenuControl.h"

namespace skemo {

ZNSelectorItem::ZNSelectorItem(std::shared_ptr<const gfx::Image> image) : ui::ImageView(std::move(image)) {
    setUserInteractionEnabled(true);
}

void ZNSelectorItem::setSubmenuTypeForSubmenu(int type, int index) { _subMenus[index].submenuType = type; }

void ZNSelectorItem::setLevesUsedForSubmenu(int levels, int index) { _subMenus[index].levelsUsed = levels; }

void ZNSelectorItem::setLevelForSubmenu(const std::shared_ptr<ZNMenuControl>& panel, int index) {
    // Returning before the map is indexed means a null panel neither clears a stored one nor adds
    // an entry.
    if (!panel) return;
    _subMenus[index].submenuPointer = panel;
}

int ZNSelectorItem::getSubmenuTypeforSubmenu(int index) const {
    auto found = _subMenus.find(index);
    return found != _subMenus.end() ? found->second.submenuType : 0;
}

int ZNSelectorItem::getLevesUsedforSubmenu(int index) const {
    auto found = _subMenus.find(index);
    return found != _subMenus.end() ? found->second.levelsUsed : 0;
}

std::shared_ptr<ZNMenuControl> ZNSelectorItem::getLevelforSubmenu(int index) const {
    auto found = _subMenus.find(index);
    return found != _subMenus.end() ? found->second.submenuPointer : nullptr;
}

// An index that has a type and levels but no panel still counts as not loaded.
bool ZNSelectorItem::isLoaed() const { return getLevelforSubmenu(1) && getLevelforSubmenu(2); }

std::string ZNSelectorItem::description() const {
    std::string text = "<ZNSelectorItem " + _imageName + " menu " + std::to_string(_menuType) + " {";
    for (const auto& [index, sub] : _subMenus) {
        text += " " + std::to_string(index) + ": type " + std::to_string(sub.submenuType) + " levels " +
                std::to_string(sub.levelsUsed) + (sub.submenuPointer ? " loaded" : "") + ";";
    }
    return text + " }>";
}

}  // namespace skemo
