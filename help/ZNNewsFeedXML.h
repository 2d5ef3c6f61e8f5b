#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParser.h"

namespace skemo {

// Reads the maker's list of news items: an XML document of "item" elements, each with "title", "link",
// "description", "dateFrom", "dateTo", "imageName" and "image". The document comes from outside, so the reader
// refuses DTDs and large documents (base::XMLParser), and the processing drops every item it could not use
// safely: dates that do not read as "dd.MM.yyyy", a picture name that is not a plain "NAME.jpg", and picture or
// link addresses that are not http or https.
class ZNNewsFeedXML : private base::XMLParserDelegate {
public:
    static constexpr double kTimeout = 30.0;
    static constexpr std::size_t kMaxBytes = 1u << 20;

    // Fetches the list at the address at once (blocking) and reads it.
    explicit ZNNewsFeedXML(const std::string& url);
    // Reads a list already in memory.
    explicit ZNNewsFeedXML(std::span<const std::uint8_t> document);

    // Whether the server answered with a document that read to its end. A list that is not readable must not
    // replace what is cached.
    bool readable() const { return _readable; }
    // The stories as read, every field as its text.
    const std::vector<base::Dictionary>& stories() const { return _stories; }
    // The items with dates read and fields cleaned; nothing when no item was read.
    std::optional<std::vector<base::Dictionary>> getProcessedData() const;

    // Every line feed and tab removed, and the text trimmed of spaces at its ends.
    static std::string cleanUpString(const std::string& text);
    // Every line feed, tab and space removed.
    static std::string cleanUpStringWithSpaces(const std::string& text);
    // The start of that day, local time, for "dd.MM.yyyy"; nothing for any other text.
    static std::optional<base::Date> dateFromText(const std::string& text);
    // The text of an item's key; empty when the key is missing or holds no text.
    static std::string field(const base::Dictionary& item, const char* key);
    // A picture name the cache may hold: a plain file name ending in ".jpg", no folder, not hidden.
    static bool isPlainPictureName(const std::string& name);

private:
    void parse(std::span<const std::uint8_t> document);
    void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(const std::string& text) override;

    std::vector<base::Dictionary> _stories;
    std::string _currentElement;
    std::map<std::string, std::string> _buffers;
    bool _inItem = false;
    bool _readable = false;
};

}  // namespace skemo
