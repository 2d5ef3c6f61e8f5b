/*
 * Checks the editor-wide state object through its setters, getters, lookup tables and change
 * announcements. Most tests build their own instance from null or a small styles dictionary, so
 * nothing they set leaks into another test; two go through the process-wide instance instead.
 * Changes are watched on two channels: a ChangeRecorder attached to single keys, and a listener on
 * the default notification center for mode changes. Where announcements are counted, the state is
 * reset or freshly made before the observers attach, so only the calls under test are counted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "model/ArrowHeads.h"
#include "model/ColorObject.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/model/ChangeRecorder.h"

using base::Dictionary;
using base::Value;
using geom::Size;
using gfx::Color;
using skemo::ColorObject;
using skemo::DashPattern;
using skemo::MainObject;
using skemo::ZNBackground;

namespace {

// Counts ZNModeChangedNotification while it lives.
class ModeNotifications {
public:
    // The callback captures this, so an instance must stay at one address while it is connected;
    // the mode test keeps it as a local of the loop body.
    ModeNotifications() {
        _connection = base::NotificationCenter::defaultCenter().addObserver(skemo::ZNModeChangedNotification,
                                                                            [this](const base::Notification& n) {
                                                                                ++count;
                                                                                // Each notification overwrites the sender, so only
                                                                                // the latest one can be checked.
                                                                                sender = n.object;
                                                                            });
    }

    int count = 0;
    Value sender;

private:
    // Declared last and so destroyed first, before the count and sender that the callback writes
    // to.
    base::Connection _connection;
};

// The styles dictionary is a local that dies on return while callers go on reading dashes, so the
// constructor has to take what it needs from the pointer and not keep it.
std::shared_ptr<MainObject> withDashes(Dictionary dashes) {
    const Dictionary styles = {{"DashPatterns", Value(std::move(dashes))}};
    return std::make_shared<MainObject>(&styles);
}

// Builds the expected value for comparisons: {4, 2} gives lengths[0] = 4, lengths[1] = 2 and count
// 2. Nothing checks the bound, so callers must not pass more lengths than the array holds.
DashPattern pattern(std::initializer_list<float> lengths) {
    DashPattern p;
    for (float length : lengths) p.lengths[p.count++] = length;
    return p;
}

}  // namespace

TEST(MainObjectTest, ResetGivesEveryDefault) {
    // The setters below first move a sample of values away from their defaults, so that the reset
    // has something to restore. Values checked later but not changed here only show that the reset
    // leaves them at their defaults.
    auto state = std::make_shared<MainObject>(nullptr);
    state->setMode(skemo::EditorModeSelect);
    state->setCanvasSize({3000, 2000});
    state->setCanvasMinimumSize({2000, 2000});
    state->setFillColor(Color::rgb(1, 0, 0));
    state->setFontName(std::nullopt);
    state->setShowToolTips(true);
    // The accessor hands out the stored list itself, so this empties it in place and the reset has
    // to refill it with 1 and 4.
    state->mailFormats().clear();
    state->setBoxFormat(2);
    state->setAudioRecording(true);
    state->setAudioMixValue(-3.0f);
    state->setStyle(nullptr);
    state->setExportAudio(true);

    state->resetToDefaults();
    EXPECT_EQ(state->mode(), 1u);
    // The reset fixes the last mode as well as the mode; the mode sequence test below starts from
    // this pair, 1 and 3.
    EXPECT_EQ(state->lastMode(), 3u);
    EXPECT_EQ(state->canvasGridSize(), 10);
    EXPECT_EQ(state->canvasAngleFilter(), 15.0f);
    EXPECT_EQ(state->canvasSize(), Size(1024, 1024));
    EXPECT_EQ(state->canvasMinimumSize(), Size(1024, 1024));
    EXPECT_EQ(state->canvasScale(), 1.0f);
    EXPECT_EQ(state->canvasMargin(), (skemo::EdgeInsets{20, 20, 20, 20}));
    EXPECT_TRUE(state->canvasSnapping());
    EXPECT_TRUE(state->shapeRecognition());
    EXPECT_TRUE(state->canvasAutoSizeOn());
    EXPECT_FALSE(state->showGrid());
    EXPECT_EQ(state->lineWidth(), 3.0f);
    EXPECT_EQ(state->strokeColor(), Color::black());
    EXPECT_EQ(state->fillColor(), Color::grey(1.0f, 0.8f));
    EXPECT_EQ(state->fillAlpha(), 0.8f);
    EXPECT_EQ(state->fontName(), "Helvetica");
    EXPECT_EQ(state->fontSize(), 15.0f);
    EXPECT_EQ(state->textAlignment(), 1);
    EXPECT_EQ(state->connectionStyle(), 1u);
    EXPECT_EQ(state->headArrowStyle(), 1u);
    EXPECT_EQ(state->tailArrowStyle(), 0u);
    EXPECT_EQ(state->mailFormats(), (std::vector<std::uint32_t>{1, 4}));
    EXPECT_EQ(state->videoFormats(), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(state->boxFormat(), 4u);
    EXPECT_FALSE(state->exportAudio());
    EXPECT_FALSE(state->audioRecording());
    EXPECT_EQ(state->audioMixValue(), -120.0f);
    EXPECT_EQ(state->frameInterval(), 1u);
    EXPECT_TRUE(state->previewEnabled());
    EXPECT_TRUE(state->autoSaveON());
    // The style was set to null above, so the reset must create a new one and not merely clear the
    // old one's fields.
    ASSERT_NE(state->style(), nullptr);
    EXPECT_FALSE(state->style()->fill());
    ASSERT_NE(state->canvasBackground(), nullptr);
    EXPECT_TRUE(state->canvasBackground()->bundledWithApp());
    EXPECT_EQ(state->canvasBackground()->color(), Color::white());
    // The tool-tip switch is set at creation only.
    EXPECT_TRUE(state->showToolTips());
    EXPECT_FALSE(std::make_shared<MainObject>(nullptr)->showToolTips());
}

TEST(MainObjectTest, ModeSequencesRememberOnlyLastingModes) {
    const struct {
        std::vector<std::uint32_t> modes;  // set one after another, starting from a reset (mode 1, last mode 3)
        std::uint32_t lastMode;
        int notifications;
    } cases[] = {
        {{1}, 3, 0},        // the current mode again: nothing at all
        {{2, 1}, 1, 2},     // 1 is remembered on the way into 2; 2 is never remembered
        {{3, 5, 3}, 3, 3},  // text editing is transient too
        {{4, 3}, 4, 2},    {{2, 5, 6}, 1, 3}, {{6, 6, 6}, 1, 1},
    };
    // One instance serves every row. Tracing {2, 5, 6}: entering 2 remembers 1, then leaving 2 and
    // leaving 5 remember nothing, so the last mode stays 1 after three changes. In {4, 3}, leaving
    // 4 does remember it, so the result is 4.
    auto state = std::make_shared<MainObject>(nullptr);
    for (const auto& c : cases) {
        // Resetting before the listeners exist keeps the reset's own return to mode 1 out of the
        // counts.
        state->resetToDefaults();
        ModeNotifications notifications;
        ChangeRecorder recorder;
        base::Connection connection = state->addObserver(&recorder, "mode");
        for (std::uint32_t mode : c.modes) state->setMode(mode);
        EXPECT_EQ(state->lastMode(), c.lastMode) << c.modes.size();
        EXPECT_EQ(state->mode(), c.modes.back());
        EXPECT_EQ(notifications.count, c.notifications);
        EXPECT_EQ(recorder.count("mode"), static_cast<std::size_t>(c.notifications));
        // A row without a change posts nothing, which leaves the sender empty, so there is no
        // object to compare.
        if (c.notifications > 0) {
            EXPECT_EQ(notifications.sender.asObject(), state);
        }
        // The recorder is registered by plain pointer, so the link is cut before this round's
        // recorder goes out of scope.
        connection.disconnect();
    }
}

TEST(MainObjectTest, CanvasSidesNeverFallBelowTheFloor) {
    auto state = std::make_shared<MainObject>(nullptr);
    // Each side is raised to 400 on its own: {300, 2000} becomes {400, 2000}. NaN must also end at
    // 400, and since it compares false with every number, the operand order of the clamp matters.
    const struct {
        Size set;
        Size stored;
    } sizes[] = {
        {{300, 2000}, {400, 2000}}, {{400, 400}, {400, 400}},         {{-5, 0}, {400, 400}},
        {{NAN, 800}, {400, 800}},   {{1500.5f, 401}, {1500.5f, 401}},
    };
    for (const auto& c : sizes) {
        state->setCanvasSize(c.set);
        EXPECT_EQ(state->canvasSize(), c.stored);
    }
    // The size setter alone may go below the minimum, never below the floor.
    state->resetToDefaults();
    state->setCanvasSize({500, 500});
    EXPECT_EQ(state->canvasSize(), Size(500, 500));

    // Both sizes are back at 1024 x 1024 before the observers attach, so the counts below start
    // from a known state.
    state->resetToDefaults();
    ChangeRecorder recorder;
    base::Connection canvasSize = state->addObserver(&recorder, "canvasSize");
    base::Connection canvasMinimumSize = state->addObserver(&recorder, "canvasMinimumSize");
    state->setCanvasMinimumSize({1500, 300});
    // The height of 300 is lifted to the floor of 400 before it is stored. The canvas then grows
    // only where it is too small: its width goes from 1024 to 1500, while its height of 1024
    // already exceeds 400.
    EXPECT_EQ(state->canvasMinimumSize(), Size(1500, 400));
    EXPECT_EQ(state->canvasSize(), Size(1500, 1024));  // grown to the minimum, never shrunk
    EXPECT_EQ(recorder.count("canvasMinimumSize"), 1u);
    EXPECT_EQ(recorder.count("canvasSize"), 1u);
    // The same again differs from the stored 1500 x 400, so the minimum is stored again; the canvas is unchanged.
    state->setCanvasMinimumSize({1500, 300});
    // This equals the stored size exactly, so it must not announce anything.
    state->setCanvasSize({1500, 1024});
    EXPECT_EQ(recorder.count("canvasMinimumSize"), 2u);
    EXPECT_EQ(recorder.count("canvasSize"), 1u);
    canvasSize.disconnect();
    canvasMinimumSize.disconnect();
}

TEST(MainObjectTest, DashTableFromTheStylesList) {
    auto state = withDashes({{"1", Value("{1, 1}")}, {"2", Value("{4, 2}")}, {"3", Value("{2.5,x, 7 }")}});
    EXPECT_EQ(state->dashCount(), 3u);
    EXPECT_EQ(state->dashForStyle(2), pattern({4, 2}));
    EXPECT_EQ(state->dashForStyle(3), pattern({2.5f, 0, 7}));  // a piece without a number reads as 0
    // Style 0 and styles past the table give an empty pattern, so the style number has to be
    // checked before it is used as an index.
    for (std::uint32_t none : {0u, 4u, 1000u}) {
        EXPECT_EQ(state->dashForStyle(none).count, 0u) << none;
    }
    EXPECT_EQ(std::make_shared<MainObject>(nullptr)->dashForStyle(1).count, 0u);
    // A styles list without a dash section must behave like having no list at all.
    const Dictionary noDashes = {{"Backgrounds", Value(Dictionary{})}};
    EXPECT_EQ(std::make_shared<MainObject>(&noDashes)->dashCount(), 0u);
}

TEST(MainObjectTest, MalformedDashEntriesStayInsideTheTable) {
    auto state = withDashes({
        {"1", Value("{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}")},  // more than ten lengths
        {"3", Value("{5, 5}")},                                   // beyond the two entries
        {"0", Value("{6, 6}")},
    });
    EXPECT_EQ(state->dashCount(), 3u);
    const DashPattern first = state->dashForStyle(1);
    // Twelve lengths were given, but only the first ten are kept, so the last stored one, at index
    // 9, is 10.
    EXPECT_EQ(first.count, 10u);
    EXPECT_EQ(first.lengths[9], 10.0f);
    EXPECT_EQ(state->dashForStyle(3), pattern({5, 5}));
    EXPECT_EQ(state->dashForStyle(2).count, 0u);  // the slot of the key "0" stays solid

    // A negative key, a key that is not a number and a value that is not a string: none may yield
    // a pattern or write outside the table.
    auto odd = withDashes({{"-1", Value("{1}")}, {"two", Value("{2}")}, {"1", Value(7)}});
    for (std::uint32_t style = 0; style <= 4; ++style) {
        EXPECT_EQ(odd->dashForStyle(style).count, 0u) << style;
    }
}

TEST(MainObjectTest, TheShippedStylesListHasSevenDashPatterns) {
    MainObject& shared = MainObject::sharedMainObject();
    EXPECT_EQ(shared.dashCount(), 7u);
    for (std::uint32_t style = 1; style <= 7; ++style) {
        const DashPattern dash = shared.dashForStyle(style);
        EXPECT_GE(dash.count, 2u) << style;
        // An odd count would leave a dash without its gap.
        EXPECT_EQ(dash.count % 2, 0u) << style;  // on and off in pairs
    }
}

TEST(MainObjectTest, ArrowHeadAndFormatTables) {
    auto state = std::make_shared<MainObject>(nullptr);
    // Styles 0 and 8 sit just outside the valid range of 1 to 7 and give null, so callers must
    // test the pointer before drawing.
    EXPECT_EQ(state->arrowHeadForStyle(0), nullptr);
    EXPECT_EQ(state->arrowHeadForStyle(8), nullptr);
    for (std::uint32_t style = 1; style <= 7; ++style) {
        const gfx::Path* outline = state->arrowHeadForStyle(style);
        ASSERT_NE(outline, nullptr);
        gfx::Path expected;
        skemo::initializeArrowHead(expected, style);
        EXPECT_EQ(*outline, expected);
    }

    const struct {
        std::uint32_t type;
        const char* description;
        const char* extension;
        const char* mimeType;
    } rows[] = {
        {1, "PDF", "pdf", "application/pdf"},     {2, "PNG", "png", "image/png"},
        {3, "JPEG", "jpg", "image/jpeg"},         {4, "Skemo Document (smdz)", "smdz", "application/x-gzip"},
        {5, "Photo Library", "mp4", "video/mp4"}, {6, "Youtube Video", "mp4", "video/mp4"},
    };
    // The table below has six rows, so this count catches a format added without a matching row.
    EXPECT_EQ(state->exportFormats().size(), 6u);
    for (const auto& row : rows) {
        const auto format = state->formatForType(row.type);
        ASSERT_NE(format, nullptr) << row.type;
        EXPECT_EQ(format->type(), row.type);
        EXPECT_EQ(format->descriptionText(), row.description);
        EXPECT_EQ(format->extension(), row.extension);
        EXPECT_EQ(format->mimeType(), row.mimeType);
    }
    // Types start at 1; the numbers just past either end must give null and not a neighbouring
    // format.
    EXPECT_EQ(state->formatForType(0), nullptr);
    EXPECT_EQ(state->formatForType(7), nullptr);
}

TEST(MainObjectTest, DrawingDefaultsAnnounceTheirNewValues) {
    auto state = std::make_shared<MainObject>(nullptr);
    ChangeRecorder recorder;
    std::vector<base::Connection> connections;
    for (const char* key : {"fillColor", "lineWidth", "fontName", "canvasBackground", "canvasSnapping"}) {
        connections.push_back(state->addObserver(&recorder, key));
    }
    state->setFillColor(Color::rgb(1, 0, 0));
    state->setLineWidth(5.0f);
    state->setFontName("Courier");
    auto background = ZNBackground::backgroundWithColor(Color::grey(0.5f));
    state->setCanvasBackground(background);
    state->setCanvasSnapping(false);
    // The checks below index the entries in the order of the setter calls, so a missing or doubled
    // announcement has to stop the test here.
    ASSERT_EQ(recorder.entries.size(), 5u);
    // A colour travels inside the change as an object and has to be unwrapped before it can be
    // compared.
    EXPECT_EQ(ColorObject::color(recorder.entries[0].change.newValue), Color::rgb(1, 0, 0));
    EXPECT_EQ(recorder.entries[1].change.newValue, Value(5.0f));
    EXPECT_EQ(recorder.entries[2].change.newValue, Value("Courier"));
    EXPECT_EQ(recorder.entries[3].change.newValue.asObject(), background);
    EXPECT_EQ(recorder.entries[4].change.newValue, Value(false));
    connections.clear();
}

TEST(MainObjectTest, TheDisplayScaleIsWhatTheProgramSetAndOutlivesResets) {
    MainObject state(nullptr);
    EXPECT_EQ(state.displayScale(), 1.0f);  // until the program knows its screens
    state.setDisplayScale(2.0f);
    state.resetToDefaults();
    EXPECT_EQ(state.displayScale(), 2.0f);
    EXPECT_EQ(state.valueForKey("displayScale"), Value(2.0f));
    // Zero comes first, while the scale is still 2, which shows that an unusable value falls back
    // to 1 and does not keep the previous scale. NaN fails every ordered comparison, so a check
    // for values at or below zero would miss it.
    for (const float unusable : {0.0f, -2.0f, std::nanf("")}) {
        state.setDisplayScale(unusable);
        EXPECT_EQ(state.displayScale(), 1.0f);
    }
}

TEST(MainObjectTest, OneSharedInstanceUnderConcurrentFirstCalls) {
    std::atomic<int> ready{0};
    // Sized before the threads start, so each thread writes only its own slot and no lock is
    // needed.
    std::vector<MainObject*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // Each thread reports in and then waits until all eight have done so, which makes
            // their calls to the shared accessor overlap as closely as possible.
            ++ready;
            while (ready.load() < static_cast<int>(seen.size())) std::this_thread::yield();
            seen[i] = &MainObject::sharedMainObject();
        });
    }
    // Joining makes the slots written by the threads safe to read here.
    for (auto& t : threads) t.join();
    for (MainObject* object : seen) EXPECT_EQ(object, seen.front());
    EXPECT_EQ(&MainObject::sharedMainObject(), seen.front());
}
