#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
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

void UiSystem::Walk(SceneObject& o, Rect clip, float alpha, bool blocks, float scale,
                    std::vector<Element>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto* g : o.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    if (g->ignoreParentGroups) {
      alpha = 1;
      blocks = true;
    }
  }
  for (const auto* g : o.GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
    alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    blocks = blocks && g->blocksRaycasts;
  }
  const RectTransform* rt = o.GetComponent<RectTransform>();
  const Rect rect = rt ? rt->ScreenRect() : Rect{};
  if (rt) {
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->Enabled()) out.push_back({g, rect, clip, alpha, scale, blocks});
    if (const auto* mask = o.GetComponent<RectMask>(); mask && mask->Enabled()) clip = clip.Intersect(rect);
  }
  for (const auto& child : o.Children()) Walk(*child, clip, alpha, blocks, scale, out);
}

std::vector<UiSystem::Element> UiSystem::CollectElements() {
  std::vector<Element> out;
  for (Canvas* c : RootCanvases()) Walk(c->Object(), kEverywhere, 1, true, c->ScaleFactor(), out);
  return out;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vec2 p) {
  Layout();
  std::vector<RaycastResult> hits;
  const auto elements = CollectElements();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
    if (!it->clip.Contains(p) || !it->rect.Contains(p)) continue;
    hits.push_back({it->graphic, &it->graphic->Object(), it->rect});
  }
  return hits;
}

bool UiSystem::IsPointerOverUI(Vec2 p) {
  return !RaycastAll(p).empty();
}

bool UiSystem::IsTouchCaptured(std::int64_t finger) const {
  return std::any_of(captures_.begin(), captures_.end(),
                     [finger](const Capture& c) { return c.finger == finger; });
}

void UiSystem::Layout() {
  for (Canvas* c : RootCanvases()) {
    // Sizes that follow content first (children before parents), then groups place their
    // children (parents before children, so a child group works inside its final rectangle).
    auto fit = [](auto& self, SceneObject& o) -> void {
      if (!o.ActiveInHierarchy()) return;
      for (const auto& child : o.Children()) self(self, *child);
      for (auto* f : o.GetComponents<ContentSizeFitter>())
        if (f->Enabled()) f->Fit();
    };
    auto arrange = [](auto& self, SceneObject& o) -> void {
      if (!o.ActiveInHierarchy()) return;
      for (auto* g : o.GetComponents<LayoutGroup>())
        if (g->Enabled()) g->Arrange();
      for (const auto& child : o.Children()) self(self, *child);
    };
    fit(fit, c->Object());
    arrange(arrange, c->Object());
  }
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
  Layout();
  const Rect* current = nullptr;
  Rect currentClip;
  for (const Element& el : CollectElements()) {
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
