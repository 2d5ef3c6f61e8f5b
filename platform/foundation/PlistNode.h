#pragma once

// Internal to the foundation library: the owning handle for libplist trees and the few conversions that the
// property-list reader, the keyed archiver and the file-wrapper container share. Nothing outside
// platform/foundation includes this header, so libplist stays a private dependency.

#include <plist/plist.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/UniqueHandle.h"
#include "platform/foundation/Value.h"

namespace base::plist {

using Node = UniqueHandle<void, plist_free>;

// Containers nested deeper than this are refused, on reading and on writing, so that hostile input cannot
// exhaust the stack of libplist's XML reader or of the conversions.
constexpr int maximumDepth = 512;

// Parses an XML list into a tree; a null node (and one log line naming `what`) on any failure. Binary lists are
// never given to libplist: BinaryPlistReader reads them.
Node parseXml(std::span<const std::uint8_t> bytes, const char* what);
// Serializes a tree; nothing when libplist produced no output.
std::optional<Data> serialize(plist_t node, bool binary);

// A string node's text, or nothing when the node is not a string.
std::optional<std::string> stringOf(plist_t node);
// libplist holds integers as 64-bit patterns; property lists mean them as signed.
std::int64_t integerOf(plist_t node);
// The bool, integer or real of a number node, keeping its type; nothing for any other node.
std::optional<Value> numberOf(plist_t node);

// Dates in libplist are whole seconds and microseconds since the reference date in 32-bit fields.
bool dateToParts(Date date, std::int32_t& seconds, std::int32_t& microseconds);
Date dateFromParts(std::int32_t seconds, std::int32_t microseconds);

// Whether a string can be stored and read back unchanged. Strings travel through libplist as C strings, so text
// with a NUL in it would be cut short; and the binary writer re-encodes non-ASCII text from UTF-8, so bytes that
// are not UTF-8 would come back altered or make the whole list unreadable.
bool storableText(std::string_view text);

}  // namespace base::plist
