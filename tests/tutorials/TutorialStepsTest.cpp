// The mechanics every tutorial shares: the button table, listeners that run once and go away
// with the tutorial, the highlight that follows a widget or rests on a world point, and the
// arrow highlight.
#include <gtest/gtest.h>

#include "platform/core/SceneFile.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shared/EventAggregator.h"
#include "tutorials/ArrowHighlighter.h"
#include "tutorials/OtherTutorials.h"
#include "ui/GameUiFixture.h"

namespace sw::testing {
namespace {

// A bare scene: a canvas with three buttons in a row and the shipped tutorial panel carrying a
// plane-shop-free step component (the toss tutorial, which starts nothing without a level).
const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchShorterSide": true}],
   "children": [
    {"name": "Row", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
       "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [600, 100]}],
     "children": [
      {"name": "A", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [0, 0], "sizeDelta": [180, 90]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "B", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [200, 0], "sizeDelta": [180, 90]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "C", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [400, 0], "sizeDelta": [180, 90]}, {"type": "Image"}, {"type": "Button"}]}
     ]}
   ]},
  {"name": "Tutorial", "template": "Templates/UI/TutorialPanel", "components": [
    {"type": "TossPlaneTutorial", "instructionTextBox": "Tutorial/Canvas/Panel/Text",
     "highlightParticle": "Tutorial/Pointer", "stepCompleteAudio": "Tutorial", "highlightGlow": "Tutorial/Canvas/Glow",
     "startWhenActive": "Never",
     "uiButtonsDictionaryWrapper": [
      {"buttonType": 7, "buttonObject": "Canvas/Row/A"},
      {"buttonType": 8, "buttonObject": "Canvas/Row/B"},
      {"buttonType": 13, "buttonObject": "Canvas/NoSuchButton"}]}
   ]},
  {"name": "Never", "active": false}
 ]})";

// Runs the shared step methods on the scene in kScene. SetUp registers a builder for that text,
// loads it and keeps the toss tutorial in steps_; the tests then start a step by hand and click,
// tap or send events to see what it does.
class TutorialStepsTest : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    // Must be registered before LoadSceneNow asks for "Steps". The builder parses the text anew on
    // each load and hands the built objects over to the scene.
    Engine::Get().RegisterSceneBuilder("Steps", [](Scene& scene) {
      for (auto& o : BuildSceneObjects(ParseJson(kScene, "steps"), "steps"))
        scene.PendingRoots().push_back(std::move(o));
    });
    Log::SetEchoToStderr(false);
    Engine::Get().LoadSceneNow("Steps");
    Frame();
    steps_ = GetScene().FindComponent<TossPlaneTutorial>(true);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use steps_
    // without checking it.
    ASSERT_NE(steps_, nullptr);
  }
  void TearDown() override {
    Log::SetEchoToStderr(true);
    // The builder is registered with the engine, not the scene, so it is taken out here rather
    // than left for later tests.
    Engine::Get().RemoveSceneBuilder("Steps");
    GameUiFixture::TearDown();
  }
  // The name must be that of an active button in the row, since the result of Find is used
  // unchecked.
  Button& ButtonOf(const char* name) {
    return *GetScene().Find(std::string("Canvas/Row/") + name)->GetComponent<Button>();
  }

  // Owned by the scene; it must not be used once the tutorial has been destroyed.
  TossPlaneTutorial* steps_ = nullptr;
};

TEST_F(TutorialStepsTest, TheTableFindsTheScenesButtonsAndLeavesOutAMissingOne) {
  // The numbers in kScene's table are ButtonType values: 7 is the confirm button on A, 8 the
  // cancel button on B, and 13 the level button, whose path leads to no object.
  EXPECT_EQ(steps_->ButtonObject(ButtonType::ConfirmButton), GetScene().Find("Canvas/Row/A"));
  EXPECT_EQ(steps_->ButtonObject(ButtonType::CancelButton), GetScene().Find("Canvas/Row/B"));
  // A path that finds nothing gives null and does not stop the scene from loading, unlike the
  // faulty tables in the next test.
  EXPECT_EQ(steps_->ButtonObject(ButtonType::SelectLevelButton), nullptr);
  steps_->DisableAllButtons();
  // The true lets Find return an object that is switched off, as A and B now are.
  EXPECT_FALSE(GetScene().Find("Canvas/Row/A", true)->ActiveSelf());
  EXPECT_FALSE(GetScene().Find("Canvas/Row/B", true)->ActiveSelf());
  EXPECT_TRUE(GetScene().Find("Canvas/Row/C", true)->ActiveSelf()) << "not in the table";
  steps_->ShowButton(ButtonType::CancelButton, true);
  EXPECT_TRUE(GetScene().Find("Canvas/Row/B", true)->ActiveSelf());
}

TEST_F(TutorialStepsTest, AButtonListedTwiceStopsTheSceneFromLoading) {
  const std::string twice = R"({"objects": [{"name": "T", "components": [{"type": "WorkshopTutorial",
      "uiButtonsDictionaryWrapper": [{"buttonType": 7, "buttonObject": "A"}, {"buttonType": 7, "buttonObject": "B"}]}]}]})";
  // Type 7 stands twice, for two different objects. The error comes while the objects are being
  // built, before any of them joins a scene.
  EXPECT_THROW(BuildSceneObjects(ParseJson(twice, "twice"), "twice"), SceneFileError);
  const std::string unknown = R"({"objects": [{"name": "T", "components": [{"type": "WorkshopTutorial",
      "uiButtonsDictionaryWrapper": [{"buttonType": 15, "buttonObject": "A"}]}]}]})";
  // A button type the table does not know, here 15, is refused in the same way.
  EXPECT_THROW(BuildSceneObjects(ParseJson(unknown, "unknown"), "unknown"), SceneFileError);
}

TEST_F(TutorialStepsTest, AClickOnAnyOfTheButtonsRunsTheStepOnceAndLeavesNoListener) {
  int ran = 0;
  // One step waits on three buttons. The first click on B runs it, the click on C shows that the
  // other buttons' listeners went too, and the second click on B shows that its own did.
  steps_->OnAnyClickOnce({&ButtonOf("A"), &ButtonOf("B"), &ButtonOf("C")}, [&] { ++ran; });
  ButtonOf("B").Click();
  ButtonOf("C").Click();
  ButtonOf("B").Click();
  EXPECT_EQ(ran, 1);
  for (const char* b : {"A", "B", "C"}) EXPECT_EQ(ButtonOf(b).onClick.ListenerCount(), 0u) << b;
}

TEST_F(TutorialStepsTest, APressStepWaitsForItsOwnButton) {
  int ran = 0;
  // Waits for the press (onPointerDown), not the click, so the test uses real taps instead of
  // Click().
  steps_->OnPressOnce(ButtonType::ConfirmButton, [&] { ++ran; });
  TapWidget("Canvas/Row/B");  // another button does nothing for the step
  EXPECT_EQ(ran, 0);
  TapWidget("Canvas/Row/A");
  TapWidget("Canvas/Row/A");
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(ButtonOf("A").onPointerDown.ListenerCount(), 0u);
}

TEST_F(TutorialStepsTest, BusListenersRunUntilDoneAndAllGoWhenTheTutorialEnds) {
  EventAggregator& bus = EventAggregator::Instance();
  // Other objects may listen to this event as well, so the count is compared with what it was
  // before, not with zero.
  const std::size_t before = bus.PartAddedEvent.ListenerCount();
  int heard = 0;
  // The listener stays until it returns true: the first call gives 1 and keeps it, the second
  // gives 2 and removes it, and the third event goes unheard.
  steps_->ListenUntil<SceneObject*>(bus.PartAddedEvent, [&](SceneObject*) { return ++heard == 2; });
  // This listener and the two after it are never triggered, so they are still waiting when the
  // tutorial is destroyed.
  steps_->ListenOnce(bus.PartSoldEvent, [] {});
  steps_->OnClickOnce(ButtonType::ConfirmButton, [] {});
  steps_->OnPressOnce(ButtonType::CancelButton, [] {});
  bus.PartAddedEvent.Invoke(nullptr);
  bus.PartAddedEvent.Invoke(nullptr);
  bus.PartAddedEvent.Invoke(nullptr);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(bus.PartAddedEvent.ListenerCount(), before);
  // The scene ends with listeners still waiting: every one is removed.
  GetScene().Destroy(steps_);
  // The frame lets the destruction run its course before the listeners are counted.
  Frame();
  EXPECT_EQ(bus.PartSoldEvent.ListenerCount(), 0u);
  EXPECT_EQ(ButtonOf("A").onClick.ListenerCount(), 0u);
  EXPECT_EQ(ButtonOf("B").onPointerDown.ListenerCount(), 0u);
}

TEST_F(TutorialStepsTest, TheHighlightFollowsAWidgetRestsOnAPointOrStops) {
  SceneObject* glow = GetScene().Find("Tutorial/Canvas/Glow", true);
  auto* particle = GetScene().Find("Tutorial/Pointer", true)->GetComponent<ParticleSystem>();
  steps_->HighlightUIPoint(GetScene().Find("Canvas/Row/B"));
  Frame();
  EXPECT_EQ(steps_->Highlighting(), TutorialSteps::HighlightState::FollowingWidget);
  EXPECT_TRUE(glow->ActiveInHierarchy());
  EXPECT_TRUE(particle->IsEmitting());
  // A copy of the button's place before it moves, which the check after the move is measured
  // against.
  const Rect b = GetScene().Find("Canvas/Row/B")->GetComponent<RectTransform>()->ScreenRect();
  Rect frame = glow->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(frame.Contains(b.Min()) && frame.Contains(b.Max())) << "the frame is around the button";
  // The widget moves: the frame goes with it.
  GetScene().Find("Canvas/Row/B")->GetComponent<RectTransform>()->anchoredPosition.y += 200;
  Frame();
  frame = glow->GetComponent<RectTransform>()->ScreenRect();
  // The frame contained the button's lower corner, so its old y was no higher than b.y; one left
  // behind would fail here.
  EXPECT_GT(frame.y, b.y + 100);

  // Goes straight from a widget to a point, without StopHighlighting in between.
  steps_->HighlightPoint(Vec3(1, 2, 0));
  Frame();
  EXPECT_EQ(steps_->Highlighting(), TutorialSteps::HighlightState::OnWorldPoint);
  EXPECT_EQ(particle->GetTransform().Position(), Vec3(1, 2, 0));

  // Gives the particles time to appear, or a count of zero after the stop would prove little.
  for (int i = 0; i < 20; ++i) Frame();
  steps_->StopHighlighting();
  EXPECT_EQ(steps_->Highlighting(), TutorialSteps::HighlightState::Stopped);
  EXPECT_FALSE(particle->IsEmitting());
  EXPECT_EQ(particle->ParticleCount(), 0u) << "cleared at once";
  EXPECT_FALSE(glow->ActiveSelf());
}

TEST_F(TutorialStepsTest, TheInstructionPanelMovesUpWhenItWouldCoverTheHighlight) {
  steps_->SetInstruction("Read me");
  auto* bottomRight = GetScene().Find("Canvas/Row/C")->GetComponent<RectTransform>();
  bottomRight->anchoredPosition = Vec2(300, 560);  // under the panel at the bottom of the screen
  steps_->HighlightUIPoint(&bottomRight->Object());
  Frame();
  EXPECT_TRUE(steps_->PanelAtTop());
  steps_->StopHighlighting();
  // The panel comes back down once there is no highlight left to cover.
  EXPECT_FALSE(steps_->PanelAtTop());
}

// ---------------- the arrow ----------------

class ArrowTest : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    SceneObject* o = GetScene().CreateObject("Arrow");
    arrow = o->AddComponent<ArrowHighlighter>();
    // Both ends are set before the first frame, so the component has them from its first update
    // on.
    arrow->startPositionOfArrow = Vec2(0, 0);
    arrow->endPositionOfArrow = Vec2(10, 5);
    Frame();
  }
  ArrowHighlighter* arrow = nullptr;
};

TEST_F(ArrowTest, ThePointsRunEvenlyFromTheStartTowardsTheEnd) {
  // Point i lies i/50 of the way along: 25 gives (5, 2.5) and 49 gives x = 9.8, so the last point
  // stops just short of the end at (10, 5).
  arrow->DrawArrowToPosition(Color(1, 0, 0, 1), Color(0, 1, 0, 1), 0.4f, 0.01f, Vec2(0, 0), Vec2(10, 5), 50);
  const LineRenderer* line = arrow->Line();
  // Fatal, because the checks below read points up to index 49.
  ASSERT_EQ(line->PositionCount(), 50u);
  EXPECT_EQ(line->GetPosition(0), Vec3(0, 0, 0));
  // Halfway at i = 25: a whole-number division would leave every point at the start.
  EXPECT_NEAR(line->GetPosition(25).x, 5, 1e-5);
  EXPECT_NEAR(line->GetPosition(25).y, 2.5f, 1e-5);
  EXPECT_NEAR(line->GetPosition(49).x, 9.8f, 1e-5);
  EXPECT_EQ(line->ColorAt(0), line->ColorAt(1)) << "both ends take the start colour";
  EXPECT_FALSE(line->useWorldSpace);
}

TEST_F(ArrowTest, HighlightAgainWhileAnimatingDoesNotRestartIt) {
  arrow->Highlight(Color(1, 1, 1, 1));
  for (int i = 0; i < 30; ++i) Frame();  // half a second
  ASSERT_TRUE(arrow->IsDrawingArrow());
  const float fade = arrow->Fade();
  EXPECT_LT(fade, 1);
  arrow->Highlight(Color(1, 1, 1, 1));
  Frame();
  // A restart would have put the fade back up, above the value kept from before the second call.
  EXPECT_LE(arrow->Fade(), fade) << "the fade went on";
  // Two more seconds, well past the animation's length of about one.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_FALSE(arrow->IsDrawingArrow()) << "over after about a second";
  EXPECT_EQ(arrow->Line()->PositionCount(), 50u) << "the last arrow stays drawn";
  arrow->Highlight(Color(1, 1, 1, 1));
  EXPECT_TRUE(arrow->IsDrawingArrow()) << "a later highlight draws it again";
  // Called in the middle of the animation: it stops the drawing and also clears the points, which
  // a finished animation leaves in place.
  arrow->RemoveHighlighting();
  EXPECT_FALSE(arrow->IsDrawingArrow());
  EXPECT_EQ(arrow->Line()->PositionCount(), 0u);
}

}  // namespace
}  // namespace sw::testing
