/*
 * Gives a control its own event table and passes its data questions to the delegate. An event must
 * be declared before handlers can register for it, and sending walks that event's list in order.
 * Without a delegate both data getters answer nothing.
 */
#include "controls/base/ZNControl.h"

#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNCustomButton.h"

namespace skemo {

ZNControl::ZNControl(const geom::Rect& frame) : ui::View(frame) {}

void ZNControl::addEvent(std::uint32_t event) {
    if (!_events) _events.emplace().emplace(SettingsEventTouchUp, std::vector<Entry>{});
    // Declaring an event again leaves its list alone, so handlers already registered are kept.
    _events->try_emplace(event);
}

void ZNControl::addTargetWithActionForControlEvents(const void* target, Action action, std::uint32_t event) {
    // The table is made here too, so a handler for 64 is accepted even before any event is
    // declared.
    if (!_events) _events.emplace().emplace(SettingsEventTouchUp, std::vector<Entry>{});
    auto list = _events->find(event);
    if (list == _events->end()) return;
    list->second.push_back({target, std::move(action)});
}

void ZNControl::performActionOnTargetsForEvent(std::uint32_t event, ui::View& object) {
    if (!_events) return;
    auto list = _events->find(event);
    if (list == _events->end()) return;
    // A handler may register further pairs while it runs; they are called from the next sending on.
    const std::vector<Entry> entries = list->second;
    for (const Entry& entry : entries) {
        if (entry.action) entry.action(object);
    }
}

std::optional<std::vector<std::shared_ptr<gfx::Image>>> ZNControl::getImages() {
    return _delegate != nullptr ? _delegate->imagesForControl(*this) : std::nullopt;
}

std::optional<base::Array> ZNControl::getValues() {
    return _delegate != nullptr ? _delegate->valuesforControl(*this) : std::nullopt;
}

}  // namespace skemo
