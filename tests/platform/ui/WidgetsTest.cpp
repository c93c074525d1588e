// Sliders dragged by touch, toggles and their groups, dropdown lists, and text fields fed typed text.
#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sw {
namespace {

using testing::UiFixture;

// A slider whose track runs from x = 100 to 300 at y 100..120, with a 20 px handle.
class SliderTest : public UiFixture {
 protected:
  // The base SetUp comes first because it resets the engine that holds the scene.
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* canvas = MakeCanvas();
    SceneObject* o = MakeRect("Volume", canvas, {100, 100}, {200, 20});
    o->AddComponent<Image>();
    slider = o->AddComponent<Slider>();
    SceneObject* fill = MakeRect("Fill", o, {0, 0}, {0, 0});
    // Anchored to the left edge over the full height with no size of its own, so its width comes
    // only from where the slider puts the right anchor.
    fill->GetComponent<RectTransform>()->anchorMax = {0, 1};
    fill->AddComponent<Image>();
    SceneObject* handle = MakeRect("Handle", o, {0, 0}, {20, 0});
    auto* h = handle->GetComponent<RectTransform>();
    // A centred pivot keeps the middle of the handle, not its edge, on the point that stands for
    // the value.
    h->pivot = {0.5f, 0.5f};
    h->anchorMax = {0, 1};
    handle->AddComponent<Image>();
    slider->fillRect.Set(fill->GetComponent<RectTransform>());
    slider->handleRect.Set(h);
    // Records each notification in order, so the tests can check both the values and that no extra
    // ones were sent.
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, PressingTheTrackJumpsAndDraggingFollowsTheFinger) {
  Down({150, 110});
  // The track is 200 long and starts at 100, so (150 - 100) / 200 = 0.25.
  EXPECT_FLOAT_EQ(slider->value, 0.25f);
  Move({250, 130});  // off the track vertically still slides
  EXPECT_FLOAT_EQ(slider->value, 0.75f);
  // Beyond the end of the track the value stops at its limit, as it does on the other side in the
  // next move.
  Move({400, 110});
  EXPECT_FLOAT_EQ(slider->value, 1);
  Move({0, 110});
  EXPECT_FLOAT_EQ(slider->value, 0);
  Up({0, 110});
  // One entry for each change; the release at the same place adds none.
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1, 0}));
  // The fill and the handle follow the value.
  slider->SetValue(0.5f);
  // No frame runs after SetValue, so the slider has to move its parts within that call. Half of
  // the 200 track gives a fill 100 wide.
  EXPECT_EQ(slider->fillRect->ScreenRect(), (Rect{100, 100, 100, 20}));
  EXPECT_EQ(slider->handleRect->ScreenRect().Center().x, 200);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJump) {
  slider->SetValue(0.5f);
  Down({205, 110});  // 5 px right of the handle's centre
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
  // The 5 px between finger and handle is kept, so the value comes from 250 and is 0.75; measured
  // from the finger it would be 0.775.
  Move({255, 110});
  EXPECT_FLOAT_EQ(slider->value, 0.75f);
}

TEST_F(SliderTest, WholeNumbersRangesAndDirections) {
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  // 0.315 × 10 = 3.15, which rounds to 3.
  Down({163, 110});  // 31.5 % of the track
  EXPECT_EQ(slider->value, 3);
  // The finger is lifted before the direction changes, so the next tap starts a press of its own.
  Up({163, 110});
  slider->direction = SliderDirection::RightToLeft;
  Tap({280, 110});  // 90 % from the left is 10 % from the right
  EXPECT_EQ(slider->value, 1);
  // Values set from code are held to the range too, so 42 becomes the maximum of 10.
  slider->SetValue(42);
  EXPECT_EQ(slider->value, 10);
  changes.clear();
  // The silent setter stores 2, so the SetValue that follows finds nothing to change and must stay
  // quiet as well.
  slider->SetValueWithoutNotify(2);
  slider->SetValue(2);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, ANonInteractableSliderDoesNotMove) {
  slider->interactable = false;
  Drag({150, 110}, {280, 110});
  EXPECT_EQ(slider->value, 0);
  EXPECT_TRUE(changes.empty());
}

TEST_F(UiFixture, TogglesFlipAndAGroupKeepsOneOn) {
  SceneObject* canvas = MakeCanvas();
  // The group is an object beside the toggles, not their parent; a toggle joins it through
  // SetGroup.
  auto* group = GetScene().CreateObject("Modes", &canvas->GetTransform())->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> events;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = MakeRect("T" + std::to_string(i), canvas, {100.0f + 100 * i, 100}, {80, 80});
    o->AddComponent<Image>();
    SceneObject* mark = MakeRect("Mark", o, {20, 20}, {40, 40});
    auto* t = o->AddComponent<Toggle>();
    t->graphic.Set(mark->AddComponent<Image>());
    t->SetGroup(group);
    // i is captured by value because the loop variable is gone by the time the listener runs.
    t->onValueChanged.AddListener(
        [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  // The group switches the first toggle on during this frame without an event, since the list
  // checked below begins with "0-".
  Frame();
  EXPECT_TRUE(toggles[0]->isOn);  // a group without switching off starts with one on
  EXPECT_TRUE(toggles[0]->graphic->Enabled());
  EXPECT_FALSE(toggles[1]->graphic->Enabled());
  // The second toggle covers x 200 to 280 and its mark x 220 to 260, so the tap lands on the mark,
  // a child, and still flips the toggle.
  Tap({250, 140});
  // The old toggle goes off before the new one comes on, so a listener never hears of two being
  // on.
  EXPECT_EQ(events, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_TRUE(toggles[1]->isOn);
  EXPECT_FALSE(toggles[0]->isOn);
  EXPECT_FALSE(toggles[0]->graphic->Enabled());
  Tap({250, 140});  // the one that is on stays on
  EXPECT_TRUE(toggles[1]->isOn);
  group->allowSwitchOff = true;
  Tap({250, 140});
  EXPECT_FALSE(group->AnyTogglesOn());
}

// Records, after every Update of the frame, whether Escape is still pressed.
class LateKeyProbe : public Component {
 public:
  SW_COMPONENT(LateKeyProbe)
  bool* seen = nullptr;
  // Writes through seen without a check, so seen must be set before the first frame that includes
  // this component.
  void LateUpdate() override { *seen = Input::Get().KeyPressed(Key::Escape); }
};

TEST_F(UiFixture, ADropdownListOpensChoosesAndCloses) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* o = MakeRect("Material", canvas, {100, 100}, {300, 50});
  o->AddComponent<Image>();
  SceneObject* caption = MakeRect("Label", o, {0, 0}, {300, 50});
  auto* dd = o->AddComponent<Dropdown>();
  dd->captionText.Set(caption->AddComponent<Text>());
  dd->options = {{"Paper", ""}, {"Wood", ""}, {"Steel", ""}};
  int chosen = -1;
  dd->onValueChanged.AddListener([&](int v) { chosen = v; });
  // The caption is filled in during a frame from the current option, the first one here.
  Frame();
  EXPECT_EQ(dd->captionText->text, "Paper");
  Tap({200, 125});
  ASSERT_TRUE(dd->IsExpanded());
  // The list sits below the dropdown, one 48-unit row per option.
  const auto item2 = UiSystem::ScreenCentreOf("Canvas/DropdownList/Item2");
  ASSERT_TRUE(item2.has_value());
  // The dropdown ends at y 150, and the middle of the third row is 2.5 rows below that: 150 + 120
  // = 270. The path used for the lookup shows that the list hangs under the canvas, not under the
  // dropdown.
  EXPECT_EQ(*item2, Vec2(250, 150 + 48 * 2.5f));
  Tap(*item2);
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(dd->captionText->text, "Steel");
  // A touch anywhere else closes the list unchanged, and does not reach what is under it.
  Tap({200, 125});
  ASSERT_TRUE(dd->IsExpanded());
  // Nothing is drawn by the test at this point, so the hit shows that an open list covers the
  // whole screen, which is how it catches a touch elsewhere.
  EXPECT_TRUE(Ui().IsPointerOverUI({1000, 600}));
  Tap({1000, 600});
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_EQ(dd->value, 2);
  EXPECT_FALSE(Ui().IsPointerOverUI({1000, 600}));
  // Escape (or the back key) closes it too and is used up: nothing later in the frame sees it, and
  // the next tap is free to reach what lies under the list.
  Tap({200, 125});
  ASSERT_TRUE(dd->IsExpanded());
  // Starts as true so that the check fails if the probe never runs.
  bool escapeSeenLater = true;
  GetScene().CreateObject("Later")->AddComponent<LateKeyProbe>()->seen = &escapeSeenLater;
  Input::Get().PressKey(Key::Escape);
  Frame();
  EXPECT_FALSE(dd->IsExpanded());
  EXPECT_FALSE(escapeSeenLater);
  EXPECT_EQ(dd->value, 2);
  // The cover has to go in the same frame as the list, or it would swallow the next tap.
  EXPECT_FALSE(Ui().IsPointerOverUI({1000, 600}));
}

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* canvas = MakeCanvas();
    SceneObject* o = MakeRect("Name", canvas, {100, 100}, {300, 50});
    o->AddComponent<Image>();
    field = o->AddComponent<InputField>();
    // The text and the hint share the same rectangle, so only one of them should be visible at a
    // time.
    field->textComponent.Set(MakeRect("Text", o, {0, 0}, {300, 50})->AddComponent<Text>());
    field->placeholder.Set(MakeRect("Hint", o, {0, 0}, {300, 50})->AddComponent<Text>());
    field->onValueChanged.AddListener([this](const std::string& s) { values.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
  }
  // Goes through Input and a frame, as real typing does, so it reaches the field only while that
  // is being edited.
  void Type(const std::string& s) {
    Input::Get().TypeText(s);
    Frame();
  }
  void Press(Key k) {
    Input::Get().PressKey(k);
    Frame();
  }
  InputField* field = nullptr;
  // values gets an entry at each change of the text, ended one each time editing finishes.
  std::vector<std::string> values, ended;
};

TEST_F(InputFieldTest, TypedTextGoesInOnlyWhileEditing) {
  // Text typed before the field is focused is dropped, not saved up: the later result is "Wing 2"
  // with nothing in front of it.
  Type("ignored");
  EXPECT_EQ(field->text, "");
  EXPECT_TRUE(field->placeholder->Enabled());
  Tap({200, 125});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(Input::Get().TextInputActive());
  Type("Wing");
  Type(" 2");
  EXPECT_EQ(field->text, "Wing 2");
  EXPECT_EQ(field->textComponent->text, "Wing 2");
  EXPECT_FALSE(field->placeholder->Enabled());
  Press(Key::Backspace);
  EXPECT_EQ(field->text, "Wing ");
  Press(Key::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Input::Get().TextInputActive());
  // Return ends the edit without changing the text, so it adds to ended but not here.
  EXPECT_EQ(values, (std::vector<std::string>{"Wing", "Wing 2", "Wing "}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Wing "}));
  Type("more");
  EXPECT_EQ(field->text, "Wing ");
}

TEST_F(InputFieldTest, ATouchElsewhereEndsEditing) {
  Tap({200, 125});
  Type("Jet");
  // This point holds no widget, so losing the touch is enough to finish the edit and report the
  // text.
  Tap({800, 600});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Jet"}));
}

struct FieldCase {
  const char* name;
  ContentType type;
  // Counted in characters; 0 means no limit.
  int limit;
  const char* typed;
  const char* expected;
};

class InputFieldFilterTest : public InputFieldTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(InputFieldFilterTest, FiltersAndLimitsWhatIsTyped) {
  field->contentType = GetParam().type;
  field->characterLimit = GetParam().limit;
  field->ActivateInputField();
  // Calls the field's own Type, not the fixture's helper, so filtering is tested directly and no
  // frame is needed.
  field->Type(GetParam().typed);
  EXPECT_EQ(field->text, GetParam().expected);
}

// Characters that do not fit are skipped one by one and the rest is kept. Integer allows a minus
// only at the start, so "-12-3.5x" loses the second minus, the point and the x and gives "-1235";
// Decimal keeps the first point only. LimitCountsCharacters types four two-byte characters and
// keeps three, which is six bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldFilterTest,
    ::testing::Values(FieldCase{"Limit", ContentType::Standard, 5, "Biplane", "Bipla"},
                      FieldCase{"LimitCountsCharacters", ContentType::Standard, 3,
                                "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
                      FieldCase{"NoControlCharacters", ContentType::Standard, 0, "a\tb\nc", "abc"},
                      FieldCase{"Integer", ContentType::IntegerNumber, 0, "-12-3.5x", "-1235"},
                      FieldCase{"Decimal", ContentType::DecimalNumber, 0, "1.5.2e", "1.52"},
                      FieldCase{"Alphanumeric", ContentType::Alphanumeric, 0, "Sky 7_!", "Sky7"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputFieldTest, SettingTextFromCodeIsLimitedAndBackspaceRemovesWholeCharacters) {
  field->characterLimit = 4;
  field->SetText("Steel wing");
  EXPECT_EQ(field->text, "Stee");
  // Three characters in four bytes, so it fits the limit of 4 uncut.
  field->SetText("ab\xc3\xa9");
  // Must remove both bytes of the last character; taking one would leave broken UTF-8 behind.
  field->Backspace();
  EXPECT_EQ(field->text, "ab");
  // SetText and Backspace notify as typing does, and the first entry is the text after the cut,
  // not the one passed in.
  EXPECT_EQ(values, (std::vector<std::string>{"Stee", "ab\xc3\xa9", "ab"}));
}

}  // namespace
}  // namespace sw
