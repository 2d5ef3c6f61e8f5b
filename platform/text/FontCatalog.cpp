/*
 * Gives the public catalogue its answers from the shared FontTable, passing on what the table
 * lists.
 */
#include "platform/text/FontCatalog.h"

#include "platform/text/FontTable.h"

namespace text {

std::vector<std::string> FontCatalog::familyNames() { return FontTable::shared().familyNames(); }

std::vector<FontFace> FontCatalog::facesOfFamily(std::string_view family) {
    return FontTable::shared().facesOfFamily(family);
}

// Uses resolve, so a name that would merely be substituted for drawing yields nothing.
std::optional<FontFace> FontCatalog::faceNamed(std::string_view name) {
    const auto resolved = FontTable::shared().resolve(name);
    if (!resolved) return std::nullopt;
    return resolved->face;
}

}  // namespace text
