#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sw {

SW_REGISTER_COMPONENT(Dropdown)
SW_REGISTER_COMPONENT(DropdownItem)

void Dropdown::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v("options", options);
  v("value", value);
  v("captionText", captionText);
  v("captionImage", captionImage);
  v("itemHeight", itemHeight);
  v("itemFontSize", itemFontSize);
  v("listColor", listColor);
  v("itemColor", itemColor);
  v("chosenItemColor", chosenItemColor);
  v("itemTextColor", itemTextColor);
}

void Dropdown::Start() {
  Selectable::Start();
  value = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::Update() {
  if (IsExpanded() && Input::Get().ConsumeKey(Key::Escape)) Hide();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

void Dropdown::OnDestroy() {
  Hide();
}

void Dropdown::Set(int v, bool notify) {
  Hide();
  v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (v == value) return;
  value = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int v) {
  Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
  Set(v, false);
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const DropdownOption* o = value >= 0 && value < static_cast<int>(options.size())
                                ? &options[static_cast<std::size_t>(value)]
                                : nullptr;
  if (Text* t = captionText.Get()) t->text = o ? o->text : "";
  if (Image* i = captionImage.Get()) {
    i->sprite = o ? o->image : "";
    i->SetEnabled(o && !o->image.empty());
  }
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::OnItemChosen(int index) {
  if (index < 0)
    Hide();
  else
    SetValue(index);
}

void Dropdown::Show() {
  Scene* scene = GetScene();
  const RectTransform* self = GetComponent<RectTransform>();
  Canvas* canvas = self ? self->RootCanvas() : nullptr;
  if (!scene || !canvas || IsExpanded()) return;
  Transform* root = &canvas->GetTransform();

  SceneObject* blocker = scene->CreateObject("DropdownBlocker", root);
  blocker->AddComponent<RectTransform>()->StretchToParent();
  blocker->AddComponent<Image>()->color = Color(0, 0, 0, 0);
  auto* blockItem = blocker->AddComponent<DropdownItem>();
  blockItem->owner = Handle<Dropdown>(this);
  blocker_ = Handle<SceneObject>(blocker);

  // Below the dropdown, or above it when the list would leave the canvas.
  const Rect mine = self->CanvasRect();
  const Rect all = canvas->GetComponent<RectTransform>()->CanvasRect();
  const float height = itemHeight * static_cast<float>(options.size());
  float top = mine.Max().y;
  if (top + height > all.Max().y && mine.Min().y - height >= all.Min().y) top = mine.Min().y - height;

  SceneObject* list = scene->CreateObject("DropdownList", root);
  auto* lr = list->AddComponent<RectTransform>();
  lr->pivot = Vec2(0);
  lr->PlaceInParent({mine.x, top}, {mine.width, height});
  list->AddComponent<Image>()->color = listColor;
  list_ = Handle<SceneObject>(list);
  for (std::size_t i = 0; i < options.size(); ++i) {
    SceneObject* item = scene->CreateObject("Item" + std::to_string(i), &list->GetTransform());
    auto* ir = item->AddComponent<RectTransform>();
    ir->pivot = Vec2(0);
    ir->PlaceInParent({0, itemHeight * static_cast<float>(i)}, {mine.width, itemHeight});
    item->AddComponent<Image>()->color = static_cast<int>(i) == value ? chosenItemColor : itemColor;
    auto* di = item->AddComponent<DropdownItem>();
    di->owner = Handle<Dropdown>(this);
    di->index = static_cast<int>(i);
    const bool hasImage = !options[i].image.empty();
    if (hasImage) {
      SceneObject* icon = scene->CreateObject("Image", &item->GetTransform());
      auto* r = icon->AddComponent<RectTransform>();
      r->pivot = Vec2(0);
      r->PlaceInParent({itemHeight * 0.1f, itemHeight * 0.1f}, Vec2(itemHeight * 0.8f));
      auto* img = icon->AddComponent<Image>();
      img->sprite = options[i].image;
      img->preserveAspect = true;
      img->raycastTarget = false;
    }
    SceneObject* label = scene->CreateObject("Text", &item->GetTransform());
    auto* r = label->AddComponent<RectTransform>();
    r->StretchToParent();
    r->sizeDelta = Vec2(-(hasImage ? itemHeight : 0) - 16, 0);
    r->anchoredPosition = Vec2((hasImage ? itemHeight : 0) * 0.5f + 4, 0);
    auto* t = label->AddComponent<Text>();
    t->text = options[i].text;
    t->fontSize = itemFontSize;
    t->color = itemTextColor;
    t->alignment = TextAnchor::MiddleLeft;
    t->wrap = false;
    t->raycastTarget = false;
  }
}

void Dropdown::Hide() {
  Scene* scene = GetScene();
  for (Handle<SceneObject>* h : {&list_, &blocker_}) {
    if (SceneObject* o = h->Get(); o && scene && !o->IsBeingDestroyed()) {
      // Gone from hits and drawing at once; deleted at the end of the frame.
      if (!IsBeingDestroyed()) o->SetActive(false);
      scene->Destroy(o);
    }
    h->Reset();
  }
}

void DropdownItem::OnPointerClick(const PointerEvent&) {
  if (Dropdown* d = owner.Get()) d->OnItemChosen(index);
}

}  // namespace sw
