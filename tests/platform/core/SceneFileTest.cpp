// Scenes and templates from JSON: loading, templates, references, and refusing bad files whole.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"

namespace sw {
namespace {

// Carries one field of each kind these tests read from JSON: numbers, a flag, text, a vector, a
// color, a list, and references to an object and to a component.
class Spinner : public Component {
 public:
  SW_COMPONENT(Spinner)
  float speed = 1;  // degrees per second
  int count = 0;
  bool clockwise = false;
  std::string label;
  Vec3 axis{0, 0, 1};
  Color tint;
  std::vector<std::string> names;
  ObjectRef<SceneObject> target;
  ObjectRef<Spinner> partner;
  // The names given here are the member names a scene file uses. A member not listed here is
  // refused on loading, as the UnknownField case shows with "sped".
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("count", count);
    v("clockwise", clockwise);
    v("label", label);
    v("axis", axis);
    v("tint", tint);
    v("names", names);
    v("target", target);
    v("partner", partner);
  }
};
SW_REGISTER_COMPONENT(Spinner)

// Texts held in memory, as a bundle would hold them.
class MemorySource : public AssetSource {
 public:
  std::map<std::string, std::string> files;  // "folder/name" -> text
  std::string SourceName() const override { return "memory"; }
  // The key is folder, slash and name, exactly as asked for, with no extension tried. A text that
  // is not held gives nullopt, not an error.
  std::optional<std::string> LoadText(std::string_view folder, std::string_view name) const override {
    auto it = files.find(std::string(folder) + "/" + std::string(name));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
};

class SceneFileTest : public ::testing::Test {
 protected:
  // Engine, template cache and asset sources are shared by the whole process. The cache is emptied
  // so that a template read by an earlier test cannot stand in for the text set here.
  void SetUp() override {
    Engine::Get().Reset();
    Templates::ClearCache();
    source = std::make_shared<MemorySource>();
    Assets::AddSource(source);
    // The reference "Arrow/Tip" starts at the template's own root name. The tests rely on it still
    // finding the tip when an instance has been renamed.
    source->files["Templates/Test/Arrow"] =
        R"({"name": "Arrow", "components": [{"type": "Spinner", "speed": 5,
      "target": "Arrow/Tip"}], "children": [{"name": "Tip", "position": [1, 0, 0]}]})";
  }
  // The source is removed by address, so the shared pointer must still hold it at this point.
  void TearDown() override {
    Assets::RemoveSource(source.get());
    Templates::ClearCache();
    Engine::Get().Reset();
  }
  std::shared_ptr<MemorySource> source;
};

// Goes through the full path of a load: the scene is asked for, swapped in by a frame, and then
// each field is compared with its JSON. The camera refers to "Ground", which comes later in the
// list, so references can only be resolved once all the objects exist.
TEST_F(SceneFileTest, LoadsObjectsComponentsFieldsAndReferences) {
  source->files["Scenes/Level"] = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 1, -10], "rotation": 90, "components": [
      {"type": "Spinner", "speed": 2.5, "count": 3, "clockwise": true, "label": "cam", "axis": [1, 0, 0],
       "tint": "#ff8000", "names": ["a", "b"], "target": "Ground/Marker", "partner": "Ground"}]},
    {"name": "Ground", "active": true, "layer": 8, "components": [{"type": "Spinner", "enabled": false}],
     "children": [{"name": "Marker"}]}
  ]})";
  ASSERT_TRUE(Engine::Get().CanLoadScene("Level"));
  int loaded = 0;
  // Adds 1 only for a scene named "Level", so the count shows that the event came once and with
  // the new scene.
  Subscription watch = Engine::Get().SceneLoaded.Subscribe([&](Scene& s) { loaded += s.Name() == "Level"; });
  // This only asks for the load; the scene is swapped in by the frame that follows.
  Engine::Get().LoadScene("Level");
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(loaded, 1);
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* camera = scene.Find("Camera");
  ASSERT_NE(camera, nullptr);
  auto* s = camera->GetComponent<Spinner>();
  EXPECT_FLOAT_EQ(s->speed, 2.5f);
  EXPECT_EQ(s->count, 3);
  EXPECT_TRUE(s->clockwise);
  EXPECT_EQ(s->label, "cam");
  EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
  // The middle pair of #ff8000 is hex 80, which is 128 of 255, about 0.502.
  EXPECT_NEAR(s->tint.g, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(s->target.Get(), scene.Find("Ground/Marker"));
  // The path "Ground" names an object, but partner refers to a Spinner, so it resolves to that
  // object's Spinner component.
  EXPECT_EQ(s->partner.Get(), scene.Find("Ground")->GetComponent<Spinner>());
  EXPECT_FALSE(scene.Find("Ground")->GetComponent<Spinner>()->Enabled());
  EXPECT_EQ(scene.Find("Ground")->Layer(), 8);
  // A rotation given as a single number is an angle in degrees about z.
  EXPECT_NEAR(camera->GetTransform().EulerAngles().z, 90.0f, 1e-3);
}

// Two instances of one template must not share anything: each target has to lead to the tip under
// its own root. Members written beside "template" replace the template's values, while "children"
// adds to its children, so Right has both Tip and Extra.
TEST_F(SceneFileTest, TemplateInstancesTakeOverridesAndKeepInnerReferences) {
  source->files["Scenes/Level"] = R"({"objects": [
    {"template": "Templates/Test/Arrow", "name": "Left", "position": [-2, 0, 0]},
    {"template": "Templates/Test/Arrow", "name": "Right", "children": [{"name": "Extra"}]}
  ]})";
  Engine::Get().LoadSceneNow("Level");
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* left = scene.Find("Left");
  SceneObject* right = scene.Find("Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetComponent<Spinner>()->target.Get(), scene.Find("Left/Tip"));
  EXPECT_EQ(right->GetComponent<Spinner>()->target.Get(), scene.Find("Right/Tip"));
  // The speed comes from the template, since the scene does not override it.
  EXPECT_FLOAT_EQ(left->GetComponent<Spinner>()->speed, 5);
  EXPECT_FLOAT_EQ(left->GetTransform().Position().x, -2);
  EXPECT_NE(scene.Find("Right/Extra"), nullptr);

  SceneObject* third = scene.Instantiate(Templates::Get("Templates/Test/Arrow"));
  // Without a name of its own, a copy made in code takes the template's name with "(Clone)" added.
  EXPECT_EQ(third->Name(), "Arrow(Clone)");
  EXPECT_EQ(third->GetComponent<Spinner>()->target.Get(), &third->GetTransform().GetChild(0)->Object());
}

// A scene built on a base scene: the base's objects first, then its own, and references in
// either file resolve over both.
TEST_F(SceneFileTest, ASceneOnABaseSceneHasBothObjectListsAndReferencesAcrossThem) {
  // Wheel, in the base, refers to Extra, which only the derived scene has, and Pointer refers back
  // to Tip in the base. Both work only if references are resolved after the two lists have been
  // joined.
  source->files["Scenes/Base"] = R"({"objects": [{"name": "Tip"}, {"name": "Wheel",
      "components": [{"type": "Spinner", "speed": 2, "target": "Extra"}]}]})";
  source->files["Scenes/Derived"] = R"({"base": "Base", "objects": [{"name": "Extra"},
      {"name": "Pointer", "components": [{"type": "Spinner", "target": "Tip"}]}]})";
  Engine::Get().LoadSceneNow("Derived");
  Scene& scene = Engine::Get().ActiveScene();
  // The order is Tip, Wheel, Extra, Pointer, so index 3 is the last object of the derived scene.
  ASSERT_EQ(scene.Roots().size(), 4u);
  EXPECT_EQ(scene.Roots()[0]->Name(), "Tip");
  EXPECT_EQ(scene.Roots()[3]->Name(), "Pointer");
  EXPECT_EQ(scene.Find("Wheel")->GetComponent<Spinner>()->target.Get(), scene.Find("Extra"));
  EXPECT_EQ(scene.Find("Pointer")->GetComponent<Spinner>()->target.Get(), scene.Find("Tip"));
  EXPECT_EQ(scene.Name(), "Derived");
}

// Covers a base that does not exist, one that names itself and one that is not a string. Each must
// end in an error that mentions "base"; the self-reference must not recurse without end.
TEST_F(SceneFileTest, AMissingOrCircularBaseStopsTheLoad) {
  source->files["Scenes/Orphan"] = R"({"base": "NoSuchScene", "objects": []})";
  source->files["Scenes/Loop"] = R"({"base": "Loop", "objects": []})";
  source->files["Scenes/Odd"] = R"({"base": 3, "objects": []})";
  for (const char* name : {"Orphan", "Loop", "Odd"}) {
    SCOPED_TRACE(name);
    try {
      Engine::Get().LoadSceneChecked(name);
      // Records the failure without returning, so the remaining names are still tried; FAIL would
      // leave the whole test here.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      EXPECT_NE(std::string(e.what()).find("base"), std::string::npos) << e.what();
    }
  }
}

// One row of the table below: the test's name, the scene text, and a word the error message must
// contain to lead the reader to the mistake.
struct BadFile {
  const char* name;
  const char* text;
  const char* mustMention;
};

class BadSceneFiles : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

// Tries both the immediate and the requested load of the same bad text. In each case the running
// scene must stay as it was, which the scene name and the Survivor object show.
TEST_P(BadSceneFiles, AreRefusedWithTheFileAndMemberNamedAndTheRunningSceneKept) {
  const BadFile& bad = GetParam();
  source->files["Scenes/Broken"] = bad.text;
  Engine::Get().ResetScene("Before");
  Engine::Get().ActiveScene().CreateObject("Survivor");
  try {
    Engine::Get().LoadSceneNow("Broken");
    FAIL() << "loaded a bad file";
  } catch (const SceneFileError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Broken"), std::string::npos) << message;
    EXPECT_NE(message.find(bad.mustMention), std::string::npos) << message;
  }
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Before");
  EXPECT_NE(Engine::Get().ActiveScene().Find("Survivor"), nullptr);
  // Asked for in a frame, it is refused before the frame ends: nothing is left to swap in.
  try {
    Engine::Get().LoadSceneChecked("Broken");
    FAIL() << "a bad file was accepted for loading";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find(bad.mustMention), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Engine::Get().PendingScene().empty());
  // A frame is where a pending scene would be swapped in, so running one shows that none was left
  // waiting.
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Before");
  EXPECT_NE(Engine::Get().ActiveScene().Find("Survivor"), nullptr);
}

// The last argument names each test after its row, so the names must be unique and made only of
// letters, digits and underscores. LaterObjectBad has a good first object, to show that a file is
// refused whole and not loaded up to its mistake.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneFiles,
    ::testing::Values(
        BadFile{"NotJson", R"({"objects": [)", "not valid JSON"},
        BadFile{"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "Nope"},
        BadFile{"WrongFieldType",
                R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": "fast"}]}]})",
                "speed"},
        BadFile{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "sped": 1}]}]})", "sped"},
        BadFile{"BadReference",
                R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "target": "B/C"}]}]})",
                "B/C"},
        BadFile{"MissingTemplate", R"({"objects": [{"template": "Templates/Test/Missing"}]})", "Missing"},
        BadFile{"LaterObjectBad", R"({"objects": [{"name": "Fine"}, {"name": "B", "position": [1, 2]}]})",
                "position"},
        BadFile{"HugeNumber",
                R"({"objects": [{"name": "A", "components": [{"type": "Spinner", "speed": 1e400}]}]})",
                "Broken"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return p.param.name; });

// A second name for a scene: it loads the target under the target's name, after its action, in
// each of the three ways of loading; a target that cannot be built runs no action.
TEST_F(SceneFileTest, AnAliasLoadsItsTargetAfterItsAction) {
  // Static so that the lambdas can count without capturing a local. It is set to 0 again on the
  // next line because a static keeps its value when the test is run more than once in a process.
  static int actions = 0;
  actions = 0;
  source->files["Scenes/Target"] = R"({"objects": [{"name": "T"}]})";
  source->files["Scenes/BadTarget"] = R"({"objects": [)";
  Engine::Get().RegisterSceneAlias("Nickname", "Target", [] { ++actions; });
  Engine::Get().RegisterSceneAlias("BadNickname", "BadTarget", [] { ++actions; });
  EXPECT_TRUE(Engine::Get().CanLoadScene("Nickname"));
  EXPECT_EQ(Engine::Get().ResolveSceneName("Nickname"), "Target");
  EXPECT_EQ(Engine::Get().ResolveSceneName("Target"), "Target");

  Engine::Get().ResetScene("Before");
  Engine::Get().LoadSceneChecked("Nickname");
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Before") << "swapped in at the end of the frame";
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Target");
  EXPECT_NE(Engine::Get().ActiveScene().Find("T"), nullptr);
  Engine::Get().LoadSceneNow("Nickname");
  ASSERT_TRUE(Engine::Get().LoadScene("Nickname"));
  Engine::Get().Frame(0.02f);
  // One action each for the checked load, the immediate load and the pending load.
  EXPECT_EQ(actions, 3);

  EXPECT_THROW(Engine::Get().LoadSceneChecked("BadNickname"), SceneFileError);
  // Still 3: the target is built before the action runs, so a target that fails leaves the count
  // alone.
  EXPECT_EQ(actions, 3);
  EXPECT_EQ(Engine::Get().ActiveScene().Name(), "Target");
}

// The refusal comes back as false from the request itself, with nothing left pending for a later
// frame to trip over.
TEST_F(SceneFileTest, PendingLoadOfAMissingSceneIsRefusedAtOnce) {
  EXPECT_FALSE(Engine::Get().CanLoadScene("NoSuchScene"));
  EXPECT_FALSE(Engine::Get().LoadScene("NoSuchScene"));
  EXPECT_TRUE(Engine::Get().PendingScene().empty());
}

TEST_F(SceneFileTest, DescribeListsEveryReflectedField) {
  auto tree = BuildObjectTree(ParseJson(R"({"name": "A", "components": [{"type": "Spinner", "count": 7}]})"),
                              "inline");
  const Json described = DescribeObject(*tree);
  EXPECT_EQ(described["components"][0]["count"], 7);
  EXPECT_EQ(described["components"][0]["type"], "Spinner");
  // Partner was never set in the JSON, yet it is listed, so fields that hold nothing are described
  // too.
  EXPECT_TRUE(described["components"][0].contains("partner"));
}

}  // namespace
}  // namespace sw
