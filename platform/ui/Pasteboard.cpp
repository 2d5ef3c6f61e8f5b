/*
 * Holds typed data items in memory and, when given a file, mirrors them to a binary property list.
 * Reads go through load(), which fetches the file once on first use; writes replace the whole
 * list, tell the observer and then save. The general board is a replaceable global, so it should
 * be configured before others take references to it.
 */
#include "platform/ui/Pasteboard.h"

#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace ui {

namespace {

constexpr const char* kTextType = "text/plain";

std::unique_ptr<Pasteboard>& generalBoard() {
    static std::unique_ptr<Pasteboard> board = std::make_unique<Pasteboard>();
    return board;
}

}  // namespace

Pasteboard& Pasteboard::general() { return *generalBoard(); }

void Pasteboard::configureGeneral(std::optional<std::filesystem::path> file) {
    // The old board is destroyed here: references from general() become invalid, and its observer
    // is not carried over.
    generalBoard() = std::make_unique<Pasteboard>(std::move(file));
}

std::filesystem::path Pasteboard::defaultFile() {
    return std::filesystem::path(base::configDirectory()) / "pasteboard.plist";
}

Pasteboard::Pasteboard(std::optional<std::filesystem::path> file) : _file(std::move(file)) {}

void Pasteboard::load() const {
    if (_loaded) return;
    // Set before the file is looked at, so a missing or unreadable one is not tried again on each
    // read.
    _loaded = true;
    _items.clear();
    if (!_file || !std::filesystem::exists(*_file)) return;
    auto value = base::PropertyList::readFile(_file->string());
    const base::Array* list = value ? value->asArray() : nullptr;
    if (!list) {
        base::log("Error: the pasteboard file %s is not readable; it is taken as empty", _file->string().c_str());
        return;
    }
    // Only well-formed items are taken; anything else in the file is left out.
    for (const base::Value& entry : *list) {
        const base::Dictionary* dict = entry.asDictionary();
        if (!dict) continue;
        Item item;
        for (auto& [type, data] : *dict) {
            if (const base::Data* bytes = data.asData()) item[type] = *bytes;
        }
        if (!item.empty()) _items.push_back(std::move(item));
    }
}

std::vector<Pasteboard::Item> Pasteboard::items() const {
    load();
    return _items;
}

bool Pasteboard::setItems(std::vector<Item> items) {
    // Keeps a later load() from replacing the new items with the file's old ones.
    _loaded = true;
    _items = std::move(items);
    // Runs before the save, so the observer hears of the change even if writing fails.
    if (_observer) _observer(*this);
    if (!_file) return true;
    base::Array list;
    for (auto& item : _items) {
        base::Dictionary dict;
        for (auto& [type, data] : item) dict[type] = base::Value(data);
        list.emplace_back(std::move(dict));
    }
    std::error_code ec;
    std::filesystem::create_directories(_file->parent_path(), ec);
    if (!base::PropertyList::writeFile(_file->string(), base::Value(std::move(list)),
                                       base::PropertyListFormat::Binary)) {
        base::log("Error: could not write the pasteboard file %s", _file->string().c_str());
        return false;
    }
    return true;
}

std::optional<base::Data> Pasteboard::dataForType(const std::string& type) const {
    load();
    for (auto& item : _items) {
        auto it = item.find(type);
        if (it != item.end()) return it->second;
    }
    return std::nullopt;
}

std::optional<std::string> Pasteboard::string() const {
    auto data = dataForType(kTextType);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

bool Pasteboard::setString(const std::string& text) {
    // Replaces the whole list with one item holding one type, so other types copied before are
    // gone.
    return setItems({{{kTextType, base::Data(text.begin(), text.end())}}});
}

}  // namespace ui
