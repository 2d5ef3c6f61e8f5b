// The model that every document store is made with.
#include <algorithm>

#include "model/ItemEntities.h"
#include "model/ItemKeys.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/Log.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/Predicate.h"

namespace skemo {

namespace {

constexpr const char* kModelVersion = "2.1";

// Each part of the model adds its entities here, in dependency order: the document's own record first, then the
// items and their kinds, then the connections between them.
void addEntities(store::ManagedObjectModel& model) {
    SMDocumentProperties::addEntity(model);
    addItemEntities(model);
}

std::shared_ptr<const store::ManagedObjectModel> buildModel() {
    auto model = std::make_shared<store::ManagedObjectModel>(kModelVersion);
    addEntities(*model);
    // Every item that is not of the given kind: the document loads connections apart, after the items they join.
    const auto& entities = model->entities();
    const bool hasItems = std::any_of(entities.begin(), entities.end(),
                                      [](const auto& entity) { return entity->name() == "ZNShapeModelObject"; });
    if (hasItems) {
        store::FetchRequest request;
        request.entityName = "ZNShapeModelObject";
        request.predicate = store::Predicate::compareWithVariable(
            ItemKey::shapeType, store::Predicate::Operator::NotEqual, ItemKey::shapeType);
        model->addFetchRequestTemplate("NotWithShapeType", request);
    }
    std::string error;
    if (!model->finish(&error)) {
        base::log("Error: the document model is inconsistent: %s", error.c_str());
        return nullptr;
    }
    return model;
}

}  // namespace

std::shared_ptr<const store::ManagedObjectModel> SMDocument::managedObjectModel() {
    static const std::shared_ptr<const store::ManagedObjectModel> model = buildModel();
    return model;
}

}  // namespace skemo
