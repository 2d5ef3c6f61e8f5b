#pragma once

#include <cmath>
#include <vector>

#include "editor/ZNShapeSelection.h"
#include "model/ZNShapeConnectionModel.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/Touch.h"
#include "tests/editor/EditorFixture.h"

// The editor with a new, empty document open, and fingers that land on the canvas: every place here is given in
// canvas coordinates and turned into the window's points through the stage's current zoom and position.
class DrawingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->newDocumentNamed("Drawing");
        driver.pump();
        ASSERT_TRUE(editor->document());
        undo()->removeAllActions();
        driver.advance(1.0);
    }

    skemo::SMDocument& document() { return *editor->document(); }
    std::shared_ptr<base::UndoManager> undo() { return editor->document()->undoManager(); }
    const std::vector<skemo::ZNShapeModelObjectPtr>& listed() { return editor->shapes()->items(); }

    // Where a canvas point is in the window.
    geom::Point screen(geom::Point canvas) {
        const geom::Point origin = state().canvasPosition();
        const float zoom = state().canvasScale();
        const geom::Point onStage{origin.x + canvas.x * zoom, origin.y + canvas.y * zoom};
        return editor->shapesLayer()->convertPointToView(onStage, nullptr);
    }

    // A finger drawing through the canvas points, with a report every 3 points of the way, so that the stroke
    // keeps every point 8 or more from the one before.
    void stroke(const std::vector<geom::Point>& canvasPath) {
        std::vector<geom::Point> path;
        for (std::size_t i = 0; i + 1 < canvasPath.size(); ++i) {
            const geom::Point a = screen(canvasPath[i]), b = screen(canvasPath[i + 1]);
            const int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 3.0f));
            for (int s = 0; s < steps; ++s) {
                const float f = static_cast<float>(s) / static_cast<float>(steps);
                path.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
            }
        }
        path.push_back(screen(canvasPath.back()));
        driver.drag(path, static_cast<double>(path.size()) / 120.0);
        // Whatever the stroke began, the next gesture starts afresh.
        driver.advance(1.0);
    }
    static std::vector<geom::Point> circle(geom::Point c, float r) {
        std::vector<geom::Point> path;
        for (int i = 0; i <= 48; ++i) {
            const double a = 2.0 * M_PI * i / 48.0;
            path.push_back({c.x + r * static_cast<float>(std::cos(a)), c.y + r * static_cast<float>(std::sin(a))});
        }
        return path;
    }
    static std::vector<geom::Point> rectangle(geom::Point c, float w, float h) {
        return {{c.x - w / 2, c.y - h / 2},
                {c.x + w / 2, c.y - h / 2},
                {c.x + w / 2, c.y + h / 2},
                {c.x - w / 2, c.y + h / 2},
                {c.x - w / 2, c.y - h / 2}};
    }

    // A square of the drawing, listed on the stage, with the next free ID.
    skemo::ZNShapeModelObjectPtr place(geom::Point centre, float side = 80.0f) {
        auto item = square(centre, side, editor->newItemID());
        item->setZPosition(editor->highestZPosition() + 1.0f);
        editor->addShape(item);
        return item;
    }

    // The items of the store, deleted ones left out.
    std::vector<skemo::ZNShapeModelObjectPtr> stored() {
        std::vector<skemo::ZNShapeModelObjectPtr> items;
        for (const auto& object : document()
                                      .selectModelObjectsExceptWithShapeType(0xFFFFFFFFu)
                                      .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{})) {
            auto item = std::dynamic_pointer_cast<skemo::ZNShapeModelObject>(object);
            if (item && !item->deleted()) items.push_back(item);
        }
        return items;
    }
    std::size_t storedOfType(std::uint32_t type) {
        std::size_t n = 0;
        for (const auto& item : stored()) n += item->shapeType() == type ? 1 : 0;
        return n;
    }

    void mode(std::uint32_t m) {
        state().setMode(m);
        driver.pump();
    }
};
