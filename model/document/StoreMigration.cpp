/*
 * Moves a store file through the known model versions until the final model can read it. Each pass
 * reads the file's metadata afresh, finds the model it was written with, picks a mapping to
 * another model, migrates into a temporary file and puts that in place of the store. The file
 * itself thus carries the progress from pass to pass, and a failure in a later pass leaves the
 * result of the earlier ones in place.
 */
#include "model/document/StoreMigration.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>

#include "controls/progress/ZNProgressReport.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/MigrationManager.h"
#include "platform/persistence/PersistentStoreCoordinator.h"

namespace skemo {

namespace {

// Gives the caller the message if it asked for one, logs it either way, and answers false so that
// a failing step can return in one line.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    base::log("Error: %s", message.c_str());
    return false;
}

}  // namespace

bool migrateStoreAtPath(const std::string& path, const StoreModelVersions& versions,
                        const store::ManagedObjectModel& finalModel, std::string* error,
                        const StoreMove& moveIntoPlace) {
    // Every pass takes the store one version further; the bound only guards against a cycle of mappings.
    for (std::size_t pass = 0; pass <= versions.models.size(); ++pass) {
        std::string reason;
        auto metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path, &reason);
        if (!metadata) return fail(error, "cannot read the store " + path + ": " + reason);
        if (finalModel.isConfigurationCompatibleWithStoreMetadata(*metadata)) return true;

        std::shared_ptr<const store::ManagedObjectModel> own;
        for (const auto& model : versions.models) {
            // The search does not stop at the first match, so if several models fit, the last in
            // the list, which is the newest, is taken.
            if (model->isConfigurationCompatibleWithStoreMetadata(*metadata)) own = model;
        }
        if (!own) return true;

        std::shared_ptr<const store::ManagedObjectModel> next;
        const store::MappingModel* mapping = nullptr;
        for (const auto& candidate : versions.models) {
            if (candidate == own) continue;
            // The first candidate in list order with a mapping from the store's model wins, so the
            // order of the models decides between several possible steps.
            mapping = store::MigrationManager::findMappingModel(versions.mappings, *own, *candidate);
            if (mapping) {
                next = candidate;
                break;
            }
        }
        if (!mapping) return fail(error, "No models found in bundle for the store " + path);

        // A store "data.smd" going to a version "v2" is written to "data.v2.smd". It lies in the
        // same folder, as a plain rename cannot cross file systems.
        const std::string temporary =
            base::Files::deletingPathExtension(path) + "." + next->versionIdentifier() + ".smd";
        if (base::Files::exists(temporary)) base::Files::remove(temporary);  // left by an interrupted step
        ZNProgressReport::notifyWithProgress(0.15f);
        store::MigrationManager manager(own, next);
        if (!manager.migrateStore(path, temporary, *mapping, &reason)) {
            return fail(error, "the migration of " + path + " failed: " + reason);
        }

        // The new store takes the old one's place in one rename, with the old file's permissions and times.
        struct stat attributes;
        // The attributes are read before the move, because afterwards the path names the new file.
        const bool haveAttributes = ::stat(path.c_str(), &attributes) == 0;
        const bool moved =
            moveIntoPlace ? moveIntoPlace(temporary, path) : std::rename(temporary.c_str(), path.c_str()) == 0;
        // The temporary copy is removed, so a failed move leaves no stray file beside the store.
        if (!moved) {
            base::Files::remove(temporary);
            return fail(error, "could not put the migrated store in place of " + path);
        }
        if (haveAttributes) {
            ::chmod(path.c_str(), attributes.st_mode & 07777);
            // The nanoseconds are divided by 1000 because utimes takes microseconds: 1,500,000 ns
            // become 1500.
            const struct timeval times[2] = {{attributes.st_atim.tv_sec, attributes.st_atim.tv_nsec / 1000},
                                             {attributes.st_mtim.tv_sec, attributes.st_mtim.tv_nsec / 1000}};
            ::utimes(path.c_str(), times);
        }
    }
    // A chain through three models needs two steps and a last pass that finds the store
    // compatible; the loop allows four passes, so only a cycle gets here.
    return fail(error, "the mappings for " + path + " go round in a circle");
}

}  // namespace skemo
