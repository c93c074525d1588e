// The workshop's ways back: the Menu button and Escape lead to the main menu (asking first about
// unpaid changes), and in a mode Escape and Done lead back to the default mode.
#include <string>

#include "GameUiFixture.h"
#include "economy/PlaneTreeCostTracker.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "ui/WorkshopExit.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {
namespace {

class WorkshopExitTest : public testing::GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    Engine::Get().RegisterSceneBuilder("MainMenu", [](Scene&) {});
    Engine::Get().ResetScene("Workshop");
    dialog = PlaceDialog();
    GetScene().Instantiate(Templates::Get("Templates/UI/WorkshopExit"))->SetName("WorkshopExit");
    Frame();
  }
  CurrentTouchMode& Modes() { return CurrentTouchMode::Instance(); }
  void Escape() {
    Input::Get().PressKey(Key::Escape);
    Frame();
  }
  std::string Question() { return dialog->questionTextObject->text; }

  ConfirmationDialog* dialog = nullptr;
};

TEST_F(WorkshopExitTest, ModesAreLeftByDoneOrEscape) {
  EXPECT_TRUE(Active("WorkshopExit/Back"));
  EXPECT_FALSE(Active("WorkshopExit/Done"));
  Modes().SetTouchMode(TouchMode::Repairing, nullptr);
  Frame();
  EXPECT_FALSE(Active("WorkshopExit/Back"));
  ASSERT_TRUE(Active("WorkshopExit/Done"));
  TapWidget("WorkshopExit/Done");
  EXPECT_EQ(Modes().GetCurrentTouchMode(), TouchMode::Default);
  EXPECT_FALSE(Active("WorkshopExit/Done"));
  for (const TouchMode mode : {TouchMode::Painting, TouchMode::PremadePlane, TouchMode::ControlBinding}) {
    Modes().SetTouchMode(mode, nullptr);
    Escape();
    EXPECT_EQ(Modes().GetCurrentTouchMode(), TouchMode::Default) << TouchModeName(mode);
    EXPECT_EQ(GetScene().Name(), "Workshop");
  }
}

TEST_F(WorkshopExitTest, UnpaidChangesAreAskedAboutBeforeTheMenu) {
  PlanePartData part;
  part.PartID = "p1";
  part.Cost = 10;
  PlaneTreeCostTracker::Instance().PartAdded(part);
  TapWidget("WorkshopExit/Back");
  ASSERT_TRUE(dialog->IsOpen());
  EXPECT_EQ(Question(), WorkshopExit::kUnpaidQuestion);
  Escape();  // No: the workshop stays
  EXPECT_FALSE(dialog->IsOpen());
  Frame();
  EXPECT_EQ(GetScene().Name(), "Workshop");
  Escape();  // the same question again
  ASSERT_TRUE(dialog->IsOpen());
  TapWidget("ConfirmationDialog/Window/Buttons/Yes");
  Frame();
  EXPECT_EQ(GetScene().Name(), "MainMenu");
}

TEST_F(WorkshopExitTest, NothingUnpaidGoesStraightToTheMenu) {
  Escape();  // no question: the menu loads at the end of that frame
  EXPECT_EQ(GetScene().Name(), "MainMenu");
}

}  // namespace
}  // namespace sw
