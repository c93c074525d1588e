// The one dialog: its forms, its buttons' actions, the frozen game behind it, and its single
// instance across scenes.
#include <functional>
#include <string>
#include <vector>

#include "GameUiFixture.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sw {
namespace {

// The paths begin at the dialog's root object, so they match only a dialog named
// "ConfirmationDialog", which is the name PlaceDialog gives by default.
constexpr const char* kWindow = "ConfirmationDialog/Window";
const std::string kYes = std::string(kWindow) + "/Buttons/Yes";
const std::string kNo = std::string(kWindow) + "/Buttons/No";
const std::string kCancel = std::string(kWindow) + "/Buttons/Cancel";
const std::string kIcon = std::string(kWindow) + "/Icon";

// A test starts with a canvas named "Menu" and one closed dialog that has been through a frame.
// The dialog belongs to the scene, so a test that destroys it or loads another scene must not use
// the `dialog` pointer afterwards without setting it anew.
class DialogTest : public testing::GameUiFixture {
 protected:
  // The base SetUp has to come first, since it prepares the scene, folder and templates that the
  // canvas and dialog are built from. The closing Frame lets the dialog settle as the scene's
  // instance before a test looks at it.
  void SetUp() override {
    GameUiFixture::SetUp();
    MakeCanvas("Menu");
    dialog = PlaceDialog();
    Frame();
  }
  std::string Question() { return dialog->questionTextObject->text; }
  // Records which actions ran, in order.
  ConfirmationDialog::Action Note(std::string what) {
    // The entry is added when the button runs the action, not when Note is called. The lambda
    // holds `this`, so it must not run after the test object is gone.
    return [this, what] { ran.push_back(what); };
  }

  ConfirmationDialog* dialog = nullptr;
  std::vector<std::string> ran;
};

TEST_F(DialogTest, ItStartsHiddenAndIsTheScenesInstance) {
  EXPECT_EQ(ConfirmationDialog::Instance(), dialog);
  EXPECT_FALSE(dialog->IsOpen());
  // Active is false for a missing object too; the Instance check above is what shows that the
  // dialog exists.
  EXPECT_FALSE(Active("ConfirmationDialog"));
}

TEST_F(DialogTest, EachFormShowsItsWidgets) {
  auto icon = std::make_shared<Texture>(4, 4);
  const ConfirmationDialog::Action act = [] {};
  struct Form {
    const char* name;
    std::function<void()> show;
    bool icon, yes, no, cancel;
  };
  const Form forms[] = {
      {"message", [&] { dialog->ShowDialog("q", act); }, false, false, false, true},
      {"message with icon", [&] { dialog->ShowDialog("q", icon, act); }, true, false, false, true},
      {"yes/no", [&] { dialog->ShowDialog("q", act, act); }, false, true, true, false},
      {"yes/no/cancel", [&] { dialog->ShowDialog("q", act, act, act); }, false, true, true, true},
      {"yes/no with icon", [&] { dialog->ShowDialog("q", icon, act, act); }, true, true, true, false},
      {"all", [&] { dialog->ShowDialog("q", icon, act, act, act); }, true, true, true, true},
  };
  // The forms follow one another on the same dialog without a press between them, so a form must
  // also hide what the one before it showed. Going from "message with icon" to "yes/no", the icon
  // and Cancel have to go while Yes and No appear.
  for (const Form& f : forms) {
    f.show();
    EXPECT_TRUE(dialog->IsOpen()) << f.name;
    EXPECT_EQ(Active(kIcon), f.icon) << f.name;
    EXPECT_EQ(Active(kYes), f.yes) << f.name;
    EXPECT_EQ(Active(kNo), f.no) << f.name;
    EXPECT_EQ(Active(kCancel), f.cancel) << f.name;
    if (f.icon) {
      // Compares the shared pointer, so the dialog has to show this very texture and not an equal
      // one.
      EXPECT_EQ(dialog->iconImage->GetTexture(), icon) << f.name;
    }
  }
}

TEST_F(DialogTest, APressRunsTheCallersActionThenCloses) {
  dialog->ShowDialog("Sell the wing for 12$?", Note("yes"), Note("no"));
  EXPECT_EQ(Question(), "Sell the wing for 12$?");
  TapWidget(kNo);
  EXPECT_EQ(ran, std::vector<std::string>{"no"});
  EXPECT_FALSE(dialog->IsOpen());

  dialog->ShowDialog("Sell the wing for 12$?", Note("yes"), Note("no"));
  TapWidget(kYes);
  // Yes was also wired by the first showing. Had that listener stayed, this tap would have
  // recorded "yes" twice.
  EXPECT_EQ(ran, (std::vector<std::string>{"no", "yes"}));
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(DialogTest, AMessageAfterAQuestionRunsOnlyItsOwnAction) {
  dialog->ShowDialog("Buy?", Note("yes"), Note("no"));
  // The question is still open here, so the message takes over a dialog whose Yes and No are shown
  // and wired.
  dialog->ShowDialog("Plane saved", Note("ok"));
  EXPECT_FALSE(Active(kYes));
  EXPECT_FALSE(Active(kNo));
  TapWidget(kCancel);
  EXPECT_EQ(ran, std::vector<std::string>{"ok"});
  EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(DialogTest, ShowingAgainBeforeAPressReplacesTheActions) {
  dialog->ShowDialog("First?", Note("first yes"), Note("first no"));
  dialog->ShowDialog("Second?", Note("second yes"), Note("second no"));
  EXPECT_EQ(Question(), "Second?");
  TapWidget(kYes);
  // One entry proves that the second showing dropped the first one's listeners; otherwise "first
  // yes" would be in the list as well.
  EXPECT_EQ(ran, std::vector<std::string>{"second yes"});
}

// The action shows a new message while the press on Yes is still being handled. The closing that
// belongs to the first question must then leave the dialog alone, or the message would vanish
// before the player saw it.
TEST_F(DialogTest, AnActionThatAsksAgainLeavesTheNewQuestionOpen) {
  dialog->ShowDialog(
      "Delete the plane?",
      [this] {
        ran.push_back("yes");
        dialog->ShowDialog("Plane deleted", Note("ok"));
      },
      Note("no"));
  TapWidget(kYes);
  EXPECT_TRUE(dialog->IsOpen());
  EXPECT_EQ(Question(), "Plane deleted");
  TapWidget(kCancel);
  EXPECT_EQ(ran, (std::vector<std::string>{"yes", "ok"}));
  EXPECT_FALSE(dialog->IsOpen());
}

// Escape or the back key answers as a step back does: No to a question, the one button of a
// message; it is used up, so nothing behind the dialog steps back as well.
TEST_F(DialogTest, EscapeAnswersNoOrAcknowledges) {
  dialog->ShowDialog("Sell it?", Note("yes"), Note("no"));
  Input::Get().PressKey(Key::Escape);
  Frame();
  EXPECT_FALSE(dialog->IsOpen());
  dialog->ShowDialog("Sold", Note("ok"));
  Input::Get().PressKey(Key::Escape);
  Frame();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(ran, (std::vector<std::string>{"no", "ok"}));
  Input::Get().PressKey(Key::Escape);
  Frame();  // with the dialog closed the key is left for others
  EXPECT_TRUE(Input::Get().KeyPressed(Key::Escape));
}

TEST_F(DialogTest, ListenersPutOnTheButtonsByOthersStay) {
  int clicks = 0;
  // Added before the first showing, so both showings have to clear their own listeners without
  // touching this one.
  dialog->cancelButton->onClick.AddListener([&] { ++clicks; });
  dialog->ShowDialog("One", Note("one"));
  TapWidget(kCancel);
  dialog->ShowDialog("Two", Note("two"));
  TapWidget(kCancel);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"one", "two"}));
  // One listener from the test plus two from the last showing make 3; if the first showing's pair
  // had stayed there would be 5. The count is taken after the press, so closing leaves the pair in
  // place until the next showing replaces it.
  EXPECT_EQ(dialog->cancelButton->onClick.ListenerCount(), 3u);  // ours, "two" and the closing
}

TEST_F(DialogTest, AnEmptyActionOnlyCloses) {
  // An Action holding no function has to be skipped by the press, while the closing still happens.
  dialog->ShowDialog("Nothing to do", ConfirmationDialog::Action{});
  TapWidget(kCancel);
  EXPECT_FALSE(dialog->IsOpen());
}

// A question or a message leaves the game running at the scale it had; a dialog set to freeze
// stops it while open. Either way a scene load after it starts unfrozen.
TEST_F(DialogTest, TheGameRunsOnUnlessTheDialogFreezesIt) {
  struct Case {
    const char* name;
    bool freezes;
    float scaleBefore;
    bool loadsScene;
    float scaleWhileOpen, scaleAfter;
  };
  // In the third case the dialog changes nothing (0 before, 0 while open) and the load brings the
  // scale to 1. In the fifth, 0.5 becomes 0 while open and returns to 0.5, so the dialog has to
  // remember the earlier scale instead of assuming 1.
  const Case cases[] = {
      {"a question in a running game", false, 1, false, 1, 1},
      {"a message in a slowed game", false, 0.5f, false, 0.5f, 0.5f},
      {"a caller froze the game and reloads", false, 0, true, 0, 1},
      {"freezing, running game", true, 1, false, 0, 1},
      {"freezing, slowed game", true, 0.5f, false, 0, 0.5f},
      {"freezing, a scene load follows", true, 1, true, 0, 1},
  };
  Engine::Get().RegisterSceneBuilder("Next", [](Scene&) {});
  for (const Case& c : cases) {
    dialog->freezeGameWhileOpen = c.freezes;
    // Set before ShowDialog, because this is the scale the dialog finds and has to give back.
    Time::SetTimeScale(c.scaleBefore);
    dialog->ShowDialog("Go?", [&] {
      if (c.loadsScene) Engine::Get().LoadScene("Next");
    });
    EXPECT_EQ(Time::TimeScale(), c.scaleWhileOpen) << c.name;
    // Clicked directly instead of tapped, since a tap takes frames. The scale can thus be read
    // while the requested scene is still pending and this dialog still exists.
    dialog->cancelButton->Click();
    EXPECT_EQ(Time::TimeScale(), c.scaleAfter) << c.name;
    if (c.loadsScene) {
      Frame();  // the next scene, with a dialog of its own
      // The old dialog went with its scene, so the pointer has to be renewed before the next case
      // uses it.
      dialog = PlaceDialog();
    }
  }
}

TEST_F(DialogTest, ADialogThatDiesOpenDoesNotLeaveTheGameFrozen) {
  dialog->freezeGameWhileOpen = true;
  dialog->ShowDialog("Leaving?", Note("ok"));
  // No button is pressed, so the closing listener does not run; the dialog has to restore the
  // scale as it is destroyed.
  GetScene().Destroy(&dialog->Object());
  Frame();
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(ConfirmationDialog::Instance(), nullptr);
}

TEST_F(DialogTest, ItIsDrawnOverItsSiblingsWhenShown) {
  SceneObject* hud = MakeCanvas("Hud");
  // Confirms the starting point: the Hud, made after the dialog, is the last root. Without this
  // the check below could pass although showing the dialog moved nothing.
  ASSERT_EQ(hud->GetTransform().SiblingIndex(), GetScene().Roots().size() - 1);
  dialog->ShowDialog("On top?", Note("ok"));
  EXPECT_EQ(dialog->GetTransform().SiblingIndex(), GetScene().Roots().size() - 1);
  // The sibling order decides touches as well as drawing: the first hit at the button's centre has
  // to be Cancel and not something of the Hud.
  EXPECT_EQ(Ui().RaycastAll(*UiSystem::ScreenCentreOf(kCancel)).front().object->Name(), "Cancel");
}

TEST_F(DialogTest, ASecondDialogInTheSceneRemovesItself) {
  PlaceDialog("SecondDialog");
  Frame();
  // The search includes inactive objects, so a null result means the second dialog is gone and not
  // merely hidden.
  EXPECT_EQ(GetScene().Find("SecondDialog", true), nullptr);
  EXPECT_EQ(ConfirmationDialog::Instance(), dialog);
}

TEST_F(DialogTest, ActionsOnButtonsElsewhereGoWithTheDialog) {
  // A dialog wired to buttons outside its own tree.
  SceneObject* panel = MakeRect("Panel", GetScene().Find("Menu"), {0, 0}, {200, 100});
  auto* yes = MakeRect("Yes", panel, {0, 0}, {100, 100})->AddComponent<Button>();
  SceneObject* other = GetScene().CreateObject("OtherDialog");
  // The fixture's dialog has to be gone before the other component is added, or the new one would
  // count as the second in the scene and remove itself.
  GetScene().Destroy(&dialog->Object());
  Frame();
  auto* loose = other->AddComponent<ConfirmationDialog>();
  // Only Yes is wired; the other widgets stay unset, and ShowDialog has to cope with that.
  loose->yesButton.Set(yes);
  loose->ShowDialog("Sure?", Note("yes"), Note("no"));
  // The action and the closing make the two listeners. The button outlives the dialog, so both
  // must be removed with it, or the later click would call into a destroyed component.
  EXPECT_EQ(yes->onClick.ListenerCount(), 2u);
  GetScene().Destroy(other);
  Frame();
  EXPECT_EQ(yes->onClick.ListenerCount(), 0u);
  yes->Click();
  EXPECT_TRUE(ran.empty());
}

TEST_F(DialogTest, WithoutADialogInTheSceneInstanceIsNoneAndSaysWhy) {
  GetScene().Destroy(&dialog->Object());
  Frame();
  // Capturing starts after the dialog is gone, so the message found below comes from the Instance
  // call itself.
  Log::StartCapture();
  EXPECT_EQ(ConfirmationDialog::Instance(), nullptr);
  EXPECT_NE(Log::StopCapture().find("one active ConfirmationDialog component must exist"), std::string::npos);
}

TEST_F(DialogTest, EachSceneHasItsOwnDialog) {
  Engine::Get().RegisterSceneBuilder("WithDialog", [](Scene& scene) {
    scene.Instantiate(Templates::Get("Templates/UI/ConfirmationDialog"))->SetName("ConfirmationDialog");
  });
  Engine::Get().LoadSceneNow("WithDialog");
  ConfirmationDialog* first = ConfirmationDialog::Instance();
  ASSERT_NE(first, nullptr);
  Engine::Get().LoadSceneNow("WithDialog");
  // The old scene's instance is gone: the new scene's dialog took its place and did not remove
  // itself as a second one would.
  ConfirmationDialog* next = ConfirmationDialog::Instance();
  ASSERT_NE(next, nullptr);
  // Compared with the object found in the new scene and not with `first`, whose memory may have
  // been reused for the new dialog.
  EXPECT_EQ(&next->Object(), GetScene().Find("ConfirmationDialog", true));
  // A surplus dialog removes itself by the next frame, so the check is repeated after one.
  Frame();
  EXPECT_NE(GetScene().Find("ConfirmationDialog", true), nullptr);
}

}  // namespace
}  // namespace sw
