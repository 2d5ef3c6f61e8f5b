// The editor controller's set-up, its documents (load, save, purge, new, close) and the sizing and zoom of the stage.

#include "editor/VistalVC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "controls/progress/ZNProgressReport.h"
#include "editor/ZNArrayController.h"
#include "editor/ZNBezelAlert.h"
#include "editor/ZNSelectionView.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelection.h"
#include "editor/ZeroEdgeTextView.h"
#include "editor/services/ControlsServices.h"
#include "editor/services/ExportServices.h"
#include "editor/services/Exporter.h"
#include "editor/services/OrganizerServices.h"
#include "editor/services/OrganizerViewController.h"
#include "editor/services/SettingsController.h"
#include "editor/services/ToolbarBottom.h"
#include "editor/services/ToolbarTop.h"
#include "editor/services/VistalVCMedia.h"
#include "editor/services/ZNFontController.h"
#include "export/format/ZNExportFormat.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "recognition/ZNCanvas.h"
#include "recognition/ZNRecognitionObject.h"

namespace skemo {

namespace {

constexpr const char* kLastFileDidLoad = "lastFileDidLoad";
constexpr const char* kSuccessfullExit = "successfullExit";
constexpr const char* kLastOpenedDocumentTag = "lastOpenedDocumentTag";

constexpr const char* kCanvasOrientationChangeNotification = "CanvasOrientationChangeNotification";
constexpr const char* kItemHiddenStateChangeNotification = "ItemHiddenStateChangeNotification";

// The frame the settings bar is made with; it places itself at the bottom of the editor.
constexpr geom::Rect kSettingsFrame{0.0f, 0.0f, 332.0f, 318.0f};
// Where the font chooser rests over the settings bar, and where it waits below it.
constexpr geom::Rect kFontsShown{0.0f, 28.0f, 332.0f, 288.0f};
constexpr geom::Rect kFontsHidden{0.0f, 346.0f, 332.0f, 288.0f};
constexpr double kFontsSlideDuration = 0.5;

// The pencil button of the bottom toolbar, marked at set-up.
constexpr int kPencilButtonType = 8;

// The switches whose change is confirmed by a bezel message, and whether the stage redraws after it.
struct SwitchMessage {
    const char* key;
    const char* format;
    const char* icon;
    bool redraw;
};
constexpr SwitchMessage kSwitchMessages[] = {
    {"canvasSnapping", "Snap to Grid is %s", "globalSnap.png", false},
    {"shapeRecognition", "Recognition is %s", "globalRecognition.png", false},
    {"showGrid", "Grid is %s", "globalGrid.png", true},
    {"audioRecording", "Audio Notes are %s", "globalAudioNotes.png", true},
};

geom::Point centerOf(const geom::Rect& r) { return {r.midX(), r.midY()}; }

std::string formatted(const char* format, const char* argument) {
    char text[128];
    std::snprintf(text, sizeof text, format, argument);
    return text;
}

// The stored version of a document: the number in its user info's "version", 0 when there is none.
float storedVersion(SMDocument& document) {
    const auto properties = document.properties();
    if (!properties) return 0.0f;
    const base::Dictionary info = properties->userInfo();
    const auto it = info.find("version");
    return it == info.end() ? 0.0f : it->second.floatValue();
}

geom::Size sizeFromValue(const base::Value& value, geom::Size fallback) {
    const base::Array* pair = value.asArray();
    if (!pair || pair->size() != 2) return fallback;
    return {(*pair)[0].floatValue(), (*pair)[1].floatValue()};
}

}  // namespace

VistalVC::VistalVC(MainObject& mainObject, editor::EditorServices services, base::NotificationCenter& center,
                   base::UserDefaults& defaults)
    : VistalViewController(mainObject), _services(services), _center(center), _defaults(defaults) {}

VistalVC::~VistalVC() {
    // The document must not call back into a controller that is going.
    if (_document && _document->renderer() == &_documentIntake) _document->setRenderer(nullptr);
    _stateObservations.clear();
    _notificationObservations.clear();
    _keyboardObservations.clear();
    if (_textView) _textView->setDelegate(nullptr);
    if (_renderer) _renderer->setDelegate(nullptr);
}

base::Value VistalVC::Announcer::valueForKey(std::string_view key) const {
    if (key == "document" && _owner._document) return base::Value(_owner._document);
    return {};
}

std::size_t VistalVC::DocumentIntake::shapeCount() const { return _owner._shapes->count() + _owner._arriving.size(); }

// ---- Set-up

void VistalVC::viewDidLoad() {
    // The toolkit never unloads a view, so this runs once for the controller's life; in particular it never runs
    // again over an open document and paints its background white.
    VistalViewController::viewDidLoad();
    MainObject& state = mainObject();
    auto root = view();

    _shapes = std::make_shared<ZNArrayController>();
    _connections.clear();
    _pickedObjects.clear();
    _exportBtnPressed = false;
    _exportedItemIndex = 0;
    _media = _services.exports.makeMedia(state, *this);

    _toolbarTop = _services.controls.makeToolbarTop(*this);
    _toolbarBottom = _services.controls.makeToolbarBottom(*this);
    stage()->setFrame({0.0f, 0.0f, root->bounds().width(), root->bounds().height()});
    if (_toolbarTop) root->addSubview(_toolbarTop->view());
    if (_toolbarBottom) root->addSubview(_toolbarBottom->view());

    // The in-place text editor, hidden until an item's label is edited.
    _textView = ZeroEdgeTextView::create({0.0f, 0.0f, 200.0f, 50.0f});
    _textView->setDelegate(this);
    _textView->setTextColor(gfx::Color::black());
    _textView->setBackgroundColor(gfx::Color::clear());
    _textView->setClipsToBounds(false);
    if (auto font = text::Font::named(state.fontName().value_or("Helvetica"), state.fontSize())) {
        _textView->setFont(font);
    }
    _textView->setTextAlignment(ui::TextAlignment::Center);
    _textView->setHidden(true);

    // The zoom percentage shown while the stage zooms: invisible until then.
    _labelZoomPercent = ui::Label::create({0.0f, 0.0f, 58.0f, 28.0f});
    _labelZoomPercent->setCenter(centerOf(stage()->bounds()));
    _labelZoomPercent->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                           ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    _labelZoomPercent->setBackgroundColor(gfx::Color::grey(0.0f, 0.65f));
    _labelZoomPercent->layer().setCornerRadius(5.0f);
    _labelZoomPercent->setFont(text::Font::named("Helvetica-Bold", 15.0f));
    _labelZoomPercent->setTextAlignment(ui::TextAlignment::Center);
    _labelZoomPercent->setTextColor(gfx::Color::white());
    _labelZoomPercent->setText("100%");
    _labelZoomPercent->layer().setOpacity(0.0f);

    changeBackground(ZNBackground::backgroundWithColor(gfx::Color::white()));

    _recognitionObj = std::make_unique<ZNRecognitionObject>(state);
    _recognitionObj->setDelegate(&_recognitionIntake);
    _renderer = std::make_unique<ZNShapeRenderer>(this, state, true);
    _renderer->setItems(_shapes);

    _selectionView = ZNShapeSelection::create(state, _center);
    _selectionView->setDelegate(this);
    stage()->addSubview(_selectionView);
    stage()->addSubview(_textView);
    stage()->addSubview(_labelZoomPercent);
    _stageSelection = std::make_shared<ZNSelectionView>();
    stage()->addSubview(_stageSelection);
    setUpGestures();

    if (_toolbarBottom) _toolbarBottom->setToggle(kPencilButtonType);

    observeNotifications();
    observeKeyboard();
    for (const char* key : {"canvasScale", "canvasSize", "canvasAutoSizeOn", "canvasSnapping", "shapeRecognition",
                            "showGrid", "audioRecording"}) {
        _stateObservations.push_back(state.addObserver(this, key));
    }

    if (_document) {
        if (auto properties = _document->properties()) properties->setUserInfo({{"version", kDocumentVersion}});
    }

    // The organizer is the first screen the user sees.
    if (!_organizer) _organizer = _services.organizer.makeOrganizer();
    if (_organizer) {
        _organizer->setOrganizerState(0);
        if (auto* navigation = navigationController()) {
            navigation->popToRootViewControllerAnimated(false);
            if (auto screen = _organizer->viewController()) navigation->pushViewController(screen, false);
        }
    }

    _flags.lastInterfaceOrientation = interfaceOrientation();
    _flags.lastStageScale = 1.0f;
    _flags.lastStagePosition = {0.0f, 0.0f};
    _flags.preventTextInput = false;

    _settingsController = _services.controls.makeSettingsController(kSettingsFrame, *this);
    if (_settingsController) {
        if (auto bar = _settingsController->view()) root->addSubview(bar);
        if (!_settingsController->hidden()) _settingsController->hideSettingsAnimated(false);
    }

    // The audio session and recording settings belong to the media half; the editor keeps the folders.
    _documentsDirectoryPath = SMDocument::documentsDirectory();
    _framesPath = base::Files::join(_documentsDirectoryPath, "frames");
    _audioDirPath = base::Files::join(_documentsDirectoryPath, "audio");
    _outputVideoPath = base::Files::join(_documentsDirectoryPath, "video");
}

void VistalVC::observeNotifications() {
    auto& n = _notificationObservations;
    n.push_back(_center.addObserver(kCanvasOrientationChangeNotification, [this](const base::Notification& note) {
        const auto it = note.userInfo.find("Message");
        showBezelWithIcon(gfx::Image::named("globalOrientation.png", displayScale()),
                          it != note.userInfo.end() ? it->second.stringValue() : std::string());
    }));
    // No document is open at set-up, so the undo notifications are heard from any sender.
    for (const char* name :
         {base::NSUndoManagerDidUndoChangeNotification, base::NSUndoManagerDidRedoChangeNotification}) {
        n.push_back(_center.addObserver(name, [this](const base::Notification&) {
            if (_settingsController) _settingsController->update();
        }));
    }
    for (const char* name :
         {ui::kApplicationDidEnterBackgroundNotification, ui::kApplicationWillTerminateNotification}) {
        n.push_back(_center.addObserver(name, [this](const base::Notification&) {
            saveDocumentA();
            if (_media) _media->handleiOSInterrupt();
        }));
    }
    n.push_back(_center.addObserver(kItemHiddenStateChangeNotification, [this](const base::Notification& note) {
        if (_media) _media->showItemOnScreen(note);
    }));
}

// ---- Appearance

void VistalVC::viewWillAppear(bool animated) {
    VistalViewController::viewWillAppear(animated);
    if (_settingsController) _settingsController->updateOrientation(interfaceOrientation(), false);
}

void VistalVC::viewDidAppear(bool animated) {
    VistalViewController::viewDidAppear(animated);
    if (_organizer) _organizer->removeLoadingScreen();
    _defaults.setBool(true, kLastFileDidLoad);
    // The document is recorded by its ID, as a save records it: its number tag would be 0 for every document
    // whose name does not start with digits, and a reader could take that for a document named "0".
    if (_document) _defaults.setString(_document->ID(), kLastOpenedDocumentTag);
    if (mainObject().showToolTips()) {
        ZNToolTipCenter::sharedCenter().showQuickTipsFromView(*view(), "MainScreen", interfaceOrientation());
    }
}

void VistalVC::viewDidDisappear(bool animated) {
    VistalViewController::viewDidDisappear(animated);
    if (_settingsController && !_settingsController->locked()) _settingsController->hideSettingsAnimated(false);
}

std::optional<std::string> VistalVC::lastOpenedDocumentID(const base::UserDefaults& defaults) {
    const base::Value value = defaults.objectForKey(kLastOpenedDocumentTag);
    std::string ID;
    if (const std::string* text = value.asString()) {
        ID = *text;
    } else if (value.type() == base::Value::Type::Integer && value.integerValue() > 0) {
        ID = std::to_string(value.integerValue());
    } else {
        return std::nullopt;
    }
    if (!SMDocument::isValidID(ID) || !SMDocument::doesIDExists(ID)) return std::nullopt;
    return ID;
}

// ---- The open document

void VistalVC::setDocument(std::shared_ptr<SMDocument> document) {
    if (document == _document) return;
    _announcer.willChangeValueForKey("document");
    if (_document && _document->renderer() == &_documentIntake) _document->setRenderer(nullptr);
    _document = std::move(document);
    // The open document is the one its items see.
    SMDocument::setCurrentDocument(_document);
    _announcer.didChangeValueForKey("document");
}

bool VistalVC::loadDocument(const std::shared_ptr<SMDocument>& document, base::DispatchQueue& queue,
                            std::function<void(bool)> completion) {
    const bool loaded = loadDocument(document);
    if (completion) queue.async([completion = std::move(completion), loaded] { completion(loaded); });
    return loaded;
}

bool VistalVC::loadDocument(const std::shared_ptr<SMDocument>& document) {
    if (!document) return false;
    ZNProgressReport::notifyWithProgress(0.0f);

    // The version is read before anything of the document reaches the stage, so that a refused document leaves
    // nothing behind. The document is nobody's yet, so the load thread may read it.
    const float version = storedVersion(*document);
    const bool newer = version > base::Value(kDocumentVersion).floatValue();

    base::DispatchQueue::runOnMainAndWait([&] {
        view();
        _renderer->setDelegate(nullptr);
        resetStage();
        if (newer) {
            setDocument(nullptr);
            char message[160];
            std::snprintf(message, sizeof message,
                          "This document was created with a newer version of Skemo(%.1f).\nPlease update.",
                          static_cast<double>(version));
            showFileIsNewerAlert(message);
            return;
        }
        setDocument(document);
        document->setRenderer(&_documentIntake);
        _loading = true;
        _arriving.clear();
    });
    if (newer) return false;

    _defaults.setBool(false, kLastFileDidLoad);
    // The items arrive here, on the calling thread, and wait in _arriving; MainObject's canvas settings change
    // here too, and the editor's reactions to them are carried over to the main thread.
    document->render();

    base::DispatchQueue::runOnMainAndWait([&] { finishLoad(version); });
    _defaults.setBool(false, kSuccessfullExit);
    ZNProgressReport::notifyWithProgress(1.0f);
    return true;
}

void VistalVC::finishLoad(float version) {
    MainObject& state = mainObject();
    for (const std::string& key : std::exchange(_deferredKeys, {})) stateChanged(key, state.valueForKey(key));
    {
        // Every item handed over joins the stage in one transaction, so the stage is marked once.
        ZNRendererTransaction transaction;
        _loading = false;
        auto arriving = std::move(_arriving);
        _arriving.clear();
        _shapes->addItems(arriving);
        // Putting the loaded items in order is part of opening the document, not a change to undo.
        base::UndoRegistrationOff off(_document ? _document->undoManager().get() : nullptr);
        correctZOrder();
    }

    changeBackground(state.canvasBackground());
    if (version < 2.0f) {
        // Documents of the older versions kept no zoom of their own: the canvas fits its items and the stage.
        autoSizeStage();
        setStageContentMode(StageContentModeFit, false);
        _flags.lastStageScale = 1.0f;
        _flags.lastStagePosition = {0.0f, 0.0f};
    } else {
        const float savedScale = state.canvasScale();
        const geom::Point savedPosition = state.canvasPosition();
        setScale(savedScale);
        _flags.lastStageScale = savedScale;
        _flags.lastStagePosition = savedPosition;
        bufferContainer()->setTransform(geom::AffineTransform::makeScale(savedScale, savedScale));
        autoSizeStage();
        geom::Rect frame = bufferContainer()->frame();
        bufferContainer()->setPosition(
            {savedPosition.x + frame.width() / 2.0f, savedPosition.y + frame.height() / 2.0f});
        frame = bufferContainer()->frame();
        const geom::Size shown = stage()->bounds().size;
        const bool fits = frame.width() <= shown.width && frame.height() <= shown.height;
        setStageContentMode(fits ? StageContentModeFit : StageContentModeKeep, false);
        positionStage();
        positionBackground();
        if (_toolbarTop) _toolbarTop->shouldZoomIn(false);
    }

    _renderer->setDelegate(this);
    if (canvas()) canvas()->updateContext();
    _renderer->redraw();
}

bool VistalVC::saveDocument() {
    if (!_document) return false;
    // What is being typed into a label is part of the document that is saved.
    endTextEditing();
    MainObject& state = mainObject();
    _defaults.setString("", kLastOpenedDocumentTag);

    if (auto properties = _document->properties()) {
        properties->setCanvasScale(scale());
        properties->setCanvasPosition(bufferFrame().origin);
        properties->setCanvasSizeAsString(geom::stringFromSize(state.canvasSize()));
        properties->setCanvasAutosizeOn(state.canvasAutoSizeOn());
    }
    for (const auto& item : _shapes->items()) item->setSeqn(item->ID());

    _document->saveUserInfo();
    if (!_document->commit()) {
        // The store keeps the unsaved changes in memory, and what it held before stays on disk as it was; the run
        // is not recorded as having ended with a save.
        _defaults.setBool(false, kSuccessfullExit);
        _defaults.synchronize();
        alertSaveFailed();
        return false;
    }
    saveIconToFile();

    const auto* navigation = navigationController();
    if (navigation && navigation->viewControllers().size() == 1) {
        _defaults.setString(_document->ID(), kLastOpenedDocumentTag);
    }
    _defaults.setBool(true, kSuccessfullExit);
    _defaults.synchronize();
    return true;
}

void VistalVC::alertSaveFailed() {
    const std::string message = "The document \"" + _document->ID() +
                                "\" could not be saved. Your changes are still open in the editor; "
                                "free some space on the disk and save again.";
    _alert = ui::AlertView::create("Saving Failed", message, this, std::string("OK"));
    _alert->show();
}

void VistalVC::saveDocumentA() {
    if (!saveDocument()) return;
    deleteMarkedItemsAndRemoveUndos(true);
}

void VistalVC::deleteMarkedItemsAndRemoveUndos(bool removeUndos) {
    if (!_document || _shapes->count() == 0) return;
    const auto undo = _document->undoManager();

    std::vector<std::shared_ptr<ZNShapeModelObject>> collected;
    auto collect = [&](const std::shared_ptr<ZNShapeModelObject>& item) {
        collected.push_back(item);
        // Every undo step that would bring the item back, or change it, goes with it: after the purge the item
        // is no longer in the store.
        if (removeUndos && undo) undo->removeAllActionsWithTarget(item.get());
    };
    for (const auto& item : _shapes->items()) {
        if (!item->deleted()) continue;
        if (const auto* group = dynamic_cast<const ZNShapeGroup*>(item.get())) {
            for (const auto& member : group->items()) collect(member);
        }
        collect(item);
    }
    if (removeUndos && undo) {
        _center.post(base::NSUndoManagerCheckpointNotification,
                     base::Value(std::static_pointer_cast<base::Object>(undo)));
    }
    {
        ZNRendererTransaction transaction;
        for (const auto& item : collected) {
            removeShape(item);
            _document->deleteObject(item);
        }
    }
    if (_media) _media->clearAudioFiles();
    _document->commit();
}

void VistalVC::newDocumentNamed(const std::optional<std::string>& name) {
    std::optional<std::string> ID = name;
    if (!ID || ID->empty()) ID = SMDocument::generateID();
    if (!ID) {
        base::log("Error: no name is free for a new document");
        return;
    }
    view();
    stageShadow()->setHidden(true);
    saveDocumentA();
    resetStage();

    auto document = SMDocument::documentWithID(*ID);
    if (!document) {
        stageShadow()->setHidden(false);
        return;
    }
    if (auto properties = document->properties()) properties->setUserInfo({{"version", kDocumentVersion}});
    std::weak_ptr<base::Object> weak = weak_from_this();
    loadDocument(document, base::DispatchQueue::main(), [this, weak, document](bool) {
        if (!weak.lock()) return;
        if (_organizer) {
            if (auto date = document->date()) _organizer->addNoteByDate(*date, document->ID(), false);
        }
        stageShadow()->setHidden(false);
    });
}

void VistalVC::closeDocument() {
    saveDocumentA();
    resetStage();
    setDocument(nullptr);
}

// ---- Stage

geom::Rect VistalVC::bufferFrame() const { return bufferContainer() ? bufferContainer()->frame() : geom::Rect(); }

void VistalVC::setStageContentMode(int mode, bool render) {
    if (!bufferContainer()) return;
    MainObject& state = mainObject();
    const geom::Size canvasSize = state.canvasSize();
    const geom::Size shown = stage()->bounds().size;
    float stageScale = scale();
    if (mode != StageContentModeKeep) {
        const float a = canvasSize.width / canvasSize.height;
        const float sw = shown.width, sh = shown.height;
        const bool wide = sw / a < sh && sh * a > sw;
        if (mode == StageContentModeFit) {
            stageScale = wide ? (sw - 10.0f) / canvasSize.width : (sh - 10.0f) / canvasSize.height;
            if (_toolbarTop) _toolbarTop->shouldZoomIn(true);
        } else {
            stageScale = wide ? (sh - 10.0f) / canvasSize.height : (sw - 10.0f) / canvasSize.width;
        }
        setScale(stageScale);
    }
    bufferContainer()->setTransform(geom::AffineTransform::makeScale(stageScale, stageScale));
    bufferContainer()->setPosition(limitedStagePositionForPosition(centerOf(stage()->bounds())));
    state.setCanvasScale(stageScale);
    state.setCanvasPosition(bufferFrame().origin);

    if (_selectionView) _selectionView->updateSelection();
    if (render && _renderer) _renderer->redraw();
    positionStage();
    positionBackground();
}

bool VistalVC::autoSizeStage() {
    MainObject& state = mainObject();
    if (!state.canvasAutoSizeOn()) return false;
    geom::Rect content = getContentRect();
    if (content.isNull()) content = geom::Rect::zero();
    if (content.origin.x < 0.0f) {
        content.size.width += content.origin.x;
        content.origin.x = 0.0f;
    }
    if (content.origin.y < 0.0f) {
        content.size.height += content.origin.y;
        content.origin.y = 0.0f;
    }
    const geom::Rect extent = content.unionWith(geom::Rect::zero());
    float w = extent.maxX(), h = extent.maxY();
    const geom::Size minimum = state.canvasMinimumSize();
    if (w < minimum.width) w = minimum.width;
    if (h < minimum.height) h = minimum.height;
    const EdgeInsets margin = state.canvasMargin();
    if (w > minimum.width) w += 5.0f * margin.right;
    if (h > minimum.height) h += 5.0f * margin.bottom;
    if (geom::Size{w, h} == state.canvasSize()) return false;
    state.setCanvasSize({w, h});
    return true;
}

void VistalVC::resetStage() {
    setScale(1.0f);
    ZNRendererTransaction transaction;
    mainObject().resetToDefaults();
    updateGlobalSwitches();
    hideSettingsIfShown(true);
    for (ui::Layer* layer :
         {static_cast<ui::Layer*>(bufferContainer()), static_cast<ui::Layer*>(shapesCAContainer())}) {
        if (!layer) continue;
        layer->setTransform(geom::AffineTransform::identity());
        const geom::Size size = layer->frame().size;
        layer->setFrame({{0.0f, 0.0f}, size});
    }
    clearStage();
}

void VistalVC::clearStage() {
    // A label being edited goes back to its item (or its empty new text box away) while the item is still
    // selected, and before the undo steps are dropped.
    endTextEditing();
    if (_document) {
        if (const auto undo = _document->undoManager()) undo->removeAllActions();
    }
    _center.post(base::NSUndoManagerCheckpointNotification);
    if (canvas()) {
        canvas()->setImage(nullptr);
        canvas()->setPoints(nullptr);
    }
    if (_selectionView) _selectionView->clearSelection();
    if (_textView) _textView->setHidden(true);
    // The items and connections of the document that leaves go with it; the next document starts from none.
    _arriving.clear();
    _connections.clear();
    if (_shapes) _shapes->removeAllObjects();
    if (canvas()) canvas()->updateContext();
    hideSettingsIfShown(true);
}

void VistalVC::updateGlobalSwitches() {
    if (_toolbarBottom) _toolbarBottom->update();
    if (_settingsController) _settingsController->update();
    if (_selectionView) _selectionView->updateSelection();
}

void VistalVC::hideSettingsIfShown(bool animated) {
    if (_settingsController && !_settingsController->hidden()) _settingsController->hideSettingsAnimated(animated);
}

// ---- Reactions to the application state

void VistalVC::observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change, void*) {
    if (&object != &mainObject()) return;
    if (base::DispatchQueue::isMainThread()) {
        stateChanged(key, change.newValue);
        return;
    }
    // A load changes the canvas settings on its own thread, some of them inside MainObject's lock. The reactions
    // touch layers, so they run on the main thread, and never waited for from here: the main thread may itself be
    // about to take that lock. During a load they wait until the load has finished writing MainObject, which the
    // main thread then reads without another thread changing it under its feet.
    if (_loading) {
        if (std::find(_deferredKeys.begin(), _deferredKeys.end(), key) == _deferredKeys.end()) {
            _deferredKeys.push_back(key);
        }
        return;
    }
    std::weak_ptr<base::Object> weak = weak_from_this();
    base::DispatchQueue::main().async([this, weak, key, value = change.newValue] {
        if (weak.lock()) stateChanged(key, value);
    });
}

void VistalVC::stateChanged(const std::string& key, const base::Value& newValue) {
    if (key == "canvasScale") {
        const float percent = newValue.floatValue() * 100.0f;
        char text[32];
        if (newValue.floatValue() < 1.0f) {
            std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(percent));
        } else {
            std::snprintf(text, sizeof text, "%.f%%", static_cast<double>(std::round(percent)));
        }
        if (_labelZoomPercent) _labelZoomPercent->setText(text);
        return;
    }
    if (key == "canvasSize") {
        canvasSizeChanged(sizeFromValue(newValue, mainObject().canvasSize()));
        return;
    }
    if (key == "canvasAutoSizeOn") {
        if (newValue.boolValue()) autoSizeStage();
        return;
    }
    for (const SwitchMessage& entry : kSwitchMessages) {
        if (key != entry.key) continue;
        showBezelWithIcon(gfx::Image::named(entry.icon, displayScale()),
                          formatted(entry.format, newValue.boolValue() ? "ON" : "OFF"));
        if (entry.redraw && _renderer) _renderer->redraw();
        return;
    }
}

void VistalVC::canvasSizeChanged(geom::Size size) {
    if (!bufferContainer()) return;
    shapesCAContainer()->setFrame({0.0f, 0.0f, size.width, size.height});
    bufferContainer()->setBounds({0.0f, 0.0f, size.width, size.height});
    bufferCALayer()->setPosition(centerOf(bufferContainer()->bounds()));
    VistalViewController::shapesCALayer()->setFrame(stage()->bounds());
    ZNRendererTransaction transaction;
    positionStage();
    positionBackground();
    if (_selectionView) _selectionView->updateSelection();
    if (_renderer) _renderer->redraw();
}

void VistalVC::showBezelWithIcon(std::shared_ptr<const gfx::Image> icon, std::string message) {
    if (!_bezelAlert) _bezelAlert = std::make_shared<ZNBezelAlert>();
    _bezelAlert->showFromView(*view(), std::move(icon), std::move(message));
}

void VistalVC::showFileIsNewerAlert(const std::string& message) {
    _alert = ui::AlertView::create("Information", message, this, std::string("OK"));
    _alert->show();
}

// ---- Background and the document's pictures

void VistalVC::changeBackground(const BackgroundSource& source) {
    MainObject& state = mainObject();
    std::shared_ptr<gfx::Image> picture;
    if (const auto* name = std::get_if<std::string>(&source)) {
        auto background = std::make_shared<ZNBackground>();
        background->setBundledWithApp(true);
        background->setFilename(*name);
        state.setCanvasBackground(background);
        picture = background->image();
    } else if (const auto* given = std::get_if<std::shared_ptr<gfx::Image>>(&source)) {
        if (*given) {
            auto background = std::make_shared<ZNBackground>();
            background->setFilename(saveBackgroundToFile(*given));
            background->setImage(*given);
            state.setCanvasBackground(background);
            picture = *given;
        }
    } else if (const auto* background = std::get_if<std::shared_ptr<ZNBackground>>(&source)) {
        if (*background) {
            state.setCanvasBackground(*background);
            picture = (*background)->image();
        }
    }

    ZNLayer* backgroundLayer = this->backgroundLayer();
    if (!backgroundLayer) return;
    if (!picture) {
        shapesLayer()->layer().setContents(nullptr);
        backgroundLayer->setContents(nullptr);
        if (_document) _services.organizer.deleteBackgroundForID(_document->ID());
    }
    // The picture is anchored at the canvas's top left corner.
    backgroundLayer->setContentsGravity(ui::ContentsGravity::TopLeft);
    const auto background = state.canvasBackground();
    const gfx::Color color = background ? background->color() : gfx::Color::white();
    shapesCAContainer()->setBackgroundColor(color);
    bufferContainer()->setBackgroundColor(color);
    backgroundLayer->setContents(nullptr);
    backgroundLayer->setBackgroundColor(gfx::Color::clear());
    if (picture) {
        if (background && background->pattern()) {
            backgroundLayer->setBackgroundColor(gfx::Color::pattern(picture));
        } else {
            backgroundLayer->setContents(picture);
        }
    }
    positionBackground();
    if (_document && background) {
        if (auto properties = _document->properties()) properties->setBackground(*background);
    }
}

bool VistalVC::saveIconToFile() {
    if (!_document) return false;
    const float displayScale = mainObject().displayScale();
    auto picture = captureView(shapesLayer(), {kThumbnailWidth * displayScale, kThumbnailHeight * displayScale});
    if (picture && displayScale > 1.0f) picture = picture->withScale(displayScale);
    if (!picture || !SMDocument::saveFileToPackageWithID(_document->ID(), DocumentFileTypeThumbnail, picture)) {
        return false;
    }
    if (_organizer) {
        std::weak_ptr<editor::OrganizerViewController> organizer = _organizer;
        base::DispatchQueue::main().async([organizer, ID = _document->ID()] {
            if (auto o = organizer.lock()) o->updateThumbIconForID(ID);
        });
    }
    return true;
}

std::optional<std::string> VistalVC::saveBackgroundToFile(const std::shared_ptr<gfx::Image>& picture) {
    if (!picture || !_document) return std::nullopt;
    const auto bytes = picture->jpegData(0.8f);
    if (!bytes || !SMDocument::saveFileToPackageWithID(_document->ID(), DocumentFileTypeBackground, *bytes)) {
        return std::nullopt;
    }
    return SMDocument::filePathForID(_document->ID(), DocumentFileTypeBackground);
}

std::optional<base::Data> VistalVC::dataForFormat(std::uint32_t type) {
    MainObject& state = mainObject();
    switch (type) {
        case ExportFormatTypePDF: {
            const auto background = state.canvasBackground();
            if (!background) return std::nullopt;
            auto exporter = _services.exports.makeExporter(_shapes->items());
            if (!exporter) return std::nullopt;
            base::Dictionary parameters;
            parameters.emplace("title", _document ? _document->ID() : std::string());
            return exporter->exportPDFWithSize(state.canvasSize(), *background, parameters);
        }
        case ExportFormatTypePNG:
        case ExportFormatTypeJPEG: {
            const geom::Size shown = canvas() ? canvas()->frame().size : geom::Size{};
            if (shown.width <= 0.0f || shown.height <= 0.0f) return std::nullopt;
            const geom::Size size{kExportPictureWidth, std::round(kExportPictureWidth * shown.height / shown.width)};
            const auto picture = captureView(shapesLayer(), size);
            if (!picture) return std::nullopt;
            if (type == ExportFormatTypePNG) return picture->pngData();
            return ZNShapeRenderer::jpegDataForPicture(*picture, state.canvasBackground().get(), 1.0f);
        }
        case ExportFormatTypeSMDZ:
            if (!_document) return std::nullopt;
            saveDocumentA();
            return SMDocument::exportToNSDataDocumentWithID(_document->ID());
        default:
            return std::nullopt;
    }
}

// ---- Delegates

ZNArrayController* VistalVC::itemsForRenderer(ZNShapeRenderer&) { return _shapes.get(); }

ui::Layer* VistalVC::layerForRenderer(ZNShapeRenderer& renderer) {
    return &renderer == _renderer.get() ? VistalViewController::shapesCALayer() : nullptr;
}

geom::Rect VistalVC::visibleArea() {
    geom::Rect area = stage()->frame();
    if (_toolbarTop && !_toolbarTop->hidden()) {
        const float top = _toolbarTop->view()->frame().height();
        area.origin.y += top;
        area.size.height -= top;
    }
    if (_toolbarBottom && !_toolbarBottom->view()->isHidden()) {
        area.size.height -= _toolbarBottom->view()->frame().height() - 20.0f;
    }
    return area;
}

ui::Layer* VistalVC::shapesCALayer() { return VistalViewController::shapesCALayer(); }

void VistalVC::selectionButtonPressed(ZNCustomButton& button) {
    // Any command of the overlay first ends a recording and a playback under way. Of the commands, the audio
    // notes' are here; the others come with the editor's button actions, which are not built yet.
    if (!_media) return;
    _media->stopRecording();
    _media->stopPlaying();
    switch (button.type()) {
        case ToolbarButtonTypeRecord:
            _media->startRecording();
            break;
        case ToolbarButtonTypeStop:
            _media->stopRecording();
            _media->stopPlaying();
            break;
        default:
            break;
    }
}

void VistalVC::toolbarButtonClicked(ZNCustomButton& button) {
    // Any toolbar button first ends a recording under way. The toolbars' commands themselves are dispatched by
    // the editor's button actions, which are not built yet. The top bar blocks touches after a tap of the
    // external-display button until the editor says it is done; no picture is made for the external display yet,
    // so that is at once, and the program never stays blocked.
    if (_media) _media->stopRecording();
    if (button.type() == ToolbarButtonTypeExternalScreen) {
        _center.post(editor::ExternalScreenImageDidFinishRendering, base::Value(weak_from_this().lock()));
    }
}

std::vector<std::shared_ptr<ZNShapeModelObject>> VistalVC::getSelectedItems(editor::SettingsController&) {
    if (!_selectionView || !_selectionView->hasSelectedItems()) return {};
    return _selectionView->selection();
}

base::Object* VistalVC::targetForSettingsDialog(editor::SettingsController&) {
    if (_selectionView && _selectionView->hasSelectedItems()) return _selectionView.get();
    return &mainObject();
}

void VistalVC::showFontsMenu(editor::ZNFontController& fonts) {
    auto table = fonts.view();
    if (!table || !_settingsController) return;
    auto bar = _settingsController->view();
    if (!bar) return;
    table->setFrame(kFontsHidden);
    bar->addSubview(table);
    std::weak_ptr<ui::View> weakTable = table;
    ui::View::animateNamed("showFonts", kFontsSlideDuration, [weakTable] {
        if (auto t = weakTable.lock()) t->setFrame(kFontsShown);
    });
    _settingsController->setHideOnSwipe(false);
}

void VistalVC::removeFontsMenu(editor::ZNFontController& fonts) {
    auto table = fonts.view();
    if (_settingsController) _settingsController->setHideOnSwipe(true);
    if (!table || !table->superview()) return;
    std::weak_ptr<ui::View> weakTable = table;
    ui::View::animate(
        kFontsSlideDuration,
        [weakTable] {
            if (auto t = weakTable.lock()) t->setFrame(kFontsHidden);
        },
        [weakTable](bool) {
            if (auto t = weakTable.lock()) t->removeFromSuperview();
        });
}

}  // namespace skemo
