// The part authoring screen: the figures it derives, the names and numbers it accepts, and the
// catalogue file it writes, in the shipped "PartEditor" scene.
#include <cmath>
#include <string>

#include "GameUiFixture.h"
#include "economy/PartEditor.h"
#include "economy/ShopCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRuntime.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"

namespace sw {
namespace {

// Checks the part editor at three levels. The first tests call its static helpers with plain
// values and need no scene. The fixture tests load the scene afresh, put values into its widgets,
// call SavePart and then read the written record back from the persistent folder. The last test
// drives the same scene from a recorded script through UiRuntime, with its own setup and teardown,
// and then looks for the result through the shop's loader.
TEST(PartEditorFiguresTest, BreakSpeedGrowsWithTheRootOfTheScaledArea) {
  const auto one = PartEditor::CalculateBreakVelocityEstimate(0.2f, 200, 2.4f, 1.3f, 0.8f, Vec3(1, 1, 1));
  const auto wide = PartEditor::CalculateBreakVelocityEstimate(0.2f, 200, 2.4f, 1.3f, 0.8f, Vec3(2, 1, 1));
  ASSERT_TRUE(one && wide);
  EXPECT_GT(*one, 0);
  // Doubling x doubles the scaled area, so the speed grows by the root of 2, about 1.414.
  EXPECT_NEAR(*wide / *one, std::sqrt(2.0f), 1e-5f);
  EXPECT_FALSE(PartEditor::CalculateBreakVelocityEstimate(0.2f, 200, 2.4f, 1.3f, 0.8f, Vec3(1, 1, 7)) != one)
      << "the scale's z is not used";
}

// Each case spoils one input and leaves the others usable. A scale of (0, 1, 1) brings the scaled
// area to 0 although the area itself is 1.3. The missing value must also reach FormatFigure, which
// turns it into the dash instead of printing a number.
TEST(PartEditorFiguresTest, FiguresThatCannotBeWorkedOutShowADash) {
  struct Case {
    const char* what;
    float strength, area;
    Vec3 scale;
  };
  const Case cases[] = {
      {"zero area", 200, 0, Vec3(1)},
      {"zero scale", 200, 1.3f, Vec3(0, 1, 1)},
      {"zero strength", 0, 1.3f, Vec3(1)},
      {"negative strength", -5, 1.3f, Vec3(1)},
      {"infinite area", 200, INFINITY, Vec3(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto v = PartEditor::CalculateBreakVelocityEstimate(0.2f, c.strength, 2.4f, c.area, 0.8f, c.scale);
    EXPECT_FALSE(v.has_value());
    EXPECT_EQ(PartEditor::FormatFigure(v), PartEditor::kNoFigure);
  }
}

TEST(PartEditorFiguresTest, FieldsMustHoldFiniteNumbers) {
  // Spaces around a number, a sign and an exponent are accepted.
  for (const char* good : {"0", "12.5", " 3 ", "-4", "1e3", "+2"})
    EXPECT_TRUE(PartEditor::ParseFiniteNumber(good).has_value()) << good;
  // The whole text must be one number, so "12abc" and the decimal comma in "1,5" fail. "1e999" is
  // well formed but too large for a floating-point value, so it counts as not finite.
  for (const char* bad : {"", "NaN", "nan", "Infinity", "inf", "1e999", "12abc", "1,5", "--1"})
    EXPECT_FALSE(PartEditor::ParseFiniteNumber(bad).has_value()) << bad;
}

TEST(PartEditorFiguresTest, NamesAndAxes) {
  EXPECT_EQ(PartEditor::TemplateNameOf("PaperWing(Clone)"), "PaperWing");
  // Every trailing "(Clone)" goes, not just one, so a copy of a copy still leads back to its
  // template.
  EXPECT_EQ(PartEditor::TemplateNameOf("PaperWing(Clone)(Clone)"), "PaperWing");
  EXPECT_EQ(PartEditor::DefaultAxisFor(EditorPartKind::Thrust), "HorizontalStick2");
  EXPECT_EQ(PartEditor::DefaultAxisFor(EditorPartKind::Rudder), "VerticalStick1");
  EXPECT_EQ(PartEditor::DefaultAxisFor(EditorPartKind::Lift), "");
  EXPECT_EQ(PartEditor::DefaultAxisFor(EditorPartKind::Structural), "");
}

class PartEditorSceneTest : public testing::GameUiFixture {
 protected:
  // The resource root must be set before the scene loads from it. One frame runs before the editor
  // is looked up, and a failed lookup here keeps the test body from running on a null pointer.
  void SetUp() override {
    GameUiFixture::SetUp();
    Resources::SetRoot(SW_RESOURCE_DIR);
    Engine::Get().LoadSceneNow("PartEditor");
    Frame();
    editor = GetScene().FindComponent<PartEditor>(true);
    ASSERT_NE(editor, nullptr);
  }
  // Sets the text without running a frame. SavePart sees the new text at once, but a test that
  // reads a derived figure from the screen runs Frame first.
  void Type(const std::string& field, const std::string& text) {
    WidgetAt<InputField>("PartEditor/" + field).SetText(text);
  }
  // The enum value is used as the dropdown's index, so the order of EditorPartKind must match the
  // order of the options.
  void ChooseKind(EditorPartKind kind) {
    WidgetAt<Dropdown>("PartEditor/Left/Kind/Dropdown").SetValue(static_cast<int>(kind));
    Frame();
  }
  // Reads from disk, so the checks cover what was really written and not what the editor holds in
  // memory. T must be the record type of the kind saved in that folder.
  template <class T>
  T Saved(std::string_view folder, const std::string& file) {
    return ReadRecord<T>(fs::ReadText(fs::Join(PersistentDirectory::File(folder), file)), file);
  }

  PartEditor* editor = nullptr;
};

TEST_F(PartEditorSceneTest, AWingSavedUnderANameIsOfferedByTheShop) {
  ChooseKind(EditorPartKind::Lift);
  ASSERT_NE(editor->Viewed(), nullptr);
  EXPECT_TRUE(Active("PartEditor/Right/LiftPanel"));
  EXPECT_FALSE(Active("PartEditor/Right/ThrustPanel"));
  Type("Left/Name/Field", "TestWing");
  Type("Left/Cost/Field", "33");
  Type("Right/LiftPanel/Efficiency/Field", "0.75");
  Frame();
  // The unit appears only beside a worked-out speed, so finding it shows that the figure is not
  // the dash.
  EXPECT_NE(WidgetAt<Text>("PartEditor/Right/LiftPanel/Breaks").text.find("m/s"), std::string::npos);
  ASSERT_TRUE(editor->SavePart());
  const LiftPartButtonData wing =
      Saved<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, "L_TestWing.json");
  EXPECT_EQ(wing.PlanePartButtonData.NameText, "TestWing");
  EXPECT_TRUE(wing.PlanePartButtonData.Unlocked);
  EXPECT_FLOAT_EQ(wing.PlanePartButtonData.PlanePartData.Cost, 33);
  // Durability was never typed, so this is the value the screen starts with.
  EXPECT_EQ(wing.PlanePartButtonData.PlanePartData.Durability, 100);
  EXPECT_EQ(wing.PlanePartButtonData.PlanePartData.UIAxisName, "");
  // The viewed object is a scene copy. The record must name the template behind it, without the
  // copy's suffix, for the shop to find it.
  EXPECT_EQ(wing.PlanePartButtonData.PlanePartData.TemplateName,
            PartEditor::TemplateNameOf(editor->Viewed()->Name()));
  EXPECT_FLOAT_EQ(wing.LiftPartData.EfficiencyFactor, 0.75f);
  EXPECT_GT(wing.LiftPartData.WingSpan, 0);
  ValidateCatalogueEntry(wing, "L_TestWing.json");
  // Saving again under the same name replaces the file.
  Type("Left/Cost/Field", "34");
  ASSERT_TRUE(editor->SavePart());
  EXPECT_FLOAT_EQ(Saved<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, "L_TestWing.json")
                      .PlanePartButtonData.PlanePartData.Cost,
                  34);
  bool offered = false;
  for (const LiftPartButtonData& entry : LoadPartButtons().LiftPartButtons)
    offered = offered || entry.PlanePartButtonData.NameText == "TestWing";
  EXPECT_TRUE(offered);
}

TEST_F(PartEditorSceneTest, ThrustersAndRuddersStartBound) {
  ChooseKind(EditorPartKind::Thrust);
  Type("Left/Name/Field", "Pusher");
  ASSERT_TRUE(editor->SavePart());
  const ThrustPartButtonData thruster =
      Saved<ThrustPartButtonData>(GlobalNames::ThrustButtonsRelativePath, "T_Pusher.json");
  EXPECT_EQ(thruster.PlanePartButtonData.PlanePartData.UIAxisName, "HorizontalStick2");
  EXPECT_FLOAT_EQ(thruster.ThrustPartData.ThrustForce, 30);
  ChooseKind(EditorPartKind::Rudder);
  ASSERT_TRUE(editor->SavePart());
  EXPECT_EQ(Saved<RudderPartButtonData>(GlobalNames::RudderButtonsRelativePath, "R_Pusher.json")
                .PlanePartButtonData.PlanePartData.UIAxisName,
            "VerticalStick1");
}

TEST_F(PartEditorSceneTest, BadNamesAndNumbersSaveNothing) {
  ChooseKind(EditorPartKind::Structural);
  for (const char* name : {"", "../Evil", "a/b", "Two Words"}) {
    Type("Left/Name/Field", name);
    EXPECT_FALSE(editor->SavePart()) << name;
  }
  // With a good name in place, only the number can make the following saves fail.
  Type("Left/Name/Field", "Fine");
  for (const char* number : {"NaN", "Infinity", "1e999"}) {
    Type("Left/Strength/Field", number);
    EXPECT_FALSE(editor->AreAllInputsValid()) << number;
    EXPECT_FALSE(editor->SavePart()) << number;
  }
  // Covers both loops: no refused save left a file in the kind's folder.
  EXPECT_TRUE(fs::List(PersistentDirectory::File(GlobalNames::StructuralButtonsRelativePath)).empty());
}

TEST_F(PartEditorSceneTest, NextAndPreviousWrapAroundTheKind) {
  ChooseKind(EditorPartKind::Lift);
  const std::size_t count = editor->KindCopies().size();
  // With a single copy, the last and the first would be the same object and wrapping could not be
  // told from standing still.
  ASSERT_GT(count, 1u);
  SceneObject* first = editor->Viewed();
  // The view starts on the first copy, so one step back lands on the last; with three copies the
  // index goes 0, 2, 0.
  editor->ShowPrevious();
  EXPECT_EQ(editor->Viewed(), editor->KindCopies().back().Get());
  editor->ShowNext();
  EXPECT_EQ(editor->Viewed(), first);
  EXPECT_EQ(first->GetTransform().Position(), Vec3(0));
}

// The shipped script plays the screen as an author would: picks a wing, types its name and
// efficiency, drags the length slider and saves it as L_TestWing.
TEST(PartEditorScriptTest, AnAuthorSavesATestWingTheShopThenOffers) {
  // Declared first and so destroyed last: the folder outlives everything below that keeps files in
  // it.
  test::TempFolder data;
  test::ResetAll(data.Path());
  Resources::SetRoot(SW_RESOURCE_DIR);
  Log::SetEchoToStderr(false);
  Engine& engine = Engine::Get();
  engine.SetFixedStepMode(true);
  // Copied out because the UiRuntime that collects them ends with the inner block, before the
  // engine is reset.
  std::vector<std::string> failures;
  {
    engine.LoadSceneNow("PartEditor");
    UiRuntime ui(std::string(SW_RESOURCE_DIR) + "/Scripts/PartEditorTestWing.json");
    // The limit of 400 frames, 8 seconds at 0.02 each, ends a script that gets stuck. The finished
    // check after the loop then reports it.
    for (int frame = 0; frame < 400 && !ui.ScriptFinished() && !engine.QuitRequested(); ++frame) {
      ui.BeforeFrame();
      engine.Frame(0.02f);
    }
    // Not an ASSERT, which would return at once and skip the cleanup at the end, leaving changed
    // global state to later tests.
    EXPECT_TRUE(ui.ScriptFinished());
    failures = ui.ScriptFailures();
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
  bool offered = false;
  for (const LiftPartButtonData& entry : LoadPartButtons().LiftPartButtons)
    if (entry.PlanePartButtonData.NameText == "TestWing") {
      offered = true;
      EXPECT_FLOAT_EQ(entry.LiftPartData.EfficiencyFactor, 0.85f);
      EXPECT_GT(entry.PlanePartButtonData.PlanePartData.LocalScale.x, 1.0f)
          << "the length slider was dragged";
    }
  EXPECT_TRUE(offered);
  engine.Reset();
  engine.SetFixedStepMode(false);
  // Moves the store off the file it used during the test while the temporary folder still exists.
  PreferenceStore::Reopen(data.File("closed.sqlite"));
  PersistentDirectory::Set("");
  Log::SetEchoToStderr(true);
  test::ResetAll();
}

}  // namespace
}  // namespace sw
