#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui {

// The general pasteboard: a list of items, each a dictionary from a type name to data. It is kept in a file, so
// that what was copied outlives the run; a pasteboard made without a file keeps its items in memory (tests).
// What is read back from the file is checked: a file that is not a list of type-to-data dictionaries reads as
// an empty pasteboard.
class Pasteboard {
public:
    using Item = std::map<std::string, base::Data>;

    // The application's pasteboard, in the configuration folder; an in-memory one until configured.
    static Pasteboard& general();
    // Makes the general pasteboard keep its items in `file` (or in memory with nothing).
    static void configureGeneral(std::optional<std::filesystem::path> file);
    // The file the application keeps its pasteboard in: "pasteboard.plist" in the configuration folder.
    static std::filesystem::path defaultFile();

    explicit Pasteboard(std::optional<std::filesystem::path> file = std::nullopt);

    std::vector<Item> items() const;
    // Replaces every item; false when the file could not be written (the items are kept in memory all the same).
    bool setItems(std::vector<Item> items);
    std::size_t numberOfItems() const { return items().size(); }
    // The data of the first item that has the type.
    std::optional<base::Data> dataForType(const std::string& type) const;

    // Plain text, which a window system's clipboard can share.
    std::optional<std::string> string() const;
    bool setString(const std::string& text);

    // Called after every change of the items (a backend mirrors the text to the system clipboard with it).
    void setChangeObserver(std::function<void(const Pasteboard&)> observer) { _observer = std::move(observer); }

private:
    void load() const;

    std::optional<std::filesystem::path> _file;
    mutable std::vector<Item> _items;
    mutable bool _loaded = false;
    std::function<void(const Pasteboard&)> _observer;
};

}  // namespace ui
