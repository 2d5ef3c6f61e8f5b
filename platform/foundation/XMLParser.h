#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>

namespace base {

// What an event-driven XML reader reports, in document order.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(const std::string& name, const std::map<std::string, std::string>& attributes) = 0;
    virtual void didEndElement(const std::string& name) = 0;
    virtual void foundCharacters(const std::string& text) = 0;
};

// Reads XML from outside with libxml2's event interface, made safe for documents nobody vouches for: nothing is
// fetched from the network, no DTD is loaded or read (a document that declares one is refused, which also stops
// entity expansion such as "billion laughs" and external entities), and the input is bounded in size. Namespaces
// are not processed: names arrive as written, prefixes included.
class XMLParser {
public:
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;

    // Reports the document's events to the delegate. False, with the reason, when the document is too large,
    // declares a DTD or is not well formed; what was reported before the fault stays reported.
    static bool parse(std::span<const std::uint8_t> bytes, XMLParserDelegate& delegate, std::string* error = nullptr,
                      std::size_t maxBytes = kDefaultMaxBytes);
};

}  // namespace base
