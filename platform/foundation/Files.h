#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace base {

// The file manager: path strings, queries and the few file operations the program performs. Every operation that
// can fail answers false or nothing and writes one log line naming the path and the reason; none of them throws.
class Files {
public:
    // The name of the hidden file inside a package folder that records when the package was made. Linux keeps no
    // usable birth time, and copies and moves would lose it anyway, so the date travels inside the folder. Whoever
    // writes a package's contents elsewhere (an exchange file) leaves this entry out.
    static constexpr std::string_view creationRecordName = ".created";

    // "a/b/c.txt" → "c.txt"; trailing slashes are ignored ("a/b/" → "b"); "/" → "/".
    static std::string lastPathComponent(std::string_view path);
    // "c.tar.gz" → "gz"; "" when the last component has no dot or only a leading one (".created").
    static std::string pathExtension(std::string_view path);
    // "a/b.smp" → "a/b"; the path itself when it has no extension.
    static std::string deletingPathExtension(std::string_view path);
    // "a/b/c" → "a/b"; "c" → ""; "/c" → "/".
    static std::string deletingLastPathComponent(std::string_view path);
    // Joins with exactly one slash between the parts; an empty part is skipped.
    static std::string join(std::string_view folder, std::string_view name);

    // Both follow symbolic links: a link to a folder is a folder.
    static bool exists(const std::string& path);
    static bool isFolder(const std::string& path);
    // A regular file itself, not a symbolic link to one.
    static bool isRegularFile(const std::string& path);

    // Makes the folder and any missing folders above it; true when it is there afterwards.
    static bool createFolder(const std::string& path);
    // The names in a folder (no "." or ".."), sorted, hidden ones included.
    static std::optional<std::vector<std::string>> contentsOfFolder(const std::string& path);

    // Copies a file or a whole folder to a path that must not exist yet. Symbolic links are copied as links, never
    // followed, so a copy cannot pull in files from outside the source. A half-made copy is removed.
    static bool copy(const std::string& from, const std::string& to);
    // Moves to a path that must not exist yet. Across file systems the move becomes a copy followed by removal of
    // the source; the source is removed only once the copy is complete.
    static bool move(const std::string& from, const std::string& to);
    // Removes a file or a folder with everything in it. Removing what is not there fails.
    static bool remove(const std::string& path);

    // Writes the bytes to a temporary file in the same folder, flushes it to the disk and renames it over the path,
    // so a reader sees either the old contents or the new, never a part. On failure the old file is untouched.
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
    static bool writeAtomically(const std::string& path, std::string_view text);
    // Writes a new file, which must not exist yet, without flushing it: for a folder being built whole, which
    // flushToDisk then makes durable at once.
    static bool writeNewFile(const std::string& path, std::span<const std::uint8_t> bytes);
    // Makes everything written so far on the file system that holds the path durable, in one sync. A folder of
    // many new files costs one sync this way rather than one (or two) per file.
    static bool flushToDisk(const std::string& path);
    // Puts the folder `replacement` in the place of `folder` in one step and removes the old folder. When `folder`
    // does not exist yet the replacement is simply moved there. Both must be on the same file system.
    static bool replaceFolder(const std::string& folder, const std::string& replacement);
    // Reads a whole regular file of at most maxBytes bytes; a larger file is refused rather than read in part.
    static std::optional<Data> readFile(const std::string& path, std::size_t maxBytes);

    // Writes the creation record of a package folder. Unless `flush` is false (the caller flushes the whole folder
    // itself), the record is on the disk when this returns.
    static bool setCreationDate(const std::string& folder, Date date, bool flush = true);
    // The date in the folder's creation record, or the folder's modification time when it has no readable record;
    // nothing when the folder is not there.
    static std::optional<Date> creationDate(const std::string& folder);
};

}  // namespace base
