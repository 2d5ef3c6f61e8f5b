/*
 * Turns an XML list of news into dictionaries in two stages. The constructors hand the document to
 * the parser, which calls back into the delegate methods; these gather text per field while inside
 * an item and append one story of raw text at the item's end. getProcessedData then cleans the
 * fields, reads the dates and drops the items that fail its checks. The stories are left as read,
 * so processing can be repeated.
 */
#include "help/ZNNewsFeedXML.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"

namespace skemo {

namespace {

// The list's element that fills each key of a story.
constexpr std::pair<const char*, const char*> kFields[] = {
    {"title", "title"},   {"link", "link"},           {"description", "summary"}, {"dateFrom", "dateFrom"},
    {"dateTo", "dateTo"}, {"imageName", "imageName"}, {"image", "image"},
};

// An element outside the table gives null, "item" included, and foundCharacters then ignores its
// text.
const char* keyOfElement(const std::string& element) {
    for (const auto& [name, key] : kFields) {
        if (element == name) return key;
    }
    return nullptr;
}

}  // namespace

ZNNewsFeedXML::ZNNewsFeedXML(const std::string& url) {
    const base::URLResponse answer = base::URLConnection::fetch({url, kTimeout, kMaxBytes});
    // A failed fetch returns before parse, so the list stays unreadable and without stories.
    if (!answer.ok()) {
        base::log("Error: the news list could not be fetched: %s",
                  answer.answered() ? ("status " + std::to_string(answer.status)).c_str() : answer.error.c_str());
        return;
    }
    parse(answer.body);
}

ZNNewsFeedXML::ZNNewsFeedXML(std::span<const std::uint8_t> document) { parse(document); }

void ZNNewsFeedXML::parse(std::span<const std::uint8_t> document) {
    std::string error;
    _readable = base::XMLParser::parse(document, *this, &error, kMaxBytes);
    // Items finished before a fault still count; the list as a whole is not taken as the server's answer.
    if (!_readable) base::log("Error: the news list does not read: %s", error.c_str());
}

void ZNNewsFeedXML::didStartElement(const std::string& name, const std::map<std::string, std::string>&) {
    _currentElement = name;
    if (name == "item") {
        _inItem = true;
        _buffers.clear();
        // Each key starts with an empty buffer, so a story holds all seven keys even when the
        // document leaves elements out, and nothing carries over from the item before.
        for (const auto& [element, key] : kFields) _buffers[key];
    }
}

void ZNNewsFeedXML::didEndElement(const std::string& name) {
    if (name != "item" || !_inItem) return;
    base::Dictionary story;
    for (const auto& [key, text] : _buffers) story[key] = base::Value(text);
    _stories.push_back(std::move(story));
    _inItem = false;
}

void ZNNewsFeedXML::foundCharacters(const std::string& text) {
    // The current element stays set after its end, so text between elements lands in the one before it.
    if (!_inItem) return;
    // Text is appended, not assigned: the line breaks that follow a field's end land in the same
    // buffer, and assigning them would wipe out the field. The clean-up functions strip them
    // later.
    if (const char* key = keyOfElement(_currentElement)) _buffers[key] += text;
}

// Line breaks and tabs go first, so spaces hidden behind them count as outer ones: "\n a b \n"
// becomes "a b". No space takes their place, so "a\nb" becomes "ab".
std::string ZNNewsFeedXML::cleanUpString(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\n' && c != '\t' && c != '\r') out.push_back(c);
    }
    const std::size_t first = out.find_first_not_of(' ');
    // With nothing but spaces left there is no first character, and substr would throw on npos.
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string ZNNewsFeedXML::cleanUpStringWithSpaces(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\n' && c != '\t' && c != '\r' && c != ' ') out.push_back(c);
    }
    return out;
}

std::optional<base::Date> ZNNewsFeedXML::dateFromText(const std::string& text) {
    int day = 0, month = 0, year = 0;
    char end = 0;
    // The trailing %c must find nothing, so exactly three conversions mean the text ended after
    // the year. "1.12.20245" also has ten characters, but its last 5 fills %c, the count is four
    // and the text is refused.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%2d.%2d.%4d%c", &day, &month, &year, &end) != 3) {
        return std::nullopt;
    }
    // std::tm counts months from 0 and years from 1900, so "31.12.2024" gives month 11 and year
    // 124. The -1 lets mktime work out whether daylight saving applies on that day.
    std::tm parts{};
    parts.tm_mday = day;
    parts.tm_mon = month - 1;
    parts.tm_year = year - 1900;
    parts.tm_isdst = -1;
    std::tm check = parts;
    const std::time_t seconds = std::mktime(&check);
    // mktime moves a 31st of February on to March; such a date is not a date.
    if (seconds == static_cast<std::time_t>(-1) || check.tm_mday != day || check.tm_mon != month - 1) {
        return std::nullopt;
    }
    return base::Date::fromUnixTime(static_cast<double>(seconds));
}

std::string ZNNewsFeedXML::field(const base::Dictionary& item, const char* key) {
    auto found = item.find(key);
    const std::string* text = found != item.end() ? found->second.asString() : nullptr;
    return text != nullptr ? *text : std::string();
}

bool ZNNewsFeedXML::isPlainPictureName(const std::string& name) {
    // More than four characters are needed, so ".jpg" alone is refused and "a.jpg" passes.
    if (name.size() <= 4 || name.size() > 255 || name.front() == '.') return false;
    // The explicit length of 3 keeps the NUL byte in the set; without it the string would end
    // there and only the two slashes would be looked for.
    if (name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    return name.compare(name.size() - 4, 4, ".jpg") == 0;
}

std::optional<std::vector<base::Dictionary>> ZNNewsFeedXML::getProcessedData() const {
    // No story at all gives nothing, while stories that were all dropped give an empty list;
    // callers can tell the two apart.
    if (_stories.empty()) return std::nullopt;
    std::vector<base::Dictionary> items;
    for (const base::Dictionary& story : _stories) {
        const auto from = dateFromText(cleanUpString(field(story, "dateFrom")));
        const auto to = dateFromText(cleanUpString(field(story, "dateTo")));
        // The checks below look at the cleaned text, which is also what gets stored. Inner spaces
        // go too, so "a b.jpg" is kept as "ab.jpg".
        const std::string imageName = cleanUpStringWithSpaces(field(story, "imageName"));
        const std::string image = cleanUpString(field(story, "image"));
        const std::string link = cleanUpString(field(story, "link"));
        if (!from || !to) {
            base::log("News item dropped: its dates do not read as dd.MM.yyyy");
            continue;
        }
        if (!isPlainPictureName(imageName)) {
            base::log("News item dropped: its picture name is not a plain .jpg file name");
            continue;
        }
        if (!base::URLConnection::isWebAddress(image) || !base::URLConnection::isWebAddress(link)) {
            base::log("News item dropped: its picture or link is not an http or https address");
            continue;
        }
        base::Dictionary item;
        item["title"] = base::Value(cleanUpString(field(story, "title")));
        item["link"] = base::Value(link);
        item["summary"] = base::Value(cleanUpString(field(story, "summary")));
        item["dateFrom"] = base::Value(*from);
        item["dateTo"] = base::Value(*to);
        item["imageName"] = base::Value(imageName);
        item["image"] = base::Value(image);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace skemo
