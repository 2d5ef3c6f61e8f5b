#pragma once

#include <string>

namespace store {

// Hands a failure's description to a caller that asked for it and answers false, so that a check reads
// `return fail(error, "...")`. Used inside the persistence library only.
inline bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace store
