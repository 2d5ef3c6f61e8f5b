#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"

namespace skemo {

// One page of the news panel: the item's picture, with its title, summary and link. Pages are told apart by
// `name`, the item's picture name.
class ZNNewsEntry : public ui::ImageView {
public:
    explicit ZNNewsEntry(std::shared_ptr<const gfx::Image> image = nullptr) : ui::ImageView(std::move(image)) {}
    std::string className() const override { return "ZNNewsEntry"; }

    std::string name;
    std::string title;
    std::string summary;
    std::string link;

    std::string description() const;
};

}  // namespace skemo
