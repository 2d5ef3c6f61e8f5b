// skemo-tool docs: the document collection from the command line.

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "tools/skemo-tool/Command.h"
#include "tools/skemo-tool/ValueJson.h"

namespace skemo::tool {

namespace {

constexpr std::string_view kName = "docs";

// Every stored object of the document with its entity and attributes, in an order that depends only on the
// contents: by entity, then by ID where the entity has one, then by the rest of the text.
nlohmann::json dump(SMDocument& document) {
    std::vector<nlohmann::json> objects;
    for (const auto& entity : SMDocument::managedObjectModel()->entities()) {
        if (entity->parent() != nullptr) continue;
        for (const auto& object : document.selectModelsWithTypeName(entity->name())
                                      .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{})) {
            nlohmann::json attributes = nlohmann::json::object();
            for (const auto& attribute : object->entity()->attributes()) {
                attributes[attribute.name] = toJson(object->valueForKey(attribute.name));
            }
            objects.push_back({{"entity", object->entity()->name()}, {"attributes", attributes}});
        }
    }
    std::stable_sort(objects.begin(), objects.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        const auto key = [](const nlohmann::json& o) {
            const auto& id = o["attributes"].contains("ID") ? o["attributes"]["ID"] : nlohmann::json();
            return std::make_tuple(o["entity"].get<std::string>(), id.is_number() ? id.get<double>() : 0.0, o.dump());
        };
        return key(a) < key(b);
    });
    return nlohmann::json{{"ID", document.ID()}, {"objects", objects}};
}

int fail(const Invocation& invocation, const std::string& message) {
    reportError(invocation, kName, message);
    return 1;
}

}  // namespace

int runDocs(const Invocation& invocation) {
    std::vector<std::string> args(invocation.args.begin(), invocation.args.end());
    // --documents DIR may stand anywhere before the subcommand's own arguments.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--documents") {
            ::setenv("SKEMO_DOCUMENTS", args[i + 1].c_str(), 1);
            const auto at = args.begin() + static_cast<std::ptrdiff_t>(i);
            args.erase(at, at + 2);
            break;
        }
    }
    if (args.empty()) {
        reportError(invocation, kName,
                    "a subcommand is needed (list, create, duplicate, rename, delete, export, import, download, "
                    "templates, dump)");
        return 2;
    }
    const std::string sub = args[0];
    auto need = [&](std::size_t count) { return args.size() >= count + 1; };

    if (sub == "list") {
        for (const auto& entry : SMDocument::listByDateAscending(true)) {
            invocation.out << entry["ID"].stringValue() << '\t' << isoDate(entry["date"]) << '\n';
        }
        return 0;
    }
    if (sub == "create") {
        std::optional<std::string> ID = need(1) ? std::optional<std::string>(args[1]) : SMDocument::generateID();
        if (!ID) return fail(invocation, "no free document name");
        if (SMDocument::doesIDExists(*ID)) return fail(invocation, "a document named " + *ID + " exists already");
        auto document = SMDocument::documentWithID(*ID);
        if (!document || !document->commit()) return fail(invocation, "could not create " + *ID);
        invocation.out << *ID << '\n';
        return 0;
    }
    if (sub == "duplicate" && need(1)) {
        if (!SMDocument::doesIDExists(args[1])) return fail(invocation, "no document named " + args[1]);
        auto copy = SMDocument(args[1]).duplicate();
        if (!copy) return fail(invocation, "could not duplicate " + args[1]);
        invocation.out << *copy << '\n';
        return 0;
    }
    if (sub == "rename" && need(2)) {
        if (!SMDocument::doesIDExists(args[1])) return fail(invocation, "no document named " + args[1]);
        if (!SMDocument::renameDocumentWithID(args[1], args[2])) {
            return fail(invocation, "could not rename " + args[1] + " to " + args[2]);
        }
        invocation.out << args[2] << '\n';
        return 0;
    }
    if (sub == "delete" && need(1)) {
        if (!SMDocument::doesIDExists(args[1])) return fail(invocation, "no document named " + args[1]);
        if (!SMDocument::deleteDocumentWithID(args[1])) return fail(invocation, "could not delete " + args[1]);
        invocation.out << args[1] << '\n';
        return 0;
    }
    if (sub == "export" && need(1)) {
        bool force = false;
        bool audio = false;
        for (std::size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "--force")
                force = true;
            else if (args[i] == "--audio")
                audio = true;
            else
                return fail(invocation, "unknown option " + args[i]);
        }
        MainObject& state = MainObject::sharedMainObject();
        const bool before = state.exportAudio();
        state.setExportAudio(audio);
        const bool done = SMDocument::exportToDiskDocumentWithID(args[1], force);
        state.setExportAudio(before);
        if (!done) {
            if (!SMDocument::doesIDExists(args[1])) return fail(invocation, "no document named " + args[1]);
            return fail(invocation, "could not export " + args[1] + " (an existing exchange file needs --force)");
        }
        invocation.out << *SMDocument::filePathForID(args[1], DocumentFileTypeExchange) << '\n';
        return 0;
    }
    if (sub == "import" && need(1)) {
        auto ID = SMDocument::importFromPathGivingID(args[1]);
        if (!ID) return fail(invocation, "could not import " + args[1]);
        invocation.out << *ID << '\n';
        return 0;
    }
    if (sub == "templates") {
        SMDocument::installTemplates();
        for (const auto& entry : SMDocument::listByDateAscending(false))
            invocation.out << entry["ID"].stringValue() << '\n';
        return 0;
    }
    if (sub == "dump" && need(1)) {
        if (!SMDocument::doesIDExists(args[1])) return fail(invocation, "no document named " + args[1]);
        auto document = SMDocument::documentWithID(args[1]);
        if (!document) return fail(invocation, "could not open " + args[1]);
        invocation.out << dump(*document).dump(2) << '\n';
        return 0;
    }
    if (sub == "download" && need(1)) {
        auto ID = SMDocument::download(args[1]);
        if (!ID) return fail(invocation, "could not take in " + args[1]);
        invocation.out << *ID << '\n';
        return 0;
    }
    reportError(invocation, kName, "unknown subcommand or missing argument: " + sub);
    return 2;
}

}  // namespace skemo::tool
