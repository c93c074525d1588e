#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"

namespace sw {
namespace {

// The first active and enabled component of kind I on the object or its parents.
template <class I>
Component* FindHandler(SceneObject* start) {
  for (SceneObject* o = start; o; o = o->Parent()) {
    for (const auto& c : o->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return c.get();
  }
  return nullptr;
}

template <class I>
I* As(const Handle<Component>& h) {
  Component* c = h.Get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}

PointerEvent MakeEvent(const Touch& t, Vec2 pressPosition, Vec2 last) {
  PointerEvent e;
  e.fingerId = t.fingerId;
  e.position = t.position;
  e.delta = t.position - last;
  e.pressPosition = pressPosition;
  e.tapCount = t.tapCount;
  return e;
}

const Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};

}  // namespace

UiSystem& UiSystem::Active() {
  return Of(Engine::Get().ActiveScene());
}

std::optional<Vec2> UiSystem::ScreenCentreOf(std::string_view objectPath) {
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* o = scene.Find(objectPath);
  if (!o || !o->ActiveInHierarchy()) return std::nullopt;
  const auto* r = o->GetComponent<RectTransform>();
  if (!r) return std::nullopt;
  Of(scene).Layout();
  return r->ScreenRect().Center();
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : scene_.FindComponents<Canvas>())
    if (c->Enabled() && c->GetComponent<RectTransform>() &&
        c->GetComponent<RectTransform>()->RootCanvas() == c)
      out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::Refresh() {
  if (treesVersion_ == StructureVersion()) return;
  trees_.clear();
  nodes_.clear();
  canvasGroups_.clear();
  graphics_.clear();
  fitters_.clear();
  layouts_.clear();
  texts_.clear();
  elements_.clear();
  drivers_.clear();
  for (Canvas* c : RootCanvases()) {
    Tree t{};
    t.canvas = c;
    t.nodesBegin = static_cast<std::uint32_t>(nodes_.size());
    t.fittersBegin = static_cast<std::uint32_t>(fitters_.size());
    t.layoutsBegin = static_cast<std::uint32_t>(layouts_.size());
    AddNode(c->Object(), -1);
    t.nodesEnd = static_cast<std::uint32_t>(nodes_.size());
    t.fittersEnd = static_cast<std::uint32_t>(fitters_.size());
    t.layoutsEnd = static_cast<std::uint32_t>(layouts_.size());
    trees_.push_back(t);
  }
  WatchWhatLayoutReads();
  treesVersion_ = StructureVersion();
}

void UiSystem::WatchWhatLayoutReads() {
  // A group reads its own rectangle (and so every rectangle above it, which sizes it) and its
  // children's; a fitter the same, and the text on its object.
  std::vector<std::uint8_t> watch(nodes_.size(), 0);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (!drivers_[i]) continue;
    for (int k = static_cast<int>(i); k >= 0 && !watch[static_cast<std::size_t>(k)];
         k = nodes_[static_cast<std::size_t>(k)].parent)
      watch[static_cast<std::size_t>(k)] = 1;
  }
  watchedRects_.clear();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    const bool childOfDriver = n.parent >= 0 && drivers_[static_cast<std::size_t>(n.parent)];
    if (n.rect && (watch[i] || childOfDriver)) watchedRects_.push_back(n.rect);
  }
}

void UiSystem::AddNode(SceneObject& o, int parent) {
  if (!o.ActiveInHierarchy()) return;
  Node n{};
  n.parent = parent;
  n.rect = o.GetComponent<RectTransform>();
  if (parent >= 0) {
    const Node& p = nodes_[static_cast<std::size_t>(parent)];
    n.underRoot = p.parent < 0 || (!p.rect && p.underRoot);
  }
  n.groupsBegin = static_cast<std::uint32_t>(canvasGroups_.size());
  n.graphicsBegin = static_cast<std::uint32_t>(graphics_.size());
  bool drives = false;  // a group or a fitter is on this object
  const Text* text = nullptr;
  for (const auto& c : o.Components()) {
    Component* raw = c.get();
    if (auto* g = dynamic_cast<CanvasGroup*>(raw)) canvasGroups_.push_back(g);
    if (auto* l = dynamic_cast<LayoutGroup*>(raw)) {
      layouts_.push_back(l);
      drives = true;
    }
    if (auto* e = dynamic_cast<const LayoutElement*>(raw)) elements_.push_back(e);
    if (!n.rect) continue;
    if (auto* g = dynamic_cast<Graphic*>(raw)) {
      graphics_.push_back(g);
      if (auto* t = dynamic_cast<const Text*>(g)) text = t;
    }
    if (auto* m = dynamic_cast<RectMask*>(raw); m && !n.mask) n.mask = m;
  }
  n.groupsEnd = static_cast<std::uint32_t>(canvasGroups_.size());
  n.graphicsEnd = static_cast<std::uint32_t>(graphics_.size());
  const int self = static_cast<int>(nodes_.size());
  const auto fitters = o.GetComponents<ContentSizeFitter>();
  if (!fitters.empty()) {
    drives = true;
    if (text) texts_.push_back(text);
  }
  nodes_.push_back(n);
  drivers_.push_back(drives ? 1 : 0);
  for (const auto& child : o.Children()) AddNode(*child, self);
  for (auto* f : fitters) fitters_.push_back(f);
}

void UiSystem::SortTrees() {
  // Stable by sortingOrder (scene order among equals); a handful of canvases, so insertion.
  treeOrder_.resize(trees_.size());
  for (std::uint32_t i = 0; i < treeOrder_.size(); ++i) {
    std::uint32_t j = i;
    for (; j > 0 && trees_[treeOrder_[j - 1]].canvas->sortingOrder > trees_[i].canvas->sortingOrder; --j)
      treeOrder_[j] = treeOrder_[j - 1];
    treeOrder_[j] = i;
  }
}

template <class Visit>
void UiSystem::Walk(Visit&& visit) {
  Refresh();
  SortTrees();
  placements_.resize(nodes_.size());
  inherited_.resize(nodes_.size());
  for (const std::uint32_t treeIndex : treeOrder_) {
    const Tree& tree = trees_[treeIndex];
    const float scale = tree.canvas->ScaleFactor();
    // The root covers the screen and lays its children out in the safe area; a background among
    // them may ask for the whole screen.
    const RectTransform::Placement screen = RectTransform::ScreenPlacement(scale);
    const RectTransform::Placement safe = RectTransform::SafePlacement(scale);
    for (std::uint32_t i = tree.nodesBegin; i < tree.nodesEnd; ++i) {
      const Node& n = nodes_[i];
      Inherited state = n.parent < 0 ? Inherited{kEverywhere, 1, true} : inherited_[n.parent];
      for (std::uint32_t k = n.groupsBegin; k < n.groupsEnd; ++k) {
        const CanvasGroup* g = canvasGroups_[k];
        if (g->Enabled() && g->ignoreParentGroups) {
          state.alpha = 1;
          state.blocks = true;
        }
      }
      for (std::uint32_t k = n.groupsBegin; k < n.groupsEnd; ++k) {
        const CanvasGroup* g = canvasGroups_[k];
        if (!g->Enabled()) continue;
        state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        state.blocks = state.blocks && g->blocksRaycasts;
      }
      if (n.rect) {
        Rect canvasRect;
        if (n.parent < 0) {
          placements_[i] = safe;
          canvasRect = screen.canvas;
        } else {
          placements_[i] =
              n.rect->PlaceIn(n.underRoot && n.rect->ignoreSafeArea ? screen : placements_[n.parent]);
          canvasRect = placements_[i].canvas;
        }
        const Rect rect{canvasRect.x * scale, canvasRect.y * scale, canvasRect.width * scale,
                        canvasRect.height * scale};
        if (n.graphicsBegin != n.graphicsEnd) visit(n, rect, state, scale);
        if (n.mask && n.mask->Enabled()) state.clip = state.clip.Intersect(rect);
      } else {
        placements_[i] = n.parent < 0 ? safe : placements_[n.parent];
      }
      inherited_[i] = state;
    }
  }
}

void UiSystem::CollectInto(std::vector<Element>& out) {
  out.clear();
  Walk([&](const Node& n, const Rect& rect, const Inherited& state, float scale) {
    for (std::uint32_t k = n.graphicsBegin; k < n.graphicsEnd; ++k)
      if (graphics_[k]->Enabled())
        out.push_back({graphics_[k], rect, state.clip, state.alpha, scale, state.blocks});
  });
}

std::vector<UiSystem::Element> UiSystem::CollectElements() {
  Layout();
  std::vector<Element> out;
  CollectInto(out);
  return out;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 p) {
  Layout();
  // Only the graphics whose rectangle holds the point are looked at; they come in draw order,
  // so the list is turned round to put the topmost first.
  std::vector<RaycastResult> hits;
  Walk([&](const Node& n, const Rect& rect, const Inherited& state, float) {
    if (!state.blocks || !rect.Contains(p) || !state.clip.Contains(p)) return;
    for (std::uint32_t k = n.graphicsBegin; k < n.graphicsEnd; ++k) {
      Graphic* g = graphics_[k];
      if (g->Enabled() && g->raycastTarget) hits.push_back({g, &g->Object(), rect});
    }
  });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

bool UiSystem::IsPointerOverUI(Vec2 p) {
  return !RaycastAll(p).empty();
}

bool UiSystem::IsTouchCaptured(std::int64_t finger) const {
  return std::any_of(captures_.begin(), captures_.end(),
                     [finger](const Capture& c) { return c.finger == finger; });
}

namespace {

// A quick mix of 64-bit words (a multiply and a shift per word): it only has to notice changes, and
// it runs over every widget on every hit test, so it must cost next to nothing.
struct Fingerprint {
  std::uint64_t h = 0x243F6A8885A308D3ull;
  void Word(std::uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  void Bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, b + i, 8);
      Word(w);
    }
    std::uint64_t rest = n;
    for (; i < n; ++i) rest = (rest << 8) | b[i];
    Word(rest);
  }
  template <class T>
  void Add(const T& v) {
    Bytes(&v, sizeof v);
  }
};

}  // namespace

std::uint64_t UiSystem::LayoutFingerprint() const {
  Fingerprint f;
  f.Add(StructureVersion());
  f.Add(Screen::Version());
  for (const Tree& t : trees_) f.Add(t.canvas->ScaleFactor());
  for (const RectTransform* watched : watchedRects_) {
    const RectTransform& r = *watched;
    const float values[10] = {
        r.anchorMin.x, r.anchorMin.y, r.anchorMax.x, r.anchorMax.y,        r.pivot.x,
        r.pivot.y,     r.sizeDelta.x, r.sizeDelta.y, r.anchoredPosition.x, r.anchoredPosition.y};
    f.Bytes(values, sizeof values);
  }
  for (const LayoutGroup* g : layouts_) f.Add(g->LayoutSettings());
  for (const ContentSizeFitter* c : fitters_) {
    f.Add(c->horizontalFit);
    f.Add(c->verticalFit);
  }
  for (const LayoutElement* e : elements_) {
    f.Add(e->ignoreLayout);
    f.Add(e->preferredWidth);
    f.Add(e->preferredHeight);
  }
  for (const Text* t : texts_) {
    f.Add(t->fontSize);
    f.Add(t->wrap);
    f.Add(t->text.size());
    f.Bytes(t->text.data(), t->text.size());
  }
  return f.h;
}

bool UiSystem::LayoutPass() {
  // Sizes that follow content first (children before parents), then groups place their children
  // (parents before children, so a child group works inside its final rectangle).
  const std::uint64_t version = treesVersion_;
  for (std::size_t t = 0; t < treeOrder_.size(); ++t) {
    const Tree& tree = trees_[treeOrder_[t]];
    for (std::uint32_t k = tree.fittersBegin; k < tree.fittersEnd; ++k) {
      if (fitters_[k]->Enabled()) fitters_[k]->Fit();
      if (StructureVersion() != version) return false;
    }
    for (std::uint32_t k = tree.layoutsBegin; k < tree.layoutsEnd; ++k) {
      if (layouts_[k]->Enabled()) layouts_[k]->Arrange();
      if (StructureVersion() != version) return false;
    }
  }
  return true;
}

void UiSystem::Layout() {
  Refresh();
  if (fitters_.empty() && layouts_.empty()) return;  // nothing here sizes or places widgets
  if (!layoutDirty_ && LayoutFingerprint() == laidOut_) return;
  // A pass can change what an earlier one read (a fitter sized by a group's width), and a fitter
  // or group may change the structure (rare; the lists are made again): passes repeat until the
  // fingerprint holds still, a bounded number of times.
  ++layoutRuns_;
  std::uint64_t before = 0;
  for (int pass = 0; pass < 4; ++pass) {
    Refresh();
    SortTrees();
    before = LayoutFingerprint();
    if (!LayoutPass()) continue;
    if (LayoutFingerprint() == before) break;
  }
  Refresh();
  laidOut_ = LayoutFingerprint();
  layoutDirty_ = false;
}

void UiSystem::SetSelected(SceneObject* object) {
  SceneObject* old = selected_.Get();
  if (old == object) return;
  selected_ = Handle<SceneObject>(object);
  if (old)
    for (auto* s : old->GetComponents<Selectable>()) s->OnDeselect();
  if (object)
    for (auto* s : object->GetComponents<Selectable>()) s->OnSelect();
}

void UiSystem::Update(Scene&) {
  Layout();
  RouteTouches(Input::Get());
}

void UiSystem::LateUpdate(Scene&) {
  Layout();
}

UiSystem::Capture* UiSystem::Find(std::int64_t finger) {
  for (Capture& c : captures_)
    if (c.finger == finger) return &c;
  return nullptr;
}

void UiSystem::RouteTouches(const Input& input) {
  // Captures whose touch vanished (a new scene, an input reset) end without a click.
  std::erase_if(captures_, [&input](const Capture& c) { return !input.FindTouch(c.finger); });
  for (const Touch& t : input.Touches()) {
    if (t.phase == TouchPhase::Began) {
      Began(t);
      continue;
    }
    Capture* c = Find(t.fingerId);
    if (!c) continue;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Finished(*c, t, t.phase == TouchPhase::Canceled);
      const std::int64_t finger = t.fingerId;
      std::erase_if(captures_, [finger](const Capture& x) { return x.finger == finger; });
    } else {
      Continued(*c, t);
    }
  }
}

void UiSystem::Began(const Touch& t) {
  std::erase_if(captures_, [&t](const Capture& x) { return x.finger == t.fingerId; });
  const auto hits = RaycastAll(t.position);
  if (hits.empty()) {
    SetSelected(nullptr);  // a touch on the game deselects (a text field stops editing)
    return;
  }
  SceneObject* hit = hits.front().object;
  Capture c;
  c.finger = t.fingerId;
  c.pressPosition = c.lastPosition = t.position;
  c.press = Handle<Component>(FindHandler<IPointerDownHandler>(hit));
  c.click = Handle<Component>(FindHandler<IPointerClickHandler>(hit));
  c.drag = Handle<Component>(FindHandler<IDragHandler>(hit));
  captures_.push_back(c);

  Selectable* selectable = hit->GetComponentInParent<Selectable>();
  SetSelected(selectable && selectable->IsInteractable() ? &selectable->Object() : nullptr);

  const PointerEvent e = MakeEvent(t, t.position, t.position);
  if (auto* h = As<IPointerDownHandler>(c.press)) h->OnPointerDown(e);
  Capture* live = Find(t.fingerId);  // found again: the press handler may have changed the list
  if (auto* d = live ? As<IDragHandler>(live->drag) : nullptr; d && d->DragsAtOnce()) {
    live->dragging = true;
    d->OnBeginDrag(e);
  }
}

void UiSystem::Continued(Capture& c, const Touch& t) {
  if (t.position == c.lastPosition) return;
  const PointerEvent e = MakeEvent(t, c.pressPosition, c.lastPosition);
  c.lastPosition = t.position;
  IDragHandler* d = As<IDragHandler>(c.drag);
  if (!d) return;
  if (!c.dragging) {
    if (glm::distance(t.position, c.pressPosition) < kDragThreshold) return;
    c.dragging = true;
    if (c.drag.Get() != c.press.Get() && c.pressLive) {
      // A scroll view takes the touch from the button inside it: no click then.
      c.pressLive = false;
      c.eligibleForClick = false;
      if (auto* up = As<IPointerUpHandler>(c.press)) up->OnPointerUp(e);
    }
    d->OnBeginDrag(e);
  }
  d->OnDrag(e);
}

void UiSystem::Finished(Capture& c, const Touch& t, bool canceled) {
  Continued(c, t);  // a last move that came with the release
  const PointerEvent e = MakeEvent(t, c.pressPosition, t.position);
  if (c.dragging)
    if (auto* d = As<IDragHandler>(c.drag)) d->OnEndDrag(e);
  if (c.pressLive)
    if (auto* up = As<IPointerUpHandler>(c.press)) up->OnPointerUp(e);
  if (canceled || !c.eligibleForClick || !c.click.Get()) return;
  // A click needs the release over the same widget that got the press.
  const auto hits = RaycastAll(t.position);
  if (hits.empty() || FindHandler<IPointerClickHandler>(hits.front().object) != c.click.Get()) return;
  if (auto* click = As<IPointerClickHandler>(c.click)) click->OnPointerClick(e);
}

void UiSystem::Draw(UiPainter& painter) {
  const std::vector<Element> elements = CollectElements();  // its own list: a graphic may ask for hit tests
  const Rect* current = nullptr;
  Rect currentClip;
  for (const Element& el : elements) {
    if (!current || !(el.clip == currentClip)) {
      if (current) painter.PopClip();
      currentClip = el.clip;
      current = &currentClip;
      painter.PushClip(el.clip);
    }
    el.graphic->Draw(painter, {el.rect, el.scale, el.alpha});
  }
  if (current) painter.PopClip();
}

}  // namespace sw
