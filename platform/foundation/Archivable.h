#pragma once

namespace base {

class KeyedArchiver;

// What an object implements to be written into a keyed archive. The archive records the object's className()
// with it; reading it back goes through the decoding factory registered under that name
// (KeyedUnarchiver::registerClass). Only objects, which derive from base::Object, are archived this way.
class Archivable {
public:
    virtual ~Archivable() = default;
    // Writes the object's state under keys of its own choosing; keys starting with "$" are the archive's.
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

}  // namespace base
