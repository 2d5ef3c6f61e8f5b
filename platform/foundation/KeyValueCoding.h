#pragma once

#include <string_view>

#include "platform/foundation/Value.h"

namespace base {

// Anything whose properties can be read by name. An unknown key reads as nil; items are built from any such
// source by reading a fixed list of keys, whether it is another item, a recogniser result or a dictionary.
class KeyValueSource {
public:
    virtual ~KeyValueSource() = default;
    virtual Value valueForKey(std::string_view key) const = 0;
};

// Anything whose properties can be written by name. An unknown key is ignored.
class KeyValueWriter {
public:
    virtual ~KeyValueWriter() = default;
    virtual void setValueForKey(const Value& value, std::string_view key) = 0;
};

// A dictionary seen as a key-value source.
class DictionarySource : public KeyValueSource {
public:
    explicit DictionarySource(const Dictionary& dictionary) : _dictionary(dictionary) {}
    Value valueForKey(std::string_view key) const override {
        auto it = _dictionary.find(key);
        return it != _dictionary.end() ? it->second : Value();
    }

private:
    const Dictionary& _dictionary;
};

}  // namespace base
