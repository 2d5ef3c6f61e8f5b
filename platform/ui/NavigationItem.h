#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar: its title, its look and what a tap does.
struct BarButtonItem {
    BarButtonItem() = default;
    explicit BarButtonItem(std::string t, BarButtonItemStyle s = BarButtonItemStyle::Bordered,
                           std::function<void()> a = {})
        : title(std::move(t)), style(s), action(std::move(a)) {}

    std::string title;
    BarButtonItemStyle style = BarButtonItemStyle::Bordered;
    std::function<void()> action;
};

// What a controller shows in the navigation bar while it is on top: a title and the buttons at the two ends.
// The back button stands for this controller in the bar of the controller pushed over it; without one, that
// bar's back button is titled "Back".
struct NavigationItem {
    NavigationItem() = default;
    explicit NavigationItem(std::string t, std::optional<BarButtonItem> right = std::nullopt)
        : title(std::move(t)), rightBarButtonItem(std::move(right)) {}

    std::string title;
    std::optional<BarButtonItem> leftBarButtonItem;
    std::optional<BarButtonItem> rightBarButtonItem;
    std::optional<BarButtonItem> backBarButtonItem;
    bool hidesBackButton = false;
};

}  // namespace ui
