/*
 * Runs three tutorials, two of them as chains of steps: a step announces itself through BeginStep,
 * may highlight a widget or a point, and leaves a one-time listener or a timer whose callback
 * begins the next step. Control therefore passes through event callbacks and delays rather than
 * one long routine, and the button table has to be filled before the first step looks anything up.
 * The plane-shop tutorial has no steps, just a finish button. All three record the current scene's
 * name as the completed level, and closing messages lead on to the next scene.
 */
#include "tutorials/OtherTutorials.h"

#include "flight/ActivePlaneManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "tutorials/WorkshopTutorial.h"

namespace sw {

SW_REGISTER_COMPONENT(TossPlaneTutorial)
SW_REGISTER_COMPONENT(PlaneShopTutorial)
SW_REGISTER_COMPONENT(FullPlaneTutorial)

namespace {

// The scene's name serves as the level's key in the player data. A standard exception from storing
// it is logged and goes no further, so the caller still reaches its closing message or purchase
// step when the record could not be made.
void CompleteLevelOfScene(const Scene* scene) {
  try {
    PlayerDataPersistence::Instance().SetLevelToComplete(scene ? scene->Name() : "");
  } catch (const std::exception& e) {
    Log::Error(std::string("the tutorial could not be recorded as completed: ") + e.what());
  }
}

// The closing message; dismissing it loads `nextScene`. Without a dialog in the scene it loads
// at once.
void CloseWithMessage(const char* message, std::string_view nextScene) {
  // An owned copy, because the dialog's callback can run after this function has returned, when
  // the view's characters need no longer exist.
  const std::string next(nextScene);
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance()) {
    dialog->ShowDialog(message, [next] { Engine::Get().LoadScene(next); });
  } else {
    Log::Info(std::string(message) + " (no dialog in the scene)");
    Engine::Get().LoadScene(next);
  }
}

}  // namespace

// ---------------- toss plane ----------------

void TossPlaneTutorial::Reflect(FieldVisitor& v) {
  TutorialSteps::Reflect(v);
  v("cancelExitLevel", cancelExitLevel);
  v("introTitleText", introTitleText);
  v("introTitle", introTitle);
  v("startWhenActive", startWhenActive);
}

// The button table has to be ready before Update begins the first step, since that step is chosen
// by whether MyPlanesButton is found. The title is replaced only when its path is set and leads to
// an object with a Text; otherwise it stays as the scene has it.
void TossPlaneTutorial::Start() {
  depthFactor = 0.2f;  // the pointer stays close in front of the camera
  FillButtonTable();
  if (Scene* scene = GetScene(); scene && !introTitleText.empty())
    if (SceneObject* title = scene->Find(introTitleText, true))
      if (auto* text = title->GetComponent<Text>()) text->text = introTitle;
}

// Polls each frame until the awaited object is active in the hierarchy, then begins the tutorial
// once. A path that finds no object does not hold the tutorial back: only an object that exists
// and is inactive does.
void TossPlaneTutorial::Update() {
  if (begun_) return;
  if (Scene* scene = GetScene(); scene && !startWhenActive.empty()) {
    const SceneObject* shown = scene->Find(startWhenActive, true);
    if (shown && !shown->ActiveInHierarchy()) return;
  }
  begun_ = true;
  // A level without a plane list starts at the throw.
  if (ButtonObject(ButtonType::MyPlanesButton))
    LoadPlaneStep1();
  else
    LaunchPlaneStep();
}

void TossPlaneTutorial::LoadPlaneStep1() {
  BeginStep("LoadPlaneStep1",
            "Here you will learn how to launch your plane.\nEach level has a start zone and an end zone. The "
            "goal is to "
            "fly your plane to the end zone.\nPress 'MyPlanes' tab.");
  HighlightUIPoint(ButtonObject(ButtonType::MyPlanesButton));
  // Goes on at the pointer-down of the tab, not at a completed click.
  OnPressOnce(ButtonType::MyPlanesButton, [this] { LoadPlaneStep2(); });
}

// The plane buttons are siblings of the tab, so they are looked up under the tab's parent. The
// first one found is highlighted as an example, but a click on any of them moves on to the launch.
void TossPlaneTutorial::LoadPlaneStep2() {
  BeginStep("LoadPlaneStep2", "Select a plane to use for this level.");
  SceneObject* tab = ButtonObject(ButtonType::MyPlanesButton);
  const std::vector<Button*> buttons = ButtonsBelow(tab ? tab->Parent() : nullptr);
  if (!buttons.empty()) HighlightUIPoint(&buttons.front()->Object());
  OnAnyClickOnce(buttons, [this] { LaunchPlaneStep(); });
}

void TossPlaneTutorial::LaunchPlaneStep() {
  BeginStep("LaunchPlaneStep",
            "Now comes the time to launch.\nThe end zone on this level is located outside the garage. Drag "
            "with one "
            "finger in the blue circle to aim and adjust power. Release your finger to launch your plane.");
  // The plane's position is read once, here: the highlight stays on that point and does not travel
  // with the plane. Without a plane root the highlight is just cleared.
  HighlightPoint(ActivePlaneManager::Instance().GetActivePlane().root);
  EventAggregator& bus = EventAggregator::Instance();
  // The throw does not end the level yet. It starts the kCompletedDelay countdown, during which a
  // real end of the level can still set cancelExitLevel and make DelayCompletedEvent do nothing.
  ListenOnce(bus.PlaneLaunchedEvent, [this] {
    PlayStepSound();
    Invoke("DelayCompletedEvent", kCompletedDelay, [this] { DelayCompletedEvent(); });
    StopHighlighting();
    HideInstructionPanel();
  });
  // A level that ends by itself (the end zone, a failure) keeps its own result.
  ListenOnce(bus.LevelEndedEvent, [this] { cancelExitLevel = true; });
}

// Ends the level as a success when nothing else ended it after the throw. For a throw at 0 s, this
// runs at 2 s and the closing message follows 5 real seconds later; a level that ended at 1 s has
// set the flag, so this returns and that result stands.
void TossPlaneTutorial::DelayCompletedEvent() {
  if (cancelExitLevel) return;
  BeginStep("DelayCompletedEvent");
  // Raised before the flag is cleared: the listener from LaunchPlaneStep answers this very event
  // by setting cancelExitLevel, and with the two lines swapped ExitLevel would find it set and
  // return.
  EventAggregator::Instance().LevelEndedEvent.Invoke(true);
  cancelExitLevel = false;  // its own listener has just set it
  StartRoutine("ExitLevel", ExitAfterDelay());
}

Routine TossPlaneTutorial::ExitAfterDelay() {
  co_await WaitRealSeconds(kExitDelay);
  ExitLevel();
}

void TossPlaneTutorial::ExitLevel() {
  // Tested again because the flag may have been set during the wait of ExitAfterDelay.
  if (cancelExitLevel) return;
  BeginStep("ExitLevel");
  CompleteLevelOfScene(GetScene());
  // The steps' listeners go before the message appears, so that nothing they wait for can start
  // another step while the dialog is open.
  RemoveRegisteredListeners();
  CloseWithMessage(kClosingMessage, GlobalNames::WorkshopScene);
}

// ---------------- plane shop ----------------

void PlaneShopTutorial::Start() {
  // The token is kept in click_ so that Finish and OnDestroy can end the subscription. Without a
  // button there is nothing to subscribe to, and the tutorial does not finish by itself.
  if (Button* b = finishTutorialButton.Get()) click_ = b->onClick.Subscribe([this] { Finish(); }, this);
}

void PlaneShopTutorial::Finish() {
  // Dropped first, so that another click while the closing message is up does not complete the
  // level a second time.
  click_.Reset();
  CompleteLevelOfScene(GetScene());
  CloseWithMessage(kClosingMessage, GlobalNames::LevelSelectionScene);
}

void PlaneShopTutorial::OnDestroy() {
  click_.Reset();
}

// ---------------- full plane ----------------

namespace {

// One row per part, in building order: the prefix of the step names, then the texts of steps 1, 2
// and 3. Row 1 gives "LargeWingStep1" to "LargeWingStep4"; step 4 has no text of its own and
// leaves the panel as it was. The rows must keep the same order as kFullPlaneTabs, as one index
// reads both.
constexpr const char* kFullPlaneTexts[4][4] = {
    {"Body",
     "Now you will learn how to build a stable plane. Try to build the transparent model. Start by placing "
     "the body.",
     "Click the Paper Dart.", "Scale and align the body with the transparent model."},
    {"LargeWing", "Now select a Paper Wing from the wings tab. This will become the larger wing.",
     "Click the Paper Wing.",
     "Scale the wing to correct size and align it with the transparent larger wing.\nX-scale increases lift "
     "but also "
     "drag.\nY-scale increases the wings strength and drag.\nZ-scale increases lift and efficiency but "
     "reduces "
     "strength.\n"},
    {"TailWing", "Now we will build the tail wing. Select it from the wings tab.", "Click the Paper Wing.",
     "A small tail wing will stabilize your plane. Scale the wing to correct size and align it with the "
     "transparent "
     "tail wing.\n\n"},
    {"Rudder", "Now we will add a rudder to the tail wing.", "Click the Paper Flap.",
     "Snap the rudder to the tail wing and you will be able to steer your plane.\n\nA rudder makes it "
     "possible to "
     "control the lift of a wing. Placing a wing with a rudder in the front or back of your plane will make "
     "it "
     "steerable."},
};
// LiftTab stands twice because the large wing and the tail wing are both picked from the wings
// list.
constexpr ButtonType kFullPlaneTabs[4] = {ButtonType::StructuralTab, ButtonType::LiftTab, ButtonType::LiftTab,
                                          ButtonType::RudderTab};

}  // namespace

void FullPlaneTutorial::Reflect(FieldVisitor& v) {
  TutorialSteps::Reflect(v);
  v("structuralButtonsContainer", structuralButtonsContainer);
  v("liftButtonsContainer", liftButtonsContainer);
  v("rudderButtonsContainer", rudderButtonsContainer);
  v("structuralToKeep", structuralToKeep);
  v("liftToKeep", liftToKeep);
  v("rudderToKeep", rudderToKeep);
}

// An AudioSource on this object takes the place of the one set through the reflected
// stepCompleteAudio field; without one, the field's value stays.
void FullPlaneTutorial::Start() {
  depthFactor = 1;
  FillButtonTable();
  if (auto* own = Object().GetComponent<AudioSource>()) stepCompleteAudio.Set(own);
  Invoke("StartTutorial", 0, [this] { StartTutorial(); });
}

// Leaves in each list the buttons whose caption contains that list's keep text, with case
// counting: "Dart" would keep "Paper Dart". An empty keep text matches nothing, so its whole list
// goes. The first kept structural button is remembered for PlacementStep2. Calling this again is
// fine, as kept buttons match again and only newcomers are removed.
void FullPlaneTutorial::RemoveUnusedButtons(SceneObject* structural, SceneObject* lift, SceneObject* rudder) {
  Scene* scene = GetScene();
  auto narrow = [&](SceneObject* list, const std::string& keep, bool findKeep) {
    // ButtonsBelow hands out a separate vector, so taking buttons out of the scene does not
    // disturb this loop.
    for (Button* b : ButtonsBelow(list)) {
      SceneObject& o = b->Object();
      const bool kept = !keep.empty() && WorkshopTutorial::CaptionOf(o).find(keep) != std::string::npos;
      if (kept && findKeep && !structuralToKeepButton_.Get()) structuralToKeepButton_ = o.GetHandle();
      if (!kept && scene) {
        // Deactivated before it is destroyed, so that ButtonsBelow, which skips inactive children,
        // leaves it out from this moment on.
        o.SetActive(false);
        scene->Destroy(&o);
      }
    }
  };
  narrow(structural, structuralToKeep, true);
  narrow(lift, liftToKeep, false);
  narrow(rudder, rudderToKeep, false);
}

void FullPlaneTutorial::StartTutorial() {
  Scene* scene = GetScene();
  // A path without an object gives null, which ButtonsBelow treats as an empty list.
  auto find = [scene](const std::string& path) { return scene ? scene->Find(path, true) : nullptr; };
  RemoveUnusedButtons(find(structuralButtonsContainer), find(liftButtonsContainer),
                      find(rudderButtonsContainer));
  PlacementStep1(0);
}

// Steps 1 to 4 run once per part, with index from 0 to 3 choosing the row of both tables. Step 1
// waits for the part's tab, step 2 for a part button, step 3 for a delay and step 4 for the part
// to be added.
void FullPlaneTutorial::PlacementStep1(int index) {
  const auto& texts = kFullPlaneTexts[index];
  BeginStep(std::string(texts[0]) + "Step1", texts[1]);
  // Needed for the first part only: later rounds come from PlacementStep4, which has already
  // hidden the table's buttons and left just the confirm button and the scaling panel on.
  if (index == 0) DisableAllButtons();
  ShowButton(kFullPlaneTabs[index], true);
  HighlightUIPoint(ButtonObject(kFullPlaneTabs[index]));
  OnPressOnce(kFullPlaneTabs[index], [this, index] {
    // The page is brought up before PlacementStep2 looks for its buttons.
    SelectTab(kFullPlaneTabs[index]);
    PlacementStep2(index);
  });
}

void FullPlaneTutorial::PlacementStep2(int index) {
  const auto& texts = kFullPlaneTexts[index];
  BeginStep(std::string(texts[0]) + "Step2", texts[2]);
  StopHighlighting();
  Scene* scene = GetScene();
  // A page fills its list when it is first shown: narrow it again now that it is.
  auto narrow = [this] {
    Scene* s = GetScene();
    auto find = [s](const std::string& path) { return s ? s->Find(path, true) : nullptr; };
    RemoveUnusedButtons(find(structuralButtonsContainer), find(liftButtonsContainer),
                        find(rudderButtonsContainer));
  };
  narrow();
  Invoke("NarrowShopAgain", 0.05f, narrow);  // and once the page has filled its list
  // Index 0 reads the structural list and 3 the rudder list; 1 and 2, the two wings, share the
  // lift list.
  const std::string& path = index == 0   ? structuralButtonsContainer
                            : index == 3 ? rudderButtonsContainer
                                         : liftButtonsContainer;
  // Has to come before the lookup below, as ButtonsBelow passes over inactive buttons and the kept
  // one would get neither highlight nor listener.
  if (index == 0)
    if (SceneObject* keep = structuralToKeepButton_.Get()) keep->SetActive(true);
  const std::vector<Button*> buttons = ButtonsBelow(scene ? scene->Find(path, true) : nullptr);
  if (!buttons.empty()) HighlightUIPoint(&buttons.front()->Object());
  OnAnyClickOnce(buttons, [this, index] {
    ShowButton(ButtonType::PartScalingPanel, false);
    // Presses and releases the tab by code. The tab's one-time listener from PlacementStep1 was
    // removed when it fired, so this press does not start PlacementStep2 again.
    if (auto* tab = ButtonComponent<Selectable>(kFullPlaneTabs[index])) {
      tab->OnPointerDown(PointerEvent{});
      tab->OnPointerUp(PointerEvent{});
    }
    PlacementStep3(index);
  });
}

void FullPlaneTutorial::PlacementStep3(int index) {
  const auto& texts = kFullPlaneTexts[index];
  BeginStep(std::string(texts[0]) + "Step3", texts[3]);
  // The confirm button stays hidden for kWaitBeforeConfirm seconds, which keeps the scaling text
  // in view before the player can go on.
  ShowButton(ButtonType::ConfirmButton, false);
  Invoke("ActivatePlacementStep", kWaitBeforeConfirm, [this, index] { PlacementStep4(index); });
}

void FullPlaneTutorial::PlacementStep4(int index) {
  BeginStep(std::string(kFullPlaneTexts[index][0]) + "Step4");
  // Hides everything in the table first and then shows the two widgets this step needs; the other
  // way round they would be hidden again.
  DisableAllButtons();
  ShowButton(ButtonType::ConfirmButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::ConfirmButton));
  ShowButton(ButtonType::PartScalingPanel, true);
  // Listens from this step on, so a part added earlier does not advance the tutorial. Indexes 0 to
  // 2 go on with the next part; at 3 the test 3 + 1 < 4 fails and the tutorial is completed.
  ListenOnce(EventAggregator::Instance().PartAddedEvent, [this, index] {
    StopHighlighting();
    if (index + 1 < 4)
      PlacementStep1(index + 1);
    else
      Completed();
  });
}

void FullPlaneTutorial::Completed() {
  // Recorded before the purchase is offered, so the level counts as completed whether or not the
  // player buys the plane.
  CompleteLevelOfScene(GetScene());
  EventAggregator::Instance().ProductUnlockedEvent.Invoke();
  PurchaseOrPlayStep();
}

void FullPlaneTutorial::PurchaseOrPlayStep() {
  BeginStep("PurchaseOrPlayStep",
            "Good job, feel free to purchase your newly made plane or keep playing using the Play button.");
  ShowButton(ButtonType::PurchasePlaneButton, true);
  ShowButton(ButtonType::SelectLevelButton, true);
  ShowButton(ButtonType::ConfirmPurchaseButton, true);
  HighlightUIPoint(ButtonObject(ButtonType::PurchasePlaneButton));
  // Cleared before the listeners below exist, because the purchase check reads it as "still
  // waiting".
  purchased_ = false;
  // The workshop follows a purchase that went through, and only that.
  ListenOnce(EventAggregator::Instance().SavedPlaneEvent, [this] {
    // Set first, so that a purchase check still pending from the press finds the purchase made and
    // gives no explanation.
    purchased_ = true;
    PlayStepSound();
    Engine::Get().LoadScene(GlobalNames::WorkshopScene);
  });
  // A failed purchase stays here and says so; the Play button is the other way on.
  OnPurchaseNotMade(
      ButtonType::ConfirmPurchaseButton, [this] { return !purchased_; },
      [this] {
        // Kept in a member as well as shown, so that PurchaseProblem returns the same text the
        // player sees.
        purchaseProblem_ =
            "The plane was not bought yet. Give it a name of letters and digits and check that the bill fits "
            "your "
            "money, or keep playing with the Play button.";
        SetInstruction(purchaseProblem_);
      });
}

}  // namespace sw
