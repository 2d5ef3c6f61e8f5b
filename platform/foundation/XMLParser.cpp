/*
 * Turns a size-bounded block of XML into delegate calls through libxml2's push parser. The C
 * callbacks receive a ParseState as their user pointer and hand on names, attributes and text
 * while the parse runs, so the delegate may already have seen events when a later fault makes the
 * result false. A DTD ends the parse from inside a callback, which leaves its reason in the state
 * for parse to report once libxml2 returns.
 */
#include "platform/foundation/XMLParser.h"

#include <libxml/parser.h>

#include <memory>

#include "platform/foundation/UniqueHandle.h"

namespace base {

namespace {

struct ParseState {
    XMLParserDelegate* delegate;
    // Set only after the parser context exists, because that context is created with a pointer to
    // this state; refuseDTD needs it to stop the parse.
    xmlParserCtxtPtr context = nullptr;
    std::string refusal;
};

std::string text(const xmlChar* value) { return value != nullptr ? reinterpret_cast<const char*>(value) : ""; }

void startElement(void* user, const xmlChar* name, const xmlChar** attributes) {
    auto* state = static_cast<ParseState*>(user);
    std::map<std::string, std::string> pairs;
    // Names and values alternate up to a null name, and the array itself is null when there are no
    // attributes: id, 7, null gives the single pair id=7.
    for (const xmlChar** a = attributes; a != nullptr && a[0] != nullptr; a += 2) pairs[text(a[0])] = text(a[1]);
    state->delegate->didStartElement(text(name), pairs);
}

void endElement(void* user, const xmlChar* name) {
    static_cast<ParseState*>(user)->delegate->didEndElement(text(name));
}

// The characters carry no terminating null, so the length decides; one run of text may arrive in
// several calls.
void characters(void* user, const xmlChar* chars, int length) {
    static_cast<ParseState*>(user)->delegate->foundCharacters(
        std::string(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length)));
}

void refuseDTD(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* state = static_cast<ParseState*>(user);
    state->refusal = "the document declares a DTD, which is not read";
    xmlStopParser(state->context);
}

// libxml2 reports warnings and errors through these; the reason comes from the context once parsing ends.
void quiet(void*, const char*, ...) {}

}  // namespace

bool XMLParser::parse(std::span<const std::uint8_t> bytes, XMLParserDelegate& delegate, std::string* error,
                      std::size_t maxBytes) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.size() > maxBytes) return fail("the document is larger than allowed");
    // xmlParseChunk takes its length as an int, so this bound must hold even when the caller
    // passes a larger maxBytes.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return fail("the document is larger than allowed");

    xmlSAXHandler handler{};
    handler.startElement = startElement;
    handler.endElement = endElement;
    handler.characters = characters;
    handler.cdataBlock = characters;
    handler.internalSubset = refuseDTD;
    handler.externalSubset = refuseDTD;
    handler.warning = quiet;
    handler.error = quiet;

    ParseState state{&delegate, nullptr, {}};
    const base::UniqueHandle<xmlParserCtxt, xmlFreeParserCtxt> context(
        xmlCreatePushParserCtxt(&handler, &state, nullptr, 0, nullptr));
    if (!context) return fail("could not start reading XML");
    state.context = context.get();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseChunk(context.get(), reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 1);
    // Tested before wellFormed, so that a stopped parse reports the DTD and not whatever libxml2
    // recorded.
    if (!state.refusal.empty()) return fail(state.refusal);
    if (!context->wellFormed) {
        const xmlError* last = xmlCtxtGetLastError(context.get());
        std::string why =
            last != nullptr && last->message != nullptr ? last->message : "the document is not well formed";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        return fail(why);
    }
    return true;
}

}  // namespace base
