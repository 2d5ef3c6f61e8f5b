// The collection of documents on disk: package paths, listing, names of new documents and of copies, duplicate,
// rename and delete.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>

#include "model/document/PartialPackage.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"

namespace skemo {

using base::Files;

namespace {

// Under the documents directory a document "Plan" has its package at .data/Plan.smp, its exchange
// file at Plan.smdz and, in the oldest layout, its store at data_files/Plan.smd.
constexpr const char* kDataFolder = ".data";
constexpr const char* kPackageExtension = "smp";
constexpr const char* kExchangeExtension = "smdz";
constexpr const char* kLegacyFolder = "data_files";
// A file name holds at most 255 bytes; the longest name made from an ID is the exchange file "ID.smdz".
constexpr std::size_t kMaxIDLength = 250;

std::string dataFolder() { return Files::join(SMDocument::documentsDirectory(), kDataFolder); }

// The integer at the start of a text in the manner of a number reading: blanks, a sign, digits; 0 without digits.
// Values beyond the integer range saturate.
long long leadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before the multiplication, because signed overflow is undefined: the value may
        // grow only while value * 10 + digit still fits.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Gives a text such as 2024-03-01_10-15-00, in local time and without characters that isValidID
// refuses.
std::string formatLocalTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &local);
    return buf;
}

// The stores of the oldest layouts are plain files, which carry no creation record: their modification time is
// the best date there is.
std::optional<base::Date> fileDate(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return Files::creationDate(path);
    return base::Date::fromUnixTime(static_cast<double>(info.st_mtim.tv_sec) +
                                    static_cast<double>(info.st_mtim.tv_nsec) * 1e-9);
}

}  // namespace

// An ID becomes part of a path, so a slash would lead into another folder and a null byte would
// cut the path short in system calls. The length leaves room for the five bytes of ".smdz": 250 +
// 5 = 255.
bool SMDocument::isValidID(const std::string& ID) {
    if (ID.empty() || ID == "." || ID == ".." || ID.size() > kMaxIDLength) return false;
    return ID.find('/') == std::string::npos && ID.find('\0') == std::string::npos;
}

std::string SMDocument::documentsDirectory() { return base::documentsDirectory(); }

// Only computes a path; nothing is looked up on disk, so a result does not mean that the file
// exists. An invalid ID or an unknown file type gives nothing.
std::optional<std::string> SMDocument::filePathForID(const std::string& ID, int fileType) {
    if (!isValidID(ID)) return std::nullopt;
    const std::string package = Files::join(dataFolder(), ID + "." + kPackageExtension);
    switch (fileType) {
        case DocumentFileTypePackage:
            return package;
        case DocumentFileTypeExchange:
            return Files::join(documentsDirectory(), ID + "." + kExchangeExtension);
        case DocumentFileTypeStore:
            return Files::join(package, "data.smd");
        case DocumentFileTypeThumbnail:
            return Files::join(package, "icon.png");
        case DocumentFileTypeBackground:
            return Files::join(package, "background.png");
        default:
            return std::nullopt;
    }
}

// The result is not checked against isValidID; a caller with a path from outside has to do that
// itself.
std::optional<std::string> SMDocument::getIDFromFilepath(const std::string& path) {
    std::string ID = Files::deletingPathExtension(Files::lastPathComponent(path));
    if (ID.empty()) return std::nullopt;
    return ID;
}

// The ID goes into the path unchecked. doesIDExists and dateForID validate it first, and
// dateForTag passes a plain number.
std::string SMDocument::legacyStorePathForID(const std::string& ID) {
    return Files::join(Files::join(documentsDirectory(), kLegacyFolder), ID + ".smd");
}

// Succeeds at once for a package that is already there and leaves its creation date alone, so
// saving into a document does not move it in the list.
bool SMDocument::createFilePackageForID(const std::string& ID) {
    auto package = filePathForID(ID, DocumentFileTypePackage);
    if (!package) return false;
    if (!Files::isFolder(dataFolder()) && !Files::createFolder(dataFolder())) return false;
    if (Files::isFolder(*package)) return true;
    // A failure to make the folder is answered here rather than left to surprise the next write into it.
    if (Files::exists(*package)) {
        base::log("Error: %s is in the way of a document package", package->c_str());
        return false;
    }
    if (!Files::createFolder(*package)) return false;
    // This date is what listByDateAscending sorts by and what dateForID reports for a document
    // without a legacy store.
    Files::setCreationDate(*package, base::Date::now());
    return true;
}

// The kind of data has to fit the file type: an image or ready bytes for the two pictures, the
// path of a file to copy for the store. Any other pairing is refused.
bool SMDocument::saveFileToPackageWithID(const std::string& ID, int fileType, const PackageFileData& data) {
    if (!isValidID(ID) || fileType == 0 || !createFilePackageForID(ID)) return false;
    auto target = filePathForID(ID, fileType);
    if (!target) return false;
    switch (fileType) {
        case DocumentFileTypeThumbnail:
        case DocumentFileTypeBackground: {
            if (auto image = std::get_if<std::shared_ptr<gfx::Image>>(&data)) {
                if (!*image) return false;
                auto png = (*image)->pngData();
                return png && Files::writeAtomically(*target, *png);
            }
            if (auto bytes = std::get_if<base::Data>(&data)) return Files::writeAtomically(*target, *bytes);
            return false;
        }
        case DocumentFileTypeStore: {
            auto source = std::get_if<std::string>(&data);
            if (source == nullptr) return false;
            // When source and target are the same file nothing is copied, since clearing the
            // target below would delete the source itself.
            if (!Files::exists(*source) || *source == *target) return *source == *target;
            if (Files::exists(*target) && !Files::remove(*target)) return false;
            return Files::copy(*source, *target);
        }
        default:
            return false;
    }
}

// Gives nothing both when the folder cannot be read and when it holds no package, so a caller
// cannot tell the two apart. Legacy stores are not listed.
std::optional<std::vector<std::string>> SMDocument::existingIDs() {
    auto names = Files::contentsOfFolder(dataFolder());
    if (!names) return std::nullopt;
    std::vector<std::string> IDs;
    for (const auto& name : *names) {
        if (Files::pathExtension(name) != kPackageExtension) continue;
        std::string ID = Files::deletingPathExtension(name);
        if (!ID.empty()) IDs.push_back(std::move(ID));
    }
    if (IDs.empty()) return std::nullopt;
    return IDs;
}

base::Array SMDocument::listByDateAscending(bool ascending) {
    struct Entry {
        base::Date date;
        std::string ID;
    };
    std::vector<Entry> entries;
    for (const auto& ID : existingIDs().value_or(std::vector<std::string>{})) {
        auto package = filePathForID(ID, DocumentFileTypePackage);
        if (!package) continue;
        // A package without a readable creation date stays in the list, with a default date.
        entries.push_back({Files::creationDate(*package).value_or(base::Date{}), ID});
    }
    // Equal dates keep name order, so the list is the same on every run.
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        // Descending order swaps the operands rather than negating the result: a comparison must
        // be false for equal dates, or the sort's behaviour is undefined.
        return ascending ? a.date < b.date : b.date < a.date;
    });
    base::Array list;
    for (const auto& e : entries) {
        base::Dictionary entry;
        entry.emplace("date", e.date);
        // The tag is the number that the ID starts with, so IDs that start with a letter all get
        // 0.
        entry.emplace("tag", leadingInteger(e.ID));
        entry.emplace("ID", e.ID);
        list.emplace_back(std::move(entry));
    }
    return list;
}

// A legacy store counts as well as a package, so a new name cannot collide with a document of the
// oldest layout. Anything at the package path makes the ID taken, even a plain file.
bool SMDocument::doesIDExists(const std::string& ID) {
    if (!isValidID(ID)) return false;
    if (Files::exists(legacyStorePathForID(ID))) return true;
    auto package = filePathForID(ID, DocumentFileTypePackage);
    return package && Files::exists(*package);
}

// Names have a resolution of one second, so when the current one is taken the following seconds
// are tried, up to 51 ahead. If all 52 names are taken there is no result.
std::optional<std::string> SMDocument::generateID() {
    const std::time_t now = std::time(nullptr);
    for (int k = 0; k <= 51; ++k) {
        std::string ID = "Document_" + formatLocalTime(now + k);
        if (!doesIDExists(ID)) return ID;
    }
    return std::nullopt;
}

// Finds the first free numbered name beside the given path: "Plan.smp" becomes "Plan-1.smp", and
// "Plan-3.smp" becomes "Plan-4.smp" when Plan-3 is taken and Plan-4 is free. Only the names of
// existing packages are compared, whatever folder the path is in, and nothing is created or
// reserved.
std::optional<std::string> SMDocument::filepathForCopyOfFilepath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const std::string folder = Files::deletingLastPathComponent(path);
    const std::string extension = Files::pathExtension(path);
    std::string base = Files::deletingPathExtension(Files::lastPathComponent(path));

    // A name ending in a dash and digits counts on from that number; any other name starts at 1.
    long long number = 1;
    const std::size_t dash = base.find_last_of('-');
    if (dash != std::string::npos && dash + 1 < base.size() &&
        std::all_of(base.begin() + static_cast<std::ptrdiff_t>(dash) + 1, base.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
        // A number too long for the integer range saturates at LLONG_MAX, which the loop below
        // handles.
        number = leadingInteger(base.substr(dash + 1));
        base.erase(dash);
    }
    // Kept apart because base may have lost its number above, and the fallback needs the full
    // name.
    const std::string whole = Files::deletingPathExtension(Files::lastPathComponent(path));
    const auto taken = existingIDs().value_or(std::vector<std::string>{});
    std::string name;
    for (;;) {
        name = base + "-" + std::to_string(number);
        // The name's own number is tried first, so a path whose name is still free comes back with
        // that number.
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) break;
        // A number at the end of the integer range cannot count on; the whole name is numbered from 1 instead.
        if (number == LLONG_MAX) {
            base = whole;
            number = 1;
        } else {
            ++number;
        }
    }
    std::string file = extension.empty() ? name : name + "." + extension;
    return folder.empty() ? file : Files::join(folder, file);
}

// Copies the package as it is on disk; changes that have not been written there are not in the
// copy. The source path serves only to find the next free name, from which the new ID is taken.
std::optional<std::string> SMDocument::duplicate() const {
    auto source = filePathForID(_ID, DocumentFileTypePackage);
    if (!source || !Files::isFolder(*source)) return std::nullopt;
    auto target = filepathForCopyOfFilepath(*source);
    auto ID = target ? getIDFromFilepath(*target) : std::nullopt;
    if (!ID) return std::nullopt;
    // The copy is made under a hidden name and takes its own only when it is complete.
    PartialPackage::removeAbandoned();
    auto copy = PartialPackage::reserve();
    if (!copy || !Files::copy(*source, copy->path()) || !copy->place(*ID, false)) return std::nullopt;
    return ID;
}

bool SMDocument::renameDocumentWithID(const std::string& oldID, const std::string& newID) {
    if (!isValidID(oldID) || !isValidID(newID)) return false;
    // The same name is a success without touching the disk, even for the open document.
    if (oldID == newID) return true;
    // The open document is refused: moving its package here would leave the document object with
    // the old ID, and so with paths that no longer lead to its files.
    if (auto open = currentDocument(); open && open->ID() == oldID) return false;
    if (doesIDExists(newID)) return false;
    auto from = filePathForID(oldID, DocumentFileTypePackage);
    auto to = filePathForID(newID, DocumentFileTypePackage);
    return from && to && Files::move(*from, *to);
}

bool SMDocument::deleteDocumentWithID(const std::string& ID) {
    if (!isValidID(ID)) return false;
    // The open document deletes its own store, so that the package is not removed from under it.
    if (auto open = currentDocument(); open && open->ID() == ID) {
        open->deleteStore();
        return true;
    }
    auto package = filePathForID(ID, DocumentFileTypePackage);
    // A package that is already gone counts as deleted, so a repeated call succeeds.
    if (!package || !Files::exists(*package)) return true;
    return Files::remove(*package);
}

// A legacy store takes precedence over a package of the same ID and is dated by fileDate; a
// package is dated by its creation record.
std::optional<base::Date> SMDocument::dateForID(const std::string& ID) {
    if (!isValidID(ID)) return std::nullopt;
    const std::string legacy = legacyStorePathForID(ID);
    if (Files::exists(legacy)) return fileDate(legacy);
    auto package = filePathForID(ID, DocumentFileTypePackage);
    return package ? Files::creationDate(*package) : std::nullopt;
}

// Both the flag and the version have to match. The version text also names the resource folder and
// is written by installTemplates, so the places must change together.
bool SMDocument::templatesNeedInstalling() {
    auto& defaults = base::UserDefaults::standardUserDefaults();
    return !(defaults.boolForKey("templates") && defaults.stringForKey("templatesForVersion") == "2.1");
}

void SMDocument::installTemplates() {
    const std::string folder = Files::join(base::resourceDirectory(), "2.1");
    std::vector<std::string> stores;
    for (const auto& name : Files::contentsOfFolder(folder).value_or(std::vector<std::string>{})) {
        if (Files::pathExtension(name) == "smd") stores.push_back(name);
    }
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // Names are compared in lower case, so capitals do not sort ahead of small letters.
    std::sort(stores.begin(), stores.end(),
              [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    // The first template in name order is installed last, so it is the newest of them.
    for (auto it = stores.rbegin(); it != stores.rend(); ++it) {
        const std::string ID = Files::deletingPathExtension(*it);
        // This stamps a new package with the current time, which is how the order of installation
        // becomes the order by date. It also proves the ID valid, so the optional paths below can
        // be used unchecked.
        if (!createFilePackageForID(ID)) continue;
        const auto store = filePathForID(ID, DocumentFileTypeStore);
        const auto thumbnail = filePathForID(ID, DocumentFileTypeThumbnail);
        // A store that is already in the package is kept, so installing again does not overwrite
        // what the user changed in a template.
        if (!Files::exists(*store)) Files::copy(Files::join(folder, *it), *store);
        const std::string picture = Files::join(folder, ID + ".png");
        if (!Files::exists(*thumbnail) && Files::exists(picture)) Files::copy(picture, *thumbnail);
    }
    // Recorded after the loop, so an installation that is interrupted runs again next time.
    auto& defaults = base::UserDefaults::standardUserDefaults();
    defaults.setBool(true, "templates");
    defaults.setString("2.1", "templatesForVersion");
    defaults.synchronize();
}

// The oldest stores are named by number alone: tag 7 is looked up as data_files/7.smd. Packages
// are not considered, and a missing store gives no date.
std::optional<base::Date> SMDocument::dateForTag(int tag) {
    return fileDate(legacyStorePathForID(std::to_string(tag)));
}

}  // namespace skemo
