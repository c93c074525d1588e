#pragma once
// What every tutorial shares: the table of the scene's buttons by their tutorial names, the
// instruction panel, the step sound, the highlight that points at what to press next, and
// listeners that run once and are all taken away again when the tutorial ends.
//
// The step pattern: a step plays the step sound, sets its instruction text, shows and highlights
// its target and adds one listener for the player action that completes it; that listener removes
// itself (with any sibling listeners it was added with) and calls the next step.
//
// The highlight is a particle system (the pointer) with a glowing frame drawn over the interface:
// it either follows one widget (HighlightUIPoint), rests on one world point (HighlightPoint) or is
// stopped. While it waits a tutorial allocates nothing per frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class AudioSource;
class Camera;
class Button;
class ParticleSystem;
class RectTransform;
class Text;

// The tutorials' names for the scene's buttons and panels.
enum class ButtonType : int {
  StructuralTab = 0,
  LiftTab = 1,
  RudderTab = 2,
  ThrustTab = 3,
  RepairButton = 4,
  PurchasePlaneButton = 5,
  SellPartButton = 6,
  ConfirmButton = 7,
  CancelButton = 8,
  ConfirmPurchaseButton = 9,
  MyPlanesButton = 10,
  PartScalingPanel = 11,
  ModifyPartButton = 12,
  SelectLevelButton = 13,
  PlanesTab = 14,
};
constexpr int kButtonTypeCount = 15;
std::string_view ButtonTypeName(ButtonType type);

// One row of a tutorial's button table, set in the scene: the button's tutorial name and the path
// of its object from the top of the scene ("ShopPanel/Panel/Tabs/Body"). Paths rather than
// references, so that a tutorial can name the objects of the scene it is added to.
struct ButtonDictionary {
  ButtonType buttonType = ButtonType::StructuralTab;
  std::string buttonObject;
  SW_RECORD(buttonType, buttonObject)
};

class TutorialSteps : public Component {
 public:
  std::vector<ButtonDictionary> uiButtonsDictionaryWrapper;
  ObjectRef<Text> instructionTextBox;  // its parent is the instruction panel
  ObjectRef<ParticleSystem> highlightParticle;
  ObjectRef<AudioSource> stepCompleteAudio;
  ObjectRef<RectTransform> highlightGlow;  // the frame over the interface (on a canvas of its own)
  // Removes the listeners the steps added (bus, buttons, sliders), fired or not; run at the end.
  std::vector<std::function<void()>> removeRegisteredMethods;

  void Reflect(FieldVisitor& v) override;
  // Each button type is listed at most once, with a path.
  void Validate() const override;
  void LateUpdate() override;
  void OnDestroy() override;

  // ---- the button table ----
  // Fills the table from uiButtonsDictionaryWrapper. A path that finds nothing is logged and left
  // out (a tutorial scene opened on its own keeps running).
  void FillButtonTable();
  SceneObject* ButtonObject(ButtonType type) const;
  template <class T>
  T* ButtonComponent(ButtonType type) const {
    SceneObject* o = ButtonObject(type);
    return o ? o->GetComponent<T>() : nullptr;
  }
  void ShowButton(ButtonType type, bool shown);
  // Deactivates every object of the table.
  void DisableAllButtons();
  // Turns the tab on and shows its page, and every other tab of the table off with its page
  // hidden (a tab the tutorial has hidden keeps its page otherwise).
  void SelectTab(ButtonType tab);
  // The object that holds a button's siblings (the part list of a tab's page, for example).
  static std::vector<Button*> ButtonsBelow(SceneObject* parent);

  // ---- the step ----
  // Starts a step: its name (for tests and the log), the step sound, the text, the panel shown.
  void BeginStep(std::string_view name, std::string_view text);
  // A step that keeps the text of the one before.
  void BeginStep(std::string_view name);
  void PlayStepSound();
  void SetInstruction(std::string_view text);
  void HideInstructionPanel();
  const std::string& CurrentStep() const { return currentStep_; }
  int StepsBegun() const { return stepsBegun_; }

  // ---- the highlight ----
  void HighlightUIPoint(SceneObject* uiElement);
  void HighlightPoint(SceneObject* worldObject);
  void HighlightPoint(Vec3 worldPoint);
  void StopHighlighting();
  enum class HighlightState { Stopped, FollowingWidget, OnWorldPoint };
  HighlightState Highlighting() const { return highlightState_; }
  // Whether the instruction panel has moved to the top of the screen.
  bool PanelAtTop() const { return panelAtTop_; }
  SceneObject* HighlightedWidget() const { return followed_.Get(); }

  // ---- listeners that run once ----
  // On the button's press (pointer down) / click; each removes itself before `next` runs.
  void OnPressOnce(ButtonType type, std::function<void()> next);
  void OnClickOnce(ButtonType type, std::function<void()> next);
  // A click on any of the buttons runs `next` once and removes the listener from all of them.
  void OnAnyClickOnce(const std::vector<Button*>& buttons, std::function<void()> next);
  // A bus listener that is removed when `done` returns true (and at the end, if it never does).
  template <class... Args>
  void ListenUntil(Event<Args...>& event, std::type_identity_t<std::function<bool(Args...)>> done) {
    const std::uint64_t id = nextListener_++;
    listeners_[id].push_back(event.Subscribe(
        [this, id, done = std::move(done)](Args... args) {
          if (listeners_.find(id) == listeners_.end()) return;
          if (done(args...)) RemoveListener(id);
        },
        this));
    removeRegisteredMethods.push_back([this, id] { RemoveListener(id); });
  }
  template <class... Args>
  void ListenOnce(Event<Args...>& event, std::function<void()> next) {
    ListenUntil<Args...>(event, [next = std::move(next)](Args...) {
      next();
      return true;
    });
  }
  // A press of the pay button that bought nothing — greyed out (no name yet, not enough money) or
  // refused by the purchase panel — runs `explain` while `waiting` still holds.
  void OnPurchaseNotMade(ButtonType payButton, std::function<bool()> waiting, std::function<void()> explain);
  // Runs every recorded removal (the tutorial's end).
  void RemoveRegisteredListeners();
  std::size_t PendingListeners() const { return listeners_.size(); }

 protected:
  // How far in front of the widget the pointer floats: depth = widget z − k × camera z.
  float depthFactor = 1;

  void RemoveListener(std::uint64_t id);
  // The main camera, kept between frames (looking it up allocates).
  Camera* MainCamera();
  // Adds a listener group under a fresh id (for callers that make their own subscriptions).
  std::uint64_t AddListenerGroup(std::vector<Subscription> subscriptions);
  // Gives a group made empty (to learn its id) its subscriptions; nothing once it was removed.
  void ReplaceListenerGroup(std::uint64_t id, std::vector<Subscription> subscriptions);

 private:
  void PlaceGlow(const Rect& screenRect);
  // The instruction panel sits at the bottom of the screen, or at the top while the bottom would
  // cover what the highlight points at.
  void KeepPanelClearOf(const Rect& screenRect);
  void FollowWidget();

  std::map<ButtonType, Handle<SceneObject>> uiButtons_;
  std::map<std::uint64_t, std::vector<Subscription>> listeners_;
  std::uint64_t nextListener_ = 1;
  std::string currentStep_;
  int stepsBegun_ = 0;
  HighlightState highlightState_ = HighlightState::Stopped;
  Handle<SceneObject> followed_;
  Vec3 worldPoint_{0};
  float glowClock_ = 0;
  bool panelAtTop_ = false;
  float designHeight_ = 0;
  Handle<Camera> camera_;  // the instruction panel's height as the scene sets it
};

}  // namespace sw
