// skemo-tool docs: the document collection from the command line.

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/MainObject.h"
#include "model/document/DocumentNames.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/ValueJson.h"

namespace skemo::tool {

// A const at namespace scope is private to its file by default; this extern declaration gives it
// the external linkage that the command table needs to link against it.
extern const std::string_view docsHelp;
const std::string_view docsHelp =
    R"help(The document collection: the same documents the editor shows, in the documents folder.

Options:
  --documents DIR  the documents folder; it must exist (default: $SKEMO_DOCUMENTS, else
                   ~/.local/share/skemo/Documents, made when first needed)

Subcommands (each prints the IDs it made or touched, one a line):
  list              every document as "ID<tab>creation date (UTC)", oldest first; nothing for a new collection
  create [NAME]     a new empty document, named NAME or "Document_<local date and time>"
  duplicate ID      a copy named "ID-1" (or the next free number), dated now
  rename ID NAME    renames the document; its creation date stays
  delete ID         deletes the document and its package
  export ID [--audio] [--force]
                    writes the exchange file DIR/ID.smdz; --force replaces an existing one, --audio takes the
                    items' audio notes along; prints the file's path
  import FILE       takes an exchange file in as a new document under the file's name (or the next copy
                    name when that is taken), dated now; FILE itself is left as it is
  download FILE     takes in a file handed over from outside, as the editor does with incoming files:
                    FILE.smd (a store) and FILE.smp (a package) are MOVED into the collection, so FILE is
                    gone afterwards; FILE.smdz (an exchange file) is imported and then DELETED
  templates         installs the template documents that are not in the collection yet and prints the IDs
                    it installed, oldest first like list (nothing when all are there already)
  dump ID           every stored object of the document as JSON, by entity and ID: attributes as stored,
                    dates in ISO 8601 UTC, data as {"data": hex}, colours as "{r, g, b, a}", points as
                    [x, y], styles as {"object": "ZNStyle", "contents": {...}}

Names given to create and rename are refused, with the reason, when they are taken, empty, longer than 250
bytes, not UTF-8, or hold a control character (newline, tab, ...) or one of & * ^ % # @ | / < > ± § = } { . , ; ?
)help";

namespace {

// Must equal the name in the command table, because reportUsageError finds the usage line by it.
constexpr std::string_view kName = "docs";

// Every stored object of the document with its entity and attributes, in an order that depends only on the
// contents: by entity, then by ID where the entity has one, then by the rest of the text.
nlohmann::json dump(SMDocument& document) {
    std::vector<nlohmann::json> objects;
    for (const auto& entity : SMDocument::managedObjectModel()->entities()) {
        // Only entities without a parent are queried. The name and attributes written below come
        // from each object's own entity, so an object of a derived entity appears under its own
        // name and with its own attributes.
        if (entity->parent() != nullptr) continue;
        // A query that answers null counts as no objects. value_or gives a vector by value, which
        // the loop keeps alive until it ends.
        for (const auto& object : document.selectModelsWithTypeName(entity->name())
                                      .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{})) {
            nlohmann::json attributes = nlohmann::json::object();
            for (const auto& attribute : object->entity()->attributes()) {
                // The JSON object keeps its keys sorted, so the order of attributes in the model
                // does not show in the output.
                attributes[attribute.name] = toJson(object->valueForKey(attribute.name));
            }
            objects.push_back({{"entity", object->entity()->name()}, {"attributes", attributes}});
        }
    }
    // The order of the query results is not relied on; sorting by content is what makes two dumps
    // of equal contents comparable.
    std::stable_sort(objects.begin(), objects.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const auto key = [](const nlohmann::json& o) {
            // The [] operator on a const JSON object must not be asked for a missing key, hence
            // the contains test first.
            const auto& id = o["attributes"].contains("ID") ? o["attributes"]["ID"] : nlohmann::json();
            // IDs compare as numbers, so 2 comes before 10, where text would put "10" first. A
            // missing or non-numeric ID counts as 0, and objects still equal are ordered by their
            // full text.
            return std::make_tuple(o["entity"].get<std::string>(), id.is_number() ? id.get<double>() : 0.0, o.dump());
        };
        return key(a) < key(b);
    });
    return nlohmann::json{{"ID", document.ID()}, {"objects", objects}};
}

// Where the dump cannot be written as JSON: the first stored text that is not UTF-8, as "entity attribute".
std::string firstBadText(const nlohmann::json& dumped) {
    // Writes each attribute on its own, since the library's exception for the whole document does
    // not say which object held the text; the first one that throws is the answer. An entity
    // "Shape" with ID 7 and a bad "label" gives "Shape label (ID 7)".
    for (const auto& object : dumped["objects"]) {
        for (const auto& [name, value] : object["attributes"].items()) {
            try {
                (void)value.dump();
            } catch (const nlohmann::json::type_error&) {
                std::string where = object["entity"].get<std::string>() + " " + name;
                if (object["attributes"].contains("ID")) where += " (ID " + object["attributes"]["ID"].dump() + ")";
                return where;
            }
        }
    }
    // Reached when each attribute can be written by itself, which leaves the document's own ID.
    // The words fit the caller's sentence, "the stored text of its name".
    return "its name";
}

// For problems this command finds itself. No library line is added, as an earlier, unrelated one
// could be mistaken for the reason.
int fail(const Invocation& invocation, const std::string& message) {
    reportError(invocation, kName, message);
    return 1;
}

// For a library call that did not succeed: the first line the libraries logged follows as the
// reason. Like fail, it answers 1 so that callers can return it directly.
int failed(const Invocation& invocation, const std::string& what) {
    reportFailure(invocation, kName, what);
    return 1;
}

// One set for all subcommands, since the arguments are split before the subcommand is known;
// runDocs then refuses the two flags outside export.
constexpr OptionSpec kOptions[] = {{"--documents", true}, {"--force", false}, {"--audio", false}};

// The operands each subcommand takes after its name: at least, at most.
struct Subcommand {
    std::string_view name;
    std::size_t least;
    std::size_t most;
};
// The counts leave out the subcommand's own name. runDocs checks them before any branch runs,
// which is why the branches use args[0] and args[1] without a test. A new subcommand needs a row
// here and a branch in runDocs: with a row alone it would fall through to dump, the last case.
constexpr Subcommand kSubcommands[] = {{"list", 0, 0},      {"create", 0, 1}, {"duplicate", 1, 1}, {"rename", 2, 2},
                                       {"delete", 1, 1},    {"export", 1, 1}, {"import", 1, 1},    {"download", 1, 1},
                                       {"templates", 0, 0}, {"dump", 1, 1}};

// Refuses a name for a new or renamed document, saying why; answers whether it was refused.
bool refusedName(const Invocation& invocation, const std::string& name) {
    // The rules for the name itself come first, so the collection is asked only about a name that
    // could be used. The name is echoed through printable because a refused one may hold a
    // newline.
    if (const auto refusal = documentNameRefusal(name)) {
        fail(invocation, "cannot name a document \"" + printable(name) + "\": " + *refusal);
        return true;
    }
    if (SMDocument::doesIDExists(name)) {
        fail(invocation, "cannot name a document \"" + printable(name) + "\": a document of that name exists already");
        return true;
    }
    return false;
}

// A null list counts as an empty collection, so that a first run of templates can compare against
// it.
std::set<std::string> existingIDs() {
    const auto IDs = SMDocument::existingIDs();
    return IDs ? std::set<std::string>(IDs->begin(), IDs->end()) : std::set<std::string>();
}

}  // namespace

// Checks the whole command line before it touches the documents folder, so a usage error, status
// 2, leaves the collection alone. After that each subcommand is one branch that returns 0, or 1
// with the reason on the error stream. Results go to the output stream only after the work
// succeeded, so a script can take each printed line as done.
int runDocs(const Invocation& invocation) {
    Arguments parsed;
    if (auto problem = parseArguments(invocation.args, kOptions, parsed)) {
        return reportUsageError(invocation, kName, *problem);
    }
    if (parsed.operands.empty()) return reportUsageError(invocation, kName, "a subcommand is needed");
    const std::string sub = parsed.operands[0];
    // "rename A B" leaves sub as "rename" and args as A and B, matching the counts in
    // kSubcommands.
    const std::vector<std::string> args(parsed.operands.begin() + 1, parsed.operands.end());
    const Subcommand* known = nullptr;
    for (const Subcommand& candidate : kSubcommands) {
        if (candidate.name == sub) known = &candidate;
    }
    if (known == nullptr) return reportUsageError(invocation, kName, "unknown subcommand " + sub);
    // "rename A" has one argument where at least two are needed and is refused here; "create"
    // passes with none or one.
    if (args.size() < known->least || args.size() > known->most) {
        return reportUsageError(invocation, kName,
                                known->least == known->most && known->least == 0
                                    ? sub + " takes no arguments"
                                    : "wrong number of arguments for " + sub);
    }
    if ((parsed.has("--force") || parsed.has("--audio")) && sub != "export") {
        return reportUsageError(invocation, kName, "--force and --audio belong to export");
    }
    // Has to come before the first SMDocument call, because the folder reaches the model through
    // the environment.
    if (!useDocumentsFolder(invocation, kName, parsed.value("--documents"))) return 1;

    if (sub == "list") {
        // A new collection has no documents yet, which is no error.
        for (const auto& entry : SMDocument::listByDateAscending(true)) {
            invocation.out << entry["ID"].stringValue() << '\t' << isoDate(entry["date"]) << '\n';
        }
        return 0;
    }
    if (sub == "create") {
        // A generated name goes through the same refusal as a given one. Null means that no name
        // could be generated.
        std::optional<std::string> ID = args.empty() ? SMDocument::generateID() : std::optional<std::string>(args[0]);
        if (!ID) return fail(invocation, "no free document name");
        if (refusedName(invocation, *ID)) return 1;
        auto document = SMDocument::documentWithID(*ID);
        // Having the document object is not enough: the ID is printed only when commit succeeded
        // as well.
        if (!document || !document->commit()) return failed(invocation, "could not create " + *ID);
        invocation.out << *ID << '\n';
        return 0;
    }
    if (sub == "duplicate") {
        // Asking first tells a mistyped ID, reported plainly, from an operation that failed,
        // reported with the library's reason. rename, delete, export and dump begin the same way.
        if (!SMDocument::doesIDExists(args[0])) return fail(invocation, "no document named " + printable(args[0]));
        auto copy = SMDocument(args[0]).duplicate();
        if (!copy) return failed(invocation, "could not duplicate " + args[0]);
        invocation.out << *copy << '\n';
        return 0;
    }
    if (sub == "rename") {
        if (!SMDocument::doesIDExists(args[0])) return fail(invocation, "no document named " + printable(args[0]));
        // The old name exists by now, so refusedName would call it taken. Renaming a document to
        // its own name therefore skips the check and is left to renameDocumentWithID.
        if (args[0] != args[1] && refusedName(invocation, args[1])) return 1;
        if (!SMDocument::renameDocumentWithID(args[0], args[1])) {
            return failed(invocation, "could not rename " + args[0] + " to " + args[1]);
        }
        invocation.out << args[1] << '\n';
        return 0;
    }
    if (sub == "delete") {
        if (!SMDocument::doesIDExists(args[0])) return fail(invocation, "no document named " + printable(args[0]));
        if (!SMDocument::deleteDocumentWithID(args[0])) return failed(invocation, "could not delete " + args[0]);
        invocation.out << args[0] << '\n';
        return 0;
    }
    if (sub == "export") {
        if (!SMDocument::doesIDExists(args[0])) return fail(invocation, "no document named " + printable(args[0]));
        const auto file = SMDocument::filePathForID(args[0], DocumentFileTypeExchange);
        const bool force = parsed.has("--force");
        // Tested here so that the message can point to --force; the flag is passed on to the
        // export call below as well.
        if (!force && file && base::Files::exists(*file)) {
            return fail(invocation, *file + " exists already: --force replaces it");
        }
        MainObject& state = MainObject::sharedMainObject();
        // The audio choice is not a parameter of the export but a setting on the shared main
        // object. It is set from the flag in both directions, so without --audio it is off
        // whatever it was before, and then put back. A return added between the two setter calls
        // would leave it changed.
        const bool before = state.exportAudio();
        state.setExportAudio(parsed.has("--audio"));
        const bool done = SMDocument::exportToDiskDocumentWithID(args[0], force);
        state.setExportAudio(before);
        if (!done) return failed(invocation, "could not export " + args[0]);
        invocation.out << *file << '\n';
        return 0;
    }
    if (sub == "import") {
        // The document's ID can differ from the file's name when that name is taken, so the answer
        // is printed and not the argument.
        auto ID = SMDocument::importFromPathGivingID(args[0]);
        if (!ID) return failed(invocation, "could not import " + args[0]);
        invocation.out << *ID << '\n';
        return 0;
    }
    if (sub == "download") {
        // As with import, the ID comes from the model, and a null answer is reported with the
        // library's reason.
        auto ID = SMDocument::download(args[0]);
        if (!ID) return failed(invocation, "could not take in " + args[0]);
        invocation.out << *ID << '\n';
        return 0;
    }
    if (sub == "templates") {
        // Only what this run installed is listed; templates already in the collection are left as they are.
        const std::set<std::string> before = existingIDs();
        // What was installed is found by comparing the collection before and after. If it held
        // Network and now holds Network and Mind Map, only Mind Map is printed. Going through the
        // dated list, not the set, keeps the oldest first.
        SMDocument::installTemplates();
        for (const auto& entry : SMDocument::listByDateAscending(true)) {
            const std::string ID = entry["ID"].stringValue();
            if (!before.contains(ID)) invocation.out << ID << '\n';
        }
        return 0;
    }
    // dump
    if (!SMDocument::doesIDExists(args[0])) return fail(invocation, "no document named " + printable(args[0]));
    // create uses this same call to make a new document, so the existence check above must stay in
    // front of it: without it a mistyped ID could become a new document instead of an error.
    auto document = SMDocument::documentWithID(args[0]);
    if (!document) return failed(invocation, "could not open " + args[0]);
    const nlohmann::json dumped = dump(*document);
    std::string text;
    // The text is built in full before any of it is written, so a throw here leaves the output
    // stream empty. The dumped value stays at hand for firstBadText to search.
    try {
        text = dumped.dump(2);
    } catch (const nlohmann::json::type_error&) {
        return fail(invocation, "cannot show " + args[0] + " as JSON: the stored text of " + firstBadText(dumped) +
                                    " is not UTF-8");
    }
    invocation.out << text << '\n';
    return 0;
}

}  // namespace skemo::tool
