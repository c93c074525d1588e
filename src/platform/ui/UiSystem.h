#pragma once
// The scene's user interface: which widget lies under a screen point, which widget a touch
// belongs to, layout groups, and the drawing order. Made by the first Canvas that wakes in a scene
// (or by Of()). Works without a window: hit tests use the widgets' own rectangles.
//
// Draw order: root canvases by sortingOrder (then scene order); inside a canvas, parents before
// children and children in sibling order, so later siblings are drawn on top. Touches go the
// other way: the topmost graphic under a point that is a raycast target, inside every mask above
// it and not under a canvas group that lets touches through, is hit first.
//
// The widget trees are kept as a list of their active objects and the components the UI asks
// about, made again whenever any scene's structure changes (StructureVersion); rectangles, group
// opacity and flags are read fresh at every use, so a hit test is right at once after a change.
//
// Layout (content size fitters, then layout groups) is redone only when something it reads has
// changed: the structure, the screen's size or safe area, a canvas's scale, a rectangle's anchors,
// pivot, position or size that layout reads, or a text a fitter sizes to. The check is a fingerprint of those
// values taken after each layout (game code writes the widgets' fields directly), the settings of
// layout groups, fitters and layout elements included.
//
// Each frame (after the components' Update): layout, then every touch of this frame is routed.
// A touch that begins on a widget belongs to the UI until it ends: the widget gets its press,
// drags and click (see PointerEvents.h). A touch that begins elsewhere is left to the game, which
// asks IsPointerOverUI to ignore touches on widgets.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Scene.h"
#include "platform/input/Touch.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class Graphic;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Input;
class LayoutElement;
class LayoutGroup;
class RectMask;
class RectTransform;
class Text;
class UiPainter;

struct RaycastResult {
  Graphic* graphic = nullptr;  // valid during the call that returned it
  SceneObject* object = nullptr;
  Rect screenRect;
};

class UiSystem : public SceneSystem {
 public:
  static constexpr float kDragThreshold = 10;  // px a touch moves before a scroll view takes it

  explicit UiSystem(Scene& scene) : scene_(scene) {}

  static UiSystem& Of(Scene& scene) { return scene.GetSystem<UiSystem>(); }
  // The UI of the engine's active scene.
  static UiSystem& Active();
  // The screen centre of the widget at an object path in the active scene ("Canvas/Shop/Buy"),
  // when it is active and has a RectTransform (scripted taps).
  static std::optional<Vec2> ScreenCentreOf(std::string_view objectPath);

  int Order() const override { return -100; }
  void Update(Scene&) override;
  void LateUpdate(Scene&) override;

  // Every widget graphic under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  bool IsPointerOverUI(Vec2 screenPoint);
  // True while the touch with that finger belongs to a widget (it began on one).
  bool IsTouchCaptured(std::int64_t fingerId) const;

  // Runs layout groups and content size fitters when anything they read has changed (checked each
  // frame, and before every ray cast).
  void Layout();
  // Makes the next Layout run whatever the fingerprint says.
  void MarkLayoutDirty() { layoutDirty_ = true; }
  // How many times layout has really run (for tests and benchmarks).
  std::uint64_t LayoutRuns() const { return layoutRuns_; }
  // Routes this frame's touches; Update calls it with Input::Get().
  void RouteTouches(const Input& input);

  // The last pressed selectable's object, or nullptr. Changing it tells the old and the new one.
  SceneObject* Selected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object);

  // Draws every canvas of the scene (the UI runtime calls it once per drawn frame).
  void Draw(UiPainter& painter);

  // One graphic as it is drawn this frame.
  struct Element {
    Graphic* graphic;
    Rect rect;  // screen pixels
    Rect clip;  // masks above it
    float alpha;
    float scale;  // pixels per canvas unit
    bool blocksRaycasts;
  };
  // Every graphic in draw order.
  std::vector<Element> CollectElements();
  // Root canvases in draw order.
  std::vector<Canvas*> RootCanvases() const;

 private:
  struct Capture {
    std::int64_t finger = 0;
    Handle<Component> press, click, drag;
    bool dragging = false;
    bool pressLive = true;  // OnPointerUp not sent yet
    bool eligibleForClick = true;
    Vec2 pressPosition{0};
    Vec2 lastPosition{0};
  };

  // One active object of a widget tree, parents before children in sibling order.
  struct Node {
    const RectTransform* rect;  // nullptr: the parent's placement passes through
    int parent;                 // node index; -1 for the root canvas's object
    const RectMask* mask;
    bool underRoot;                            // the nearest rectangle above is the root canvas's
    std::uint32_t groupsBegin, groupsEnd;      // into canvasGroups_
    std::uint32_t graphicsBegin, graphicsEnd;  // into graphics_
  };
  struct Tree {
    Canvas* canvas;
    std::uint32_t nodesBegin, nodesEnd;
    std::uint32_t fittersBegin, fittersEnd;  // children before parents
    std::uint32_t layoutsBegin, layoutsEnd;  // parents before children
  };
  // What CollectInto carries from a node to its children.
  struct Inherited {
    Rect clip;
    float alpha;
    bool blocks;
  };

  void Refresh();
  // One run of the fitters and groups; false when it changed the structure (lists are stale).
  bool LayoutPass();
  std::uint64_t LayoutFingerprint() const;
  // Picks the rectangles layout reads: those of groups and fitters, their children and every
  // rectangle above them. Only these go into the fingerprint.
  void WatchWhatLayoutReads();
  void AddNode(SceneObject& o, int parent);
  void SortTrees();
  // Places every node of every tree in draw order, calling visit(node, screen rect, inherited
  // state, scale) for each placed node that has graphics.
  template <class Visit>
  void Walk(Visit&& visit);
  void CollectInto(std::vector<Element>& out);
  void Began(const Touch& t);
  void Continued(Capture& c, const Touch& t);
  void Finished(Capture& c, const Touch& t, bool canceled);
  Capture* Find(std::int64_t finger);

  Scene& scene_;
  std::uint64_t treesVersion_ = ~std::uint64_t{0};
  std::vector<Tree> trees_;
  std::vector<Node> nodes_;
  std::vector<CanvasGroup*> canvasGroups_;
  std::vector<Graphic*> graphics_;
  std::vector<ContentSizeFitter*> fitters_;
  std::vector<LayoutGroup*> layouts_;
  std::vector<const Text*> texts_;                  // texts that fitters size their objects to
  std::vector<std::uint8_t> drivers_;               // per node: 1 where a group or fitter is
  std::vector<const RectTransform*> watchedRects_;  // what layout reads (WatchWhatLayoutReads)
  std::vector<const LayoutElement*> elements_;
  std::uint64_t laidOut_ = 0;  // fingerprint after the last layout
  bool layoutDirty_ = true;
  std::uint64_t layoutRuns_ = 0;
  // Scratch of every use, kept to spare allocations.
  std::vector<std::uint32_t> treeOrder_;  // trees_ by sortingOrder
  std::vector<RectTransform::Placement> placements_;
  std::vector<Inherited> inherited_;

  std::vector<Capture> captures_;
  Handle<SceneObject> selected_;
};

}  // namespace sw
