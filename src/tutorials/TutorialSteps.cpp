/*
 * Gives step-by-step tutorials their shared tools: a table from button type to scene object, an
 * instruction panel, a highlight and groups of listeners. A derived tutorial fills the table
 * first, then each step sets text, highlights a target and registers a callback that leads to the
 * next step. The highlight is a small state machine which LateUpdate redraws every frame, moving
 * the instruction panel out of the target's way. Listener groups are owned here by id, and
 * OnDestroy removes them together with the highlight.
 */
#include "tutorials/TutorialSteps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "economy/ShopTab.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sw {
namespace {

// Indexed by the numeric value of ButtonType, so the order must match the enum. A new type needs
// its name at the same position; a list that is too short still compiles and leaves empty names at
// the end.
constexpr std::array<std::string_view, kButtonTypeCount> kButtonTypeNames = {
    "StructuralTab",    "LiftTab",
    "RudderTab",        "ThrustTab",
    "RepairButton",     "PurchasePlaneButton",
    "SellPartButton",   "ConfirmButton",
    "CancelButton",     "ConfirmPurchaseButton",
    "MyPlanesButton",   "PartScalingPanel",
    "ModifyPartButton", "SelectLevelButton",
    "PlanesTab"};

constexpr float kGlowMargin = 10;            // canvas units around the widget
constexpr float kGlowPulse = 6;              // canvas units the frame breathes by
constexpr float kGlowPointSize = 120;        // canvas units: the frame around a world point
constexpr float kGlowPulsePerSecond = 2.2f;  // breaths a second

}  // namespace

// A value read from data may lie outside the enum, hence the range test before indexing.
std::string_view ButtonTypeName(ButtonType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < kButtonTypeCount ? kButtonTypeNames[static_cast<std::size_t>(i)] : "?";
}

void TutorialSteps::Reflect(FieldVisitor& v) {
  v("uiButtonsDictionaryWrapper", uiButtonsDictionaryWrapper);
  v("instructionTextBox", instructionTextBox);
  v("highlightParticle", highlightParticle);
  v("stepCompleteAudio", stepCompleteAudio);
  v("highlightGlow", highlightGlow);
}

// Throws at the first bad entry. The range is tested first, so the later messages can name the
// button. Duplicates are refused because FillButtonTable would otherwise silently keep the last
// entry of a type.
void TutorialSteps::Validate() const {
  std::set<int> seen;
  for (const ButtonDictionary& entry : uiButtonsDictionaryWrapper) {
    const int type = static_cast<int>(entry.buttonType);
    if (type < 0 || type >= kButtonTypeCount)
      throw FieldError("uiButtonsDictionaryWrapper",
                       "button type " + std::to_string(type) + " is not a ButtonType");
    if (!seen.insert(type).second)
      throw FieldError("uiButtonsDictionaryWrapper",
                       "the button " + std::string(ButtonTypeName(entry.buttonType)) + " is listed twice");
    if (entry.buttonObject.empty())
      throw FieldError("uiButtonsDictionaryWrapper",
                       "the button " + std::string(ButtonTypeName(entry.buttonType)) + " has no object path");
  }
}

// Starts from an empty table, so it can be run again. An entry whose object is missing is logged
// and left out; ButtonObject then returns null for it, which ShowButton and the highlight accept.
void TutorialSteps::FillButtonTable() {
  uiButtons_.clear();
  Scene* scene = GetScene();
  if (!scene) return;
  for (const ButtonDictionary& entry : uiButtonsDictionaryWrapper) {
    SceneObject* object = scene->Find(entry.buttonObject, true);
    if (!object) {
      Log::Warning("tutorial: no object at '" + entry.buttonObject + "' for " +
                   std::string(ButtonTypeName(entry.buttonType)));
      continue;
    }
    uiButtons_[entry.buttonType] = object->GetHandle();
  }
}

SceneObject* TutorialSteps::ButtonObject(ButtonType type) const {
  auto it = uiButtons_.find(type);
  return it == uiButtons_.end() ? nullptr : it->second.Get();
}

void TutorialSteps::ShowButton(ButtonType type, bool shown) {
  if (SceneObject* o = ButtonObject(type)) o->SetActive(shown);
}

// Reaches everything listed in the table, which can include panels such as PartScalingPanel, and
// nothing outside it.
void TutorialSteps::DisableAllButtons() {
  for (auto& [type, handle] : uiButtons_)
    if (SceneObject* o = handle.Get()) o->SetActive(false);
}

// Sets all four shop tabs in one pass, so exactly the given one ends up on: for LiftTab, lift is
// switched on and the other three off. Tabs missing from the table are skipped.
void TutorialSteps::SelectTab(ButtonType tab) {
  for (ButtonType t :
       {ButtonType::StructuralTab, ButtonType::LiftTab, ButtonType::RudderTab, ButtonType::ThrustTab}) {
    SceneObject* o = ButtonObject(t);
    if (!o) continue;
    // Set without notification, so the toggle's own listeners do not react; the page is therefore
    // switched explicitly on the next line.
    if (auto* toggle = o->GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(t == tab);
    if (auto* page = o->GetComponent<ShopTab>()) page->Show(t == tab);
  }
}

// Looks at direct children only, and at their own active flag rather than the hierarchy's, so
// buttons on a page that is itself hidden still count.
std::vector<Button*> TutorialSteps::ButtonsBelow(SceneObject* parent) {
  std::vector<Button*> buttons;
  if (!parent) return buttons;
  for (const auto& child : parent->Children())
    if (child->ActiveSelf() && !child->IsBeingDestroyed())
      if (auto* b = child->GetComponent<Button>()) buttons.push_back(b);
  return buttons;
}

// ---------------- the step ----------------

void TutorialSteps::BeginStep(std::string_view name, std::string_view text) {
  BeginStep(name);
  SetInstruction(text);
}

// Without a text the instruction panel is left as it is, shown or hidden, with the previous step's
// words.
void TutorialSteps::BeginStep(std::string_view name) {
  currentStep_.assign(name);
  ++stepsBegun_;
  PlayStepSound();
  Log::Info("tutorial step: " + currentStep_);
}

void TutorialSteps::PlayStepSound() {
  if (AudioSource* audio = stepCompleteAudio.Get()) audio->Play();
}

// The panel is the text box's parent. The text is set even when the panel or its rectangle is
// missing; only showing and resizing are skipped then.
void TutorialSteps::SetInstruction(std::string_view text) {
  Text* box = instructionTextBox.Get();
  if (!box) return;
  box->text.assign(text);
  Transform* panel = box->GetTransform().Parent();
  if (!panel) return;
  panel->Object().SetActive(true);
  // Tall enough for the text on a narrow screen (a tablet's 4:3), never lower than its design.
  auto* panelRect = panel->Object().GetComponent<RectTransform>();
  auto* boxRect = box->GetComponent<RectTransform>();
  if (!panelRect || !boxRect) return;
  // Taken once, before the first resize; read later, it would be a height already stretched by a
  // longer text and the panel could not shrink back.
  if (designHeight_ <= 0) designHeight_ = panelRect->sizeDelta.y;
  // A stretched box has a negative sizeDelta.y, so -24 means an inset of 24. Text 118 high then
  // needs 118 + 24 + 8 = 150: a panel designed at 120 grows to 150, and returns to 120 for a text
  // that needs 90.
  const float margin = -boxRect->sizeDelta.y;  // the text's inset, top and bottom together
  const float needed = box->PreferredSize(boxRect->Size().x).y + margin + 8;
  panelRect->sizeDelta.y = std::max(designHeight_, needed);
}

void TutorialSteps::HideInstructionPanel() {
  if (Text* box = instructionTextBox.Get())
    if (Transform* panel = box->GetTransform().Parent()) panel->Object().SetActive(false);
}

// ---------------- the highlight ----------------

void TutorialSteps::HighlightUIPoint(SceneObject* uiElement) {
  // The previous highlight is cleared before the null test, so a missing widget leaves nothing
  // highlighted.
  StopHighlighting();
  if (!uiElement) return;
  followed_ = uiElement->GetHandle();
  highlightState_ = HighlightState::FollowingWidget;
  if (ParticleSystem* p = highlightParticle.Get()) p->Play();
  // Places the highlight at once instead of waiting for the next LateUpdate.
  FollowWidget();
}

void TutorialSteps::HighlightPoint(SceneObject* worldObject) {
  if (!worldObject) {
    StopHighlighting();
    return;
  }
  HighlightPoint(worldObject->GetTransform().Position());
}

// Stores a fixed point, so later movement of an object there is not followed. The frame is only
// switched on here; LateUpdate puts it in place.
void TutorialSteps::HighlightPoint(Vec3 worldPoint) {
  StopHighlighting();
  worldPoint_ = worldPoint;
  highlightState_ = HighlightState::OnWorldPoint;
  if (ParticleSystem* p = highlightParticle.Get()) {
    p->GetTransform().SetPosition(worldPoint);
    p->Play();
  }
  if (RectTransform* glow = highlightGlow.Get()) glow->Object().SetActive(true);
}

void TutorialSteps::StopHighlighting() {
  highlightState_ = HighlightState::Stopped;
  followed_ = {};
  if (ParticleSystem* p = highlightParticle.Get()) {
    // The pointer and every system below it stop and lose their particles at once.
    for (ParticleSystem* s : p->Object().GetComponentsInChildren<ParticleSystem>(true)) s->Stop(true);
  }
  if (RectTransform* glow = highlightGlow.Get()) glow->Object().SetActive(false);
  KeepPanelClearOf(Rect{});  // back at the bottom, clear of the ghost part at the top
}

// Keeps the camera found last while it is active and enabled, and asks for the main one again
// otherwise, for instance after a camera switch.
Camera* TutorialSteps::MainCamera() {
  Camera* kept = camera_.Get();
  if (kept && kept->IsActiveAndEnabled()) return kept;
  kept = Camera::Main();
  camera_ = kept ? Handle<Camera>(kept) : Handle<Camera>{};
  return kept;
}

void TutorialSteps::FollowWidget() {
  SceneObject* widget = followed_.Get();
  RectTransform* rect = widget ? widget->GetComponent<RectTransform>() : nullptr;
  // The state stays FollowingWidget, so LateUpdate tries again every frame and the frame returns
  // once the widget is visible.
  if (!rect || !widget->ActiveInHierarchy()) {
    // A widget that is hidden for the moment keeps its highlight waiting, not drawn.
    if (RectTransform* glow = highlightGlow.Get()) glow->Object().SetActive(false);
    return;
  }
  const Rect screen = rect->ScreenRect();
  if (Camera* camera = MainCamera()) {
    if (ParticleSystem* p = highlightParticle.Get()) {
      const Vec3 cameraPosition = camera->GetTransform().Position();
      // depthFactor scales the camera's distance: for a widget at z 0 and a camera at z -10, a
      // factor of 1 gives depth 10, and 0.2 gives 2, much nearer to the camera.
      const float depth = widget->GetTransform().Position().z - depthFactor * cameraPosition.z;
      p->GetTransform().SetPosition(camera->ScreenToWorldPoint(Vec3(screen.Center(), depth)));
    }
  }
  PlaceGlow(screen);
}

// Finds the better side by really moving the panel to each place and measuring the overlapping
// area. The bottom is preferred: the top is tried only when the bottom overlaps, and wins only
// with a smaller area. Overlaps of 500 below and 0 above choose the top; 300 on both sides keep
// the bottom.
void TutorialSteps::KeepPanelClearOf(const Rect& target) {
  Text* box = instructionTextBox.Get();
  Transform* parent = box ? box->GetTransform().Parent() : nullptr;
  RectTransform* panel = parent ? parent->Object().GetComponent<RectTransform>() : nullptr;
  if (!panel) return;
  // Canvas y runs downwards, so anchor 0 is the top edge. The offset keeps its size and changes
  // its sign to point inwards: an inset of 20 becomes +20 at the top and -20 at the bottom.
  auto place = [panel](bool top) {
    panel->anchorMin.y = panel->anchorMax.y = top ? 0.0f : 1.0f;
    panel->pivot.y = top ? 0.0f : 1.0f;
    panel->anchoredPosition.y =
        top ? std::fabs(panel->anchoredPosition.y) : -std::fabs(panel->anchoredPosition.y);
  };
  auto overlap = [&](bool top) {
    place(top);
    const Rect r = panel->ScreenRect().Intersect(target);
    return r.width * r.height;
  };
  const float atBottom = overlap(false);
  const bool top = atBottom > 0 && overlap(true) < atBottom;
  // Needed after measuring, since the trial leaves the panel wherever it was last tested.
  place(top);
  panelAtTop_ = top;
}

void TutorialSteps::PlaceGlow(const Rect& screenRect) {
  KeepPanelClearOf(screenRect);
  RectTransform* glow = highlightGlow.Get();
  if (!glow) return;
  if (!glow->Object().ActiveSelf()) glow->Object().SetActive(true);
  // Converts screen pixels to canvas units; falling back to 1 avoids dividing by zero.
  const float scale = glow->ScaleFactor() > 0 ? glow->ScaleFactor() : 1.0f;
  // The sine is mapped to 0 to 1, so the margin swings between 10 and 16 units.
  const float breath =
      kGlowMargin + kGlowPulse * (0.5f + 0.5f * std::sin(glowClock_ * 6.2831853f * kGlowPulsePerSecond));
  glow->anchorMin = Vec2(0, 0);
  glow->anchorMax = Vec2(0, 0);
  glow->pivot = Vec2(0, 0);
  // The margin is added on every side. With x 200, width 100, scale 2 and a margin of 10, the
  // frame starts at 100 - 10 = 90 and is 50 + 20 = 70 wide.
  glow->anchoredPosition = Vec2(screenRect.x / scale - breath, screenRect.y / scale - breath);
  glow->sizeDelta = Vec2(screenRect.width / scale + 2 * breath, screenRect.height / scale + 2 * breath);
}

void TutorialSteps::LateUpdate() {
  // Unscaled time keeps the frame pulsing while the game's clock is stopped.
  glowClock_ += Time::UnscaledDeltaTime();
  switch (highlightState_) {
    case HighlightState::FollowingWidget:
      FollowWidget();
      break;
    case HighlightState::OnWorldPoint:
      if (Camera* camera = MainCamera()) {
        const Vec3 s = camera->WorldToScreenPoint(worldPoint_);
        RectTransform* glow = highlightGlow.Get();
        // Multiplied by the scale because PlaceGlow divides by it again: at scale 2 the 240 pixels
        // end as 120 canvas units.
        const float size = kGlowPointSize * (glow && glow->ScaleFactor() > 0 ? glow->ScaleFactor() : 1.0f);
        // A point without positive depth is not in front of the camera, so the frame is not moved
        // to it.
        if (s.z > 0) PlaceGlow(Rect{s.x - size / 2, s.y - size / 2, size, size});
      }
      break;
    case HighlightState::Stopped:
      break;
  }
}

// ---------------- listeners that run once ----------------

std::uint64_t TutorialSteps::AddListenerGroup(std::vector<Subscription> subscriptions) {
  // Each group is recorded twice: listeners_ owns the tokens, and removeRegisteredMethods holds a
  // removal by id. That removal may run after the group has already gone, because RemoveListener
  // ignores an unknown id.
  const std::uint64_t id = nextListener_++;
  listeners_[id] = std::move(subscriptions);
  removeRegisteredMethods.push_back([this, id] { RemoveListener(id); });
  return id;
}

// Does nothing when the group has been removed, so a finished listener is not brought back to
// life.
void TutorialSteps::ReplaceListenerGroup(std::uint64_t id, std::vector<Subscription> subscriptions) {
  if (auto it = listeners_.find(id); it != listeners_.end()) it->second = std::move(subscriptions);
}

void TutorialSteps::RemoveListener(std::uint64_t id) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  // Moved out first: the tokens' removal may run while one of them is being raised.
  std::vector<Subscription> gone = std::move(it->second);
  listeners_.erase(it);
  gone.clear();
}

void TutorialSteps::OnPressOnce(ButtonType type, std::function<void()> next) {
  auto* selectable = ButtonComponent<Selectable>(type);
  if (!selectable) {
    Log::Warning("tutorial: " + std::string(ButtonTypeName(type)) + " is not in the scene; its step waits");
    return;
  }
  // The id AddListenerGroup will hand out below, read ahead so the callback can capture it. No
  // other group may be added in between, or the callback would test and remove the wrong one.
  const std::uint64_t id = nextListener_;
  std::vector<Subscription> subs;
  subs.push_back(selectable->onPointerDown.Subscribe(
      [this, id, next = std::move(next)] {
        if (listeners_.find(id) == listeners_.end()) return;
        // Removed before the next step runs, so that step can register on the same button afresh
        // and this callback does not fire for it again.
        RemoveListener(id);
        next();
      },
      this));
  AddListenerGroup(std::move(subs));
}

void TutorialSteps::OnClickOnce(ButtonType type, std::function<void()> next) {
  auto* button = ButtonComponent<Button>(type);
  if (!button) {
    Log::Warning("tutorial: " + std::string(ButtonTypeName(type)) +
                 " is not a button in the scene; its step waits");
    return;
  }
  OnAnyClickOnce({button}, std::move(next));
}

// All buttons share one group and one callback: the first click on any of them removes the whole
// group, so the others can no longer trigger the step.
void TutorialSteps::OnAnyClickOnce(const std::vector<Button*>& buttons, std::function<void()> next) {
  const std::uint64_t id = nextListener_;
  auto shared = std::make_shared<std::function<void()>>(std::move(next));
  std::vector<Subscription> subs;
  for (Button* b : buttons)
    subs.push_back(b->onClick.Subscribe(
        [this, id, shared] {
          if (listeners_.find(id) == listeners_.end()) return;
          RemoveListener(id);
          (*shared)();
        },
        this));
  AddListenerGroup(std::move(subs));
}

// Unlike the one-time listeners, this group stays until it is removed, so each failed try is
// explained. A press, accepted or refused, schedules a look 0.1 s later; waiting() is asked only
// then, which gives a purchase time to report success first.
void TutorialSteps::OnPurchaseNotMade(ButtonType payButton, std::function<bool()> waiting,
                                      std::function<void()> explain) {
  auto* pay = ButtonComponent<Selectable>(payButton);
  if (!pay) return;
  auto check = std::make_shared<std::function<void()>>([this, waiting, explain] {
    Invoke("ExplainPurchaseNotMade", 0.1f, [waiting, explain] {
      if (waiting()) explain();
    });
  });
  std::vector<Subscription> subs;
  subs.push_back(pay->onPointerDown.Subscribe([check] { (*check)(); }, this));
  subs.push_back(pay->onPressRefused.Subscribe([check] { (*check)(); }, this));
  AddListenerGroup(std::move(subs));
}

void TutorialSteps::RemoveRegisteredListeners() {
  // Moved to a local list first, so the removals do not run over a member that could change
  // meanwhile.
  std::vector<std::function<void()>> removals = std::move(removeRegisteredMethods);
  removeRegisteredMethods.clear();
  for (auto& remove : removals) remove();
  listeners_.clear();
}

void TutorialSteps::OnDestroy() {
  // The callbacks capture this object, so they must be gone before it is.
  RemoveRegisteredListeners();
  StopHighlighting();
}

}  // namespace sw
