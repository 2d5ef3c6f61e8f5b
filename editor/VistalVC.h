#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "editor/VistalViewController.h"
#include "editor/ZNShapeRendererDelegate.h"
#include "editor/ZNShapeSelectionDelegate.h"
#include "editor/services/EditorServices.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "editor/services/ToolbarDelegate.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Connection.h"
#include "platform/foundation/Observable.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "recognition/recognitionObjectDelegate.h"

namespace base {
class NotificationCenter;
class UserDefaults;
struct Notification;
}  // namespace base

namespace gfx {
class Image;
}

namespace ui {
class Event;
class GestureRecognizer;
class Label;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class TapGestureRecognizer;
class TextView;
}  // namespace ui

namespace skemo {

class ZNArrayController;
class ZNBackground;
class ZNPointsArray;
class ZNBezelAlert;
class ZNRecognitionObject;
class ZNSelectionView;
class ZNShapeConnectionModel;
class ZNShapeModelObject;
class ZNShapeRenderer;
class ZNShapeSelection;
class ZeroEdgeTextView;

namespace editor {
class OrganizerViewController;
class SettingsController;
class ToolbarBottom;
class ToolbarTop;
class VistalVCMedia;
}  // namespace editor

// How setStageContentMode places the canvas: fill the stage, fit the whole canvas in it (both with 5-point
// margins), or keep the zoom and only centre it again. Any other value fills.
enum StageContentMode : int {
    StageContentModeFill = 0,
    StageContentModeFit = 1,
    StageContentModeKeep = 4,
};

// The editor controller: the stage with the open document on it. It owns the document, the item list, the
// renderer, the selection overlay, the recognition object, the toolbars, the settings bar and the organizer, and it
// loads, saves, makes and closes documents, sizes and zooms the canvas and shows its background.
//
// It lives on the main thread. A load runs on the load queue, where the document's render() hands it the items;
// every step of a load that touches views, layers or the item list runs on the main thread while the load waits,
// and items handed over on the load thread are put on the stage in one step once render() has returned.
class VistalVC : public VistalViewController,
                 public base::KeyValueObserver,
                 public ZNShapeRendererDelegate,
                 public ZNShapeSelectionDelegate,
                 public editor::ToolbarDelegate,
                 public editor::SettingsControllerDelegate,
                 public ui::AlertViewDelegate,
                 public ui::TextViewDelegate,
                 public ui::GestureRecognizerDelegate {
public:
    // The document version this program writes; a document of a higher one is refused.
    static constexpr const char* kDocumentVersion = "2.1";
    // The thumbnail box, in points at the display scale.
    static constexpr float kThumbnailWidth = 210.0f;
    static constexpr float kThumbnailHeight = 168.0f;
    // The width in points of exported pictures.
    static constexpr float kExportPictureWidth = 2048.0f;

    // The gesture and stage state that the editor's halves share.
    struct Flags {
        float canvasMovedByKeyboard = 0.0f;
        bool shapeScaleInProgress = false;
        bool preventContextMenu = false;
        bool preventPanning = false;
        bool preventStagePanning = false;
        bool preventTextInput = false;
        bool stagePanningInProgress = false;
        bool stageZoomInProgress = false;
        geom::Point contextMenuTouchPosition;
        ui::InterfaceOrientation lastInterfaceOrientation = ui::InterfaceOrientation::Portrait;
        geom::Point lastStagePosition;
        float lastStageScale = 1.0f;
    };

    // The editor works on the given application state (the shared one in the program: the document writes its
    // canvas settings there), reaches the screens above it through the services, and posts and hears
    // notifications in the given centre. The user defaults are where it records the last document and whether
    // the run ended with a save.
    VistalVC(MainObject& mainObject, editor::EditorServices services, base::NotificationCenter& center,
             base::UserDefaults& defaults);
    ~VistalVC() override;
    std::string className() const override { return "VistalVC"; }

    // ---- View controller
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- The open document, announced under "document" on observable().
    const std::shared_ptr<SMDocument>& document() const { return _document; }
    void setDocument(std::shared_ptr<SMDocument> document);
    base::Observable& observable() { return _announcer; }
    const std::shared_ptr<ZNArrayController>& shapes() const { return _shapes; }
    const std::shared_ptr<editor::OrganizerViewController>& organizer() const { return _organizer; }
    void setOrganizer(std::shared_ptr<editor::OrganizerViewController> organizer) { _organizer = std::move(organizer); }
    const std::shared_ptr<editor::ToolbarBottom>& toolbarBottom() const { return _toolbarBottom; }
    void setToolbarBottom(std::shared_ptr<editor::ToolbarBottom> toolbar) { _toolbarBottom = std::move(toolbar); }

    // ---- Documents
    // Loads the document on the calling thread (normally the load queue), then queues the completion with the
    // result on the given queue; answers the result.
    bool loadDocument(const std::shared_ptr<SMDocument>& document, base::DispatchQueue& queue,
                      std::function<void(bool)> completion);
    bool loadDocument(const std::shared_ptr<SMDocument>& document);
    // Writes the canvas settings, sequence numbers, drawing defaults and thumbnail and commits the store. False
    // (and the user told) when the store could not be written; nothing happens without a document.
    bool saveDocument();
    // Saves, then purges the items marked deleted with their undo actions. A failed save purges nothing, so that
    // the deletions can still be undone.
    void saveDocumentA();
    void deleteMarkedItemsAndRemoveUndos(bool removeUndos);
    void newDocument() { newDocumentNamed(std::nullopt); }
    // A new document of the name (a dated one for none or an empty name), opened at once on the main thread.
    void newDocumentNamed(const std::optional<std::string>& name);
    void closeDocument();

    // ---- Stage
    void setStageContentMode(int mode, bool render) override;
    // Grows or shrinks the canvas to its items when automatic sizing is on; true when the size changed.
    bool autoSizeStage();
    void resetStage();
    void clearStage();
    void updateGlobalSwitches() override;

    // ---- Background and pictures
    using BackgroundSource =
        std::variant<std::monostate, std::string, std::shared_ptr<gfx::Image>, std::shared_ptr<ZNBackground>>;
    void changeBackground(const BackgroundSource& background);
    bool saveIconToFile();
    std::optional<std::string> saveBackgroundToFile(const std::shared_ptr<gfx::Image>& picture) override;
    // The open document's bytes in an export format: PDF, PNG, JPEG or the exchange file; nothing for any other
    // type or when they could not be made.
    std::optional<base::Data> dataForFormat(std::uint32_t type);
    // The drawing over the canvas background in a picture of that size in pixels (fitted to the canvas's
    // proportions). The view is not used.
    std::shared_ptr<gfx::Image> captureView(ui::View* view, geom::Size size);
    void showBezelWithIcon(std::shared_ptr<const gfx::Image> icon, std::string message);
    void showFileIsNewerAlert(const std::string& message);

    // ---- Items (the item half's foundations: what loading, saving and sizing need)
    void addShape(const std::shared_ptr<ZNShapeModelObject>& item);
    bool addConnection(const std::shared_ptr<ZNShapeConnectionModel>& connection);
    void removeShape(const std::shared_ptr<ZNShapeModelObject>& item);
    void removeConnection(const std::shared_ptr<ZNShapeModelObject>& connection);
    std::uint32_t newItemID() const;
    float highestZPosition() const;
    void correctZOrder();
    std::shared_ptr<ZNShapeModelObject> itemWithID(std::uint32_t ID) const;
    geom::Rect getContentRect() const;
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& connections() const { return _connections; }

    // ---- Gestures (VistalVC+Gestures.cpp). The eight recognisers sit on the stage view, in this order.
    ui::PinchGestureRecognizer& pinchGesture() const { return *_pinchGesture; }
    ui::PanGestureRecognizer& stagePanGesture() const { return *_stagePanGesture; }
    ui::TapGestureRecognizer& tapGesture() const { return *_tapGesture; }
    ui::RotationGestureRecognizer& rotateGesture() const { return *_rotateGesture; }
    ui::PanGestureRecognizer& panGesture() const { return *_panGesture; }
    ui::TapGestureRecognizer& doubleTapGesture() const { return *_doubleTapGesture; }
    ui::LongPressGestureRecognizer& longPressGesture() const { return *_longPressGesture; }
    ui::LongPressGestureRecognizer& contextMenuGesture() const { return *_contextMenuGesture; }
    void handlePinchGesture(ui::PinchGestureRecognizer& gesture);
    void handleStagePanGesture(ui::PanGestureRecognizer& gesture);
    void handleTapGesture(ui::TapGestureRecognizer& gesture);
    void handleRotateGesture(ui::RotationGestureRecognizer& gesture);
    void handlePanGesture(ui::PanGestureRecognizer& gesture);
    void handleDoubleTapGesture(ui::TapGestureRecognizer& gesture);
    void handleLongPressGesture(ui::LongPressGestureRecognizer& gesture);
    void handleContextMenuGesture(ui::LongPressGestureRecognizer& gesture);
    // The stage pan takes one finger in pan mode and two or more in every other mode.
    void handleModeChange();
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& gesture, const ui::Touch& touch) override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& gesture,
                                                        ui::GestureRecognizer& other) override;
    // Stage coordinates (the shapes view) to canvas coordinates (the document's own, in the frame buffer).
    geom::Point coordsFromShapeLayerToCALayer(geom::Point point) const;
    geom::Rect rectFromShapeLayerToCALayer(const geom::Rect& rect) const;
    // The topmost selectable item under the point (canvas coordinates; with an event, its first touch instead).
    std::shared_ptr<ZNShapeModelObject> hitTestA(geom::Point point, const ui::Event* event = nullptr) const;
    // As hitTestA, but a group gives its member under the point, or itself when no member is there.
    std::shared_ptr<ZNShapeModelObject> advancedHitTest(geom::Point point, const ui::Event* event = nullptr) const;
    // The selectable, unlocked items touched by the rectangle (stage coordinates), in list order.
    std::vector<std::shared_ptr<ZNShapeModelObject>> selectionHitTestInRect(const geom::Rect& rect) const;
    // Starts or ends text input at the point (canvas coordinates), making a text box on empty canvas.
    void handleTextInputTapForPoint(geom::Point point);
    void labelZoomOpacityChangeTo(float opacity);
    // Fades the toolbars and the settings bar out (true) or in (false) while the stage is zoomed or panned.
    void hideUI(bool hide);
    // The stroke under way in pencil mode, in the live ink's coordinates; null between strokes.
    const std::shared_ptr<ZNPointsArray>& strokePoints() const { return _points; }

    // ---- Stroke intake and item operations (VistalVC+ShapeManipulations.cpp)
    // Takes the item the recognition object made from a finished stroke: a line from one item to another becomes
    // a connection, anything else joins the drawing.
    void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item);
    // 4 when the item is a line drawn from one item onto another (which the dictionary then holds as "obj1" and
    // "obj2"), else 0.
    std::uint32_t recognizeGestureFromShape(const std::shared_ptr<ZNShapeModelObject>& item, base::Dictionary* info);
    void deleteSelection();
    void duplicateSelection();
    void pickObjectToStyle();
    void pickSelectionStyleFrom(const std::shared_ptr<ZNShapeModelObject>& source);
    void unselectAllShapes();
    void unselectAllShapesExcept(const std::shared_ptr<ZNShapeModelObject>& item);
    void selectAllA();
    void bringToFront();
    void sendToBack();
    void lockItems();
    void unlockItems();
    void unlockAllItems();
    void copyItems();
    void pasteItems();
    void groupItems();
    void ungroupItems();
    bool isAnyItemLocked() const;
    void shiftShapesZPosition(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items, float value);
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& pickedObjects() const { return _pickedObjects; }
    // The IDs of every item in the drawing, grouped members included.
    std::vector<std::uint32_t> itemIDsInDrawing() const;

    // ---- What the last run left in the user defaults: the document to reopen. The key holds the ID as text;
    // an integer left by an older run names the document whose ID is exactly its digits, and only when that
    // document exists, so that no number opens or makes a document by accident.
    static std::optional<std::string> lastOpenedDocumentID(const base::UserDefaults& defaults);

    // ---- In-place text editing of the first selected item's label (VistalVC+TextEditing.cpp)
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;
    // Fits the text view to the item's label at the current zoom, between the top toolbar and the keyboard.
    void adjustTextView(ui::TextView& textView, ZNShapeModelObject& item);
    // The keyboard's notifications, heard from the toolkit's centre.
    void keyboardWillShow(const base::Notification& notification);
    void keyboardDidShow(const base::Notification& notification);
    void keyboardWillChangeFrame(const base::Notification& notification);
    void keyboardDidChangeFrame(const base::Notification& notification);
    void keyboardWillHide(const base::Notification& notification);
    void keyboardDidHide(const base::Notification& notification);
    // The keyboard's frame in the controller's view; null while none is shown.
    geom::Rect keyboardRect() const { return _keyboardRect; }

    // ---- Delegates
    ZNArrayController* itemsForRenderer(ZNShapeRenderer& renderer) override;
    ui::Layer* layerForRenderer(ZNShapeRenderer& renderer) override;
    geom::Rect visibleArea() override;
    ui::Layer* shapesCALayer() override;
    void selectionButtonPressed(ZNCustomButton& button) override;
    void toolbarButtonClicked(ZNCustomButton& button) override;
    std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems(editor::SettingsController& sender) override;
    base::Object* targetForSettingsDialog(editor::SettingsController& sender) override;
    void showFontsMenu(editor::ZNFontController& fonts) override;
    void removeFontsMenu(editor::ZNFontController& fonts) override;
    void changeCanvasBackground(const std::shared_ptr<ZNBackground>& background) override {
        changeBackground(background);
    }
    bool hasOpenDocument() const override { return _document != nullptr; }
    void observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                            void* context) override;

    // ---- Parts, for the editor's other halves and for tests
    ZNShapeRenderer* renderer() const { return _renderer.get(); }
    ZNShapeSelection* selectionView() const { return _selectionView.get(); }
    ZNSelectionView* stageSelection() const { return _stageSelection.get(); }
    ui::Label* labelZoomPercent() const { return _labelZoomPercent.get(); }
    ZeroEdgeTextView* textView() const { return _textView.get(); }
    ZNBezelAlert* bezelAlert() const { return _bezelAlert.get(); }
    editor::ToolbarTop* toolbarTop() const { return _toolbarTop.get(); }
    editor::SettingsController* settingsController() const { return _settingsController.get(); }
    editor::VistalVCMedia* media() const { return _media.get(); }
    ZNRecognitionObject* recognitionObject() const { return _recognitionObj.get(); }
    Flags& flags() { return _flags; }
    const std::string& documentsDirectoryPath() const { return _documentsDirectoryPath; }
    const std::string& audioDirPath() const { return _audioDirPath; }

protected:
    // The canvas frame on the stage: the frame buffer's frame origin and size.
    geom::Rect bufferFrame() const;

private:
    class Announcer : public base::Observable {
    public:
        explicit Announcer(const VistalVC& owner) : _owner(owner) {}
        std::string className() const override { return "VistalVC"; }
        base::Value valueForKey(std::string_view key) const override;

    private:
        const VistalVC& _owner;
    };
    // The document hands its items over through this; it is kept apart from the recognition object's delegate,
    // whose operations share names with it.
    class DocumentIntake : public SMDocumentRendererDelegate {
    public:
        explicit DocumentIntake(VistalVC& owner) : _owner(owner) {}
        void addShape(const std::shared_ptr<ZNShapeModelObject>& item) override { _owner.addShape(item); }
        void addConnection(const std::shared_ptr<ZNShapeConnectionModel>& c) override { _owner.addConnection(c); }
        std::size_t shapeCount() const override;
        std::uint32_t newItemID() override { return _owner.newItemID(); }
        void correctZOrder() override { _owner.correctZOrder(); }
        SMDocument* document() const override { return _owner._document.get(); }

    private:
        VistalVC& _owner;
    };
    class RecognitionIntake : public recognitionObjectDelegate {
    public:
        explicit RecognitionIntake(VistalVC& owner) : _owner(owner) {}
        std::optional<std::uint32_t> newItemID() override { return _owner.newItemID(); }
        float highestZPosition() override { return _owner.highestZPosition(); }
        void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& item) override { _owner.shapeProcessed(item); }

    private:
        VistalVC& _owner;
    };

    // The reactions to the application state, on the main thread.
    void stateChanged(const std::string& key, const base::Value& newValue);
    void canvasSizeChanged(geom::Size size);
    void observeNotifications();
    void observeKeyboard();
    // Ends the editing of a label, if one is under way, so that its text reaches the item first.
    void endTextEditing();
    void hideSettingsIfShown(bool animated);
    void alertSaveFailed();
    // The items listed and, during a load, those handed over but not yet on the stage.
    std::vector<std::shared_ptr<ZNShapeModelObject>> allItems() const;
    void setUpGestures();
    // The pencil stroke's steps and the selection's drag, the two halves of the one-finger pan.
    void strokeGesture(ui::PanGestureRecognizer& gesture);
    void selectionDragGesture(ui::PanGestureRecognizer& gesture);
    // The end of a stage pan or zoom: the canvas placed where the frame buffer was, drawn once, the buffer off.
    void placeStageAfterGesture();
    // The steps of a load that run on the main thread once the document has handed its items over.
    void finishLoad(float version);
    bool loading() const { return _loading; }

    editor::EditorServices _services;
    base::NotificationCenter& _center;
    base::UserDefaults& _defaults;
    Announcer _announcer{*this};
    DocumentIntake _documentIntake{*this};
    RecognitionIntake _recognitionIntake{*this};

    std::shared_ptr<SMDocument> _document;
    std::shared_ptr<ZNArrayController> _shapes;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _connections;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _pickedObjects;
    std::shared_ptr<editor::ToolbarTop> _toolbarTop;
    std::shared_ptr<editor::ToolbarBottom> _toolbarBottom;
    std::shared_ptr<editor::SettingsController> _settingsController;
    std::shared_ptr<editor::OrganizerViewController> _organizer;
    std::unique_ptr<editor::VistalVCMedia> _media;
    std::shared_ptr<ZeroEdgeTextView> _textView;
    geom::Rect _keyboardRect = geom::Rect::null();
    std::shared_ptr<ui::Label> _labelZoomPercent;
    std::unique_ptr<ZNRecognitionObject> _recognitionObj;
    std::unique_ptr<ZNShapeRenderer> _renderer;
    std::shared_ptr<ZNShapeSelection> _selectionView;
    std::shared_ptr<ZNSelectionView> _stageSelection;
    std::shared_ptr<ZNBezelAlert> _bezelAlert;
    std::shared_ptr<ui::AlertView> _alert;
    bool _exportBtnPressed = false;
    std::uint32_t _exportedItemIndex = 0;
    Flags _flags;
    std::string _documentsDirectoryPath, _framesPath, _audioDirPath, _outputVideoPath;

    // Set for the length of a load; the items handed over meanwhile wait in _arriving until render() returns.
    bool _loading = false;
    std::vector<std::shared_ptr<ZNShapeModelObject>> _arriving;
    // The application state's keys a load changed on its own thread, whose reactions run when it has finished.
    std::vector<std::string> _deferredKeys;

    std::shared_ptr<ui::PinchGestureRecognizer> _pinchGesture;
    std::shared_ptr<ui::PanGestureRecognizer> _stagePanGesture;
    std::shared_ptr<ui::TapGestureRecognizer> _tapGesture;
    std::shared_ptr<ui::RotationGestureRecognizer> _rotateGesture;
    std::shared_ptr<ui::PanGestureRecognizer> _panGesture;
    std::shared_ptr<ui::TapGestureRecognizer> _doubleTapGesture;
    std::shared_ptr<ui::LongPressGestureRecognizer> _longPressGesture;
    std::shared_ptr<ui::LongPressGestureRecognizer> _contextMenuGesture;
    // The stroke under way: its points (shared with the live ink) and their times in seconds since 1970.
    std::shared_ptr<ZNPointsArray> _points;
    std::vector<double> _timestamps;
    geom::Point previousLocation, location;
    double _timeStamp = 0.0;
    // Whether the one-finger drag under way in a selection mode moves the selection (else it drags a rubber band).
    bool _dragMovesSelection = false;

    std::vector<base::Connection> _stateObservations;
    std::vector<base::Connection> _notificationObservations;
    std::vector<base::Connection> _keyboardObservations;
};

}  // namespace skemo
