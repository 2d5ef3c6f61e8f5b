/*
 * Fills a format record from a dictionary, field by field and without failing on missing entries,
 * or from a bare type code, and renders a record as one line of text.
 */
#include "export/format/ZNExportFormat.h"

#include <cstdio>

namespace skemo {

ZNExportFormat::ZNExportFormat(const base::Dictionary* dictionary) {
    if (dictionary == nullptr) return;
    auto entry = [dictionary](std::string_view key) -> const base::Value& {
        const auto found = dictionary->find(key);
        return found != dictionary->end() ? found->second : base::Value::nil();
    };
    // A value that is not a string is passed over like an absent one, so the field stays empty.
    if (const std::string* text = entry("description").asString()) _descriptionText = *text;
    if (const std::string* text = entry("extension").asString()) _extension = *text;
    if (const std::string* text = entry("mimeType").asString()) _mimeType = *text;
    // Without an entry the type stays 0, which is no format's code.
    if (const base::Value& type = entry("type"); !type.isNil()) _type = static_cast<std::uint32_t>(type.integerValue());
}

std::shared_ptr<ZNExportFormat> ZNExportFormat::formatWithType(std::uint32_t type) {
    auto format = std::make_shared<ZNExportFormat>();
    format->setType(type);
    return format;
}

std::shared_ptr<ZNExportFormat> ZNExportFormat::formatWithDictionary(const base::Dictionary* dictionary) {
    return std::make_shared<ZNExportFormat>(dictionary);
}

std::string ZNExportFormat::description() const {
    // The fixed buffer takes only the short leading part, and snprintf cuts it if need be; the
    // texts of free length are appended as strings.
    char head[96];
    std::snprintf(head, sizeof head, "<%s: %p> Type: %u, extension: ", className().c_str(),
                  static_cast<const void*>(this), static_cast<unsigned>(_type));
    return head + _extension + ", description: " + _descriptionText;
}

}  // namespace skemo
