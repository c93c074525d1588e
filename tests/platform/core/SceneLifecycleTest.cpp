// The lifecycle order, handles, destruction, activation and instantiation of the scene model.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace sw {
namespace {

// One log shared by all the components here, so that the order of calls between different objects
// can be compared and not just the order within one.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Writes each lifecycle call to the shared log as label.call. The label is read at the moment of
// the call, so it must be set before attaching if Awake and OnEnable are to carry it.
class Recorder : public Component {
 public:
  SW_COMPONENT(Recorder)
  std::string label = "r";
  int fixedSteps = 0;
  int updates = 0;
  void Reflect(FieldVisitor& v) override { v("label", label); }
  void Awake() override { Calls().push_back(label + ".Awake"); }
  void OnEnable() override { Calls().push_back(label + ".OnEnable"); }
  void Start() override { Calls().push_back(label + ".Start"); }
  void FixedUpdate() override {
    ++fixedSteps;
    Calls().push_back(label + ".FixedUpdate");
  }
  void AfterFixedStep() override { Calls().push_back(label + ".AfterFixedStep"); }
  void Update() override {
    ++updates;
    Calls().push_back(label + ".Update");
  }
  void LateUpdate() override { Calls().push_back(label + ".LateUpdate"); }
  void OnDisable() override { Calls().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Calls().push_back(label + ".OnDestroy"); }
};
SW_REGISTER_COMPONENT(Recorder)

// Destroys a target object from its Update (while the scene walks its components).
class Destroyer : public Component {
 public:
  SW_COMPONENT(Destroyer)
  ObjectRef<SceneObject> target;
  // Listing the target here is what lets an instantiated copy have its reference led to the copied
  // object.
  void Reflect(FieldVisitor& v) override { v("target", target); }
  void Update() override {
    // The reference reads as null once its object is gone, so later updates do nothing.
    if (SceneObject* t = target.Get()) GetScene()->Destroy(t);
  }
};
SW_REGISTER_COMPONENT(Destroyer)

// Destroys a target object at once from its Update, catching what that says.
class ImmediateDestroyer : public Component {
 public:
  SW_COMPONENT(ImmediateDestroyer)
  SceneObject* target = nullptr;
  std::string error;
  void Update() override {
    try {
      GetScene()->DestroyImmediate(target);
    } catch (const std::logic_error& e) {
      error = e.what();
    }
  }
};
SW_REGISTER_COMPONENT(ImmediateDestroyer)

// Overrides only Update: the frame calls nothing else of it.
class UpdateOnly : public Component {
 public:
  SW_COMPONENT(UpdateOnly)
  void Update() override { Calls().push_back("u.Update"); }
};
SW_REGISTER_COMPONENT(UpdateOnly)

// Holds data only: no frame hooks at all.
class DataOnly : public Component {
 public:
  SW_COMPONENT(DataOnly)
};
SW_REGISTER_COMPONENT(DataOnly)

// A component type derived from one with no frame hooks, without a declaration of its own: it
// still gets every call it overrides.
class DerivedWithoutDeclaration : public DataOnly {
 public:
  // This type inherits the declaration of DataOnly, which has no hooks. Were that answer taken
  // over unchanged, these three calls would be skipped; CalledPhases reports every phase for it
  // instead.
  void FixedUpdate() override { Calls().push_back("d.FixedUpdate"); }
  void AfterFixedStep() override { Calls().push_back("d.AfterFixedStep"); }
  void LateUpdate() override { Calls().push_back("d.LateUpdate"); }
};

class SceneTest : public ::testing::Test {
 protected:
  // The log is cleared after the reset, because destroying objects writes OnDisable and OnDestroy
  // entries of its own.
  void SetUp() override {
    Engine::Get().Reset();
    Calls().clear();
  }
  void TearDown() override { Engine::Get().Reset(); }
  Scene& scene() { return Engine::Get().ActiveScene(); }
  // Builds the component first and attaches it second, since attaching calls Awake and OnEnable at
  // once on an active object and they should log the right label. The object owns the recorder;
  // the pointer returned is only for looking at it.
  Recorder* AddRecorder(const std::string& label, Transform* parent = nullptr) {
    SceneObject* o = scene().CreateObject(label, parent);
    auto r = std::make_unique<Recorder>();
    r->label = label;
    return static_cast<Recorder*>(o->AttachComponent(std::move(r)));
  }
};

TEST_F(SceneTest, LifecycleRunsInTheDocumentedOrder) {
  SceneObject* o = scene().CreateObject("a");
  // The raw pointer is kept to set the label, then ownership goes back into a unique_ptr as the
  // component is attached.
  auto* r = std::make_unique<Recorder>().release();
  r->label = "a";
  o->AttachComponent(std::unique_ptr<Component>(r));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  Calls().clear();
  // In this mode Frame(0) runs exactly one fixed step, which gives the exact list below.
  Engine::Get().SetFixedStepMode(true);
  Engine::Get().Frame(0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.AfterFixedStep", "a.Update",
                                               "a.LateUpdate"}));
  Calls().clear();
  scene().Destroy(o);
  EXPECT_TRUE(Calls().empty()) << "destruction waits for the end of the frame";
  // The doomed object still gets a full frame of calls; OnDisable and OnDestroy come after its
  // LateUpdate.
  Engine::Get().Frame(0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.FixedUpdate", "a.AfterFixedStep", "a.Update",
                                               "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(SceneTest, EachFrameCallReachesTheComponentsThatHaveItInWakeOrder) {
  // A component reports the phases it overrides, and the scene uses that to call only what is
  // there. The last line is the exception: a derived type without its own declaration reports
  // every phase, so that no override is missed.
  EXPECT_EQ(UpdateOnly().CalledPhases(), Component::kPhaseUpdate);
  EXPECT_EQ(DataOnly().CalledPhases(), 0u);
  EXPECT_EQ(Recorder().CalledPhases(), Component::kEveryPhase);
  EXPECT_EQ(DerivedWithoutDeclaration().CalledPhases(), Component::kEveryPhase);

  SceneObject* o = scene().CreateObject("o");
  o->AddComponent<DataOnly>();
  AddRecorder("a");
  o->AddComponent<UpdateOnly>();
  o->AttachComponent(std::make_unique<DerivedWithoutDeclaration>());
  AddRecorder("b");
  Engine::Get().SetFixedStepMode(true);
  // Uses up the Start calls, so that the next frame logs only what repeats. There the order within
  // each phase is the order of waking, a, u, d, b, even though u and d sit on the same object. The
  // derived component has no Update of its own, so it leaves no entry in that phase.
  Engine::Get().Frame(0);
  Calls().clear();
  Engine::Get().Frame(0);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"a.FixedUpdate", "d.FixedUpdate", "b.FixedUpdate", "a.AfterFixedStep",
                                      "d.AfterFixedStep", "b.AfterFixedStep", "a.Update", "u.Update",
                                      "b.Update", "a.LateUpdate", "d.LateUpdate", "b.LateUpdate"}));
  // A destroyed component leaves every list it was in.
  scene().Destroy(o);
  // The objects leave at the end of this frame, so the log is cleared after it and the next frame
  // is the first one without them.
  Engine::Get().Frame(0);
  Calls().clear();
  Engine::Get().Frame(0);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.FixedUpdate", "b.FixedUpdate", "a.AfterFixedStep",
                                               "b.AfterFixedStep", "a.Update", "b.Update", "a.LateUpdate",
                                               "b.LateUpdate"}));
}

// Every fixed step of a frame closes with AfterFixedStep, however many steps the frame runs.
TEST_F(SceneTest, AfterFixedStepClosesEveryStepOfAFrame) {
  AddRecorder("a");
  Engine::Get().SetFixedStepMode(false);
  Engine::Get().Frame(0.001f);  // starts, runs no step
  Calls().clear();
  // Three steps of 0.02 s, on top of the 0.001 s already passed, come to 0.061 s. That gives three
  // whole steps, and the small surplus keeps rounding from losing the third.
  Engine::Get().Frame(3 * Time::FixedDeltaTime());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.FixedUpdate", "a.AfterFixedStep", "a.FixedUpdate",
                                               "a.AfterFixedStep", "a.FixedUpdate", "a.AfterFixedStep",
                                               "a.Update", "a.LateUpdate"}));
  Calls().clear();
  // Too little time has gathered for another step, so Update and LateUpdate run alone.
  Engine::Get().Frame(0.001f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// A run of frames of 0.02 s each, and the fixed steps it should give at this time scale.
struct StepCase {
  float timeScale;
  int frames;
  int expectedSteps;
};

class FixedStepsPerFrame : public SceneTest, public ::testing::WithParamInterface<StepCase> {};

// Fixed steps follow scaled time, and time short of a step is carried over. At scale 0.5 a frame
// adds 0.01 s, so every second frame steps: 10 frames, 5 steps. At scale 2 a frame adds 0.04 s and
// runs two steps: 5 frames, 10 steps. Update runs once per frame in each case, even at scale 0.
TEST_P(FixedStepsPerFrame, FollowGameTime) {
  const StepCase c = GetParam();
  Recorder* r = AddRecorder("r");
  Time::SetTimeScale(c.timeScale);
  for (int i = 0; i < c.frames; ++i) Engine::Get().Frame(0.02f);
  EXPECT_EQ(r->fixedSteps, c.expectedSteps);
  EXPECT_EQ(r->updates, c.frames);
  EXPECT_NEAR(Time::GameTime(), 0.02 * c.frames * c.timeScale, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedStepsPerFrame,
                         ::testing::Values(StepCase{1.0f, 10, 10}, StepCase{0.5f, 10, 5},
                                           StepCase{0.0f, 10, 0}, StepCase{2.0f, 5, 10}));

TEST_F(SceneTest, LongFrameIsCappedSoAStallDoesNotRunHundredsOfSteps) {
  Recorder* r = AddRecorder("r");
  Engine::Get().Frame(10.0f);
  // 0.25 / 0.02 is 12.5, so 12 whole steps fit. Uncapped, 10 s would be 500.
  EXPECT_EQ(r->fixedSteps, 12) << "0.25 s of game time at most, in 0.02 s steps";
}

// Handles to the object and to its component both hold until the end of the frame and then read as
// none together. The last frame shows that the scene keeps no call list entry for the dead
// component.
TEST_F(SceneTest, HandleReadsAsNoneOnceDestroyedAndComponentsGetNoMoreCalls) {
  Recorder* r = AddRecorder("r");
  Handle<SceneObject> object(&r->Object());
  Handle<Recorder> component(r);
  Engine::Get().Frame(0.02f);
  scene().Destroy(object.Get());
  EXPECT_TRUE(object) << "still there until the end of the frame";
  Engine::Get().Frame(0.02f);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_EQ(component.Get(), nullptr);
  Calls().clear();
  Engine::Get().Frame(0.02f);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SceneTest, DestroyingDuringIterationIsSafe) {
  // Every object destroys the next one from its Update; all of them still finish the frame.
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 5; ++i) objects.push_back(scene().CreateObject("o" + std::to_string(i)));
  for (int i = 0; i < 5; ++i) {
    auto* d = objects[i]->AddComponent<Destroyer>();
    // The remainder closes the ring: o4 targets o0. So each object is both destroyer and target,
    // whichever way the scene walks them.
    d->target = ObjectRef<SceneObject>(objects[(i + 1) % 5]);
    objects[i]->AddComponent<Recorder>()->label = "o" + std::to_string(i);
  }
  Engine::Get().Frame(0.02f);
  // All five are gone after one frame. Had a request taken effect at once, a destroyed object
  // would not have run its own Update and the ring would have been broken.
  EXPECT_TRUE(scene().Roots().empty());
}

TEST_F(SceneTest, DestroyingAtOnceWhileTheSceneWalksItsComponentsSaysToUseDestroy) {
  SceneObject* target = scene().CreateObject("target");
  auto* d = scene().CreateObject("destroyer")->AddComponent<ImmediateDestroyer>();
  d->target = target;
  // The update runs while the scene walks its component list, where removing an object at once
  // would change the list under the walk. The scene refuses with a logic_error that names the
  // object and the call to use.
  Engine::Get().Frame(0.02f);
  EXPECT_NE(d->error.find("DestroyImmediate of 'target'"), std::string::npos) << d->error;
  EXPECT_NE(d->error.find("use Destroy instead"), std::string::npos) << d->error;
  EXPECT_EQ(scene().Roots().size(), 2u) << "nothing was destroyed";
  // Run no frame after this: the destroyer still holds the plain pointer to the object that is now
  // gone.
  scene().DestroyImmediate(target);  // outside the walk it goes at once
  EXPECT_EQ(scene().Roots().size(), 1u);
}

TEST_F(SceneTest, AHandleFromAnIdChecksTheKindOfWhatItNames) {
  Recorder* r = AddRecorder("r");
  const ObjectId objectId = r->Object().RegistryId();
  const ObjectId componentId = r->RegistryId();
  EXPECT_EQ(Handle<SceneObject>::FromId(objectId).Get(), &r->Object());
  EXPECT_EQ(Handle<Recorder>::FromId(componentId).Get(), r);
  // A handle to the base type accepts the id of a derived component. The reverse mix-ups below,
  // object for component or one component type for another, throw instead of giving a handle of
  // the wrong type.
  EXPECT_EQ(Handle<Component>::FromId(componentId).Get(), r);
  EXPECT_THROW(Handle<Recorder>::FromId(objectId), std::invalid_argument);
  EXPECT_THROW(Handle<SceneObject>::FromId(componentId), std::invalid_argument);
  EXPECT_THROW(Handle<Destroyer>::FromId(componentId), std::invalid_argument);
  EXPECT_FALSE(Handle<Recorder>::FromId(ObjectId{}));  // none stays none
}

TEST_F(SceneTest, DelayedDestructionWaitsForGameTime) {
  Recorder* r = AddRecorder("r");
  Handle<SceneObject> h(&r->Object());
  scene().Destroy(&r->Object(), 0.1f);
  // Four frames reach 0.08 s, short of the 0.1 s delay; two more reach 0.12 s.
  for (int i = 0; i < 4; ++i) Engine::Get().Frame(0.02f);
  EXPECT_TRUE(h);
  for (int i = 0; i < 2; ++i) Engine::Get().Frame(0.02f);
  EXPECT_FALSE(h);
}

TEST_F(SceneTest, InactiveObjectWaitsToWakeAndDeactivationDisablesChildren) {
  SceneObject* parent = scene().CreateObject("p");
  parent->SetActive(false);
  // The child is active itself but lies under an inactive parent, so it does not wake yet. Waking
  // comes with the parent's activation, and later deactivating the parent disables the child
  // without destroying it.
  Recorder* child = AddRecorder("c", &parent->GetTransform());
  EXPECT_TRUE(Calls().empty()) << "no Awake on an inactive object";
  parent->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  Engine::Get().Frame(0.02f);
  Calls().clear();
  parent->SetActive(false);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"c.OnDisable"}));
  Engine::Get().Frame(0.02f);
  // Only the one frame between activation and deactivation counts.
  EXPECT_EQ(child->updates, 1);
}

TEST_F(SceneTest, DisabledComponentGetsNoFrameCallsAndStartsWhenEnabled) {
  Recorder* r = AddRecorder("r");
  // The component woke when it was added, but Start has not run yet. It is held back while the
  // component is disabled and then runs just once, in the first frame after enabling.
  r->SetEnabled(false);
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(r->updates, 0);
  r->SetEnabled(true);
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "r.Start"), 1);
}

class Spawner : public Component {
 public:
  SW_COMPONENT(Spawner)
  Recorder* spawned = nullptr;
  // Adds a component to its own object in the middle of the update walk, and only once, as the
  // pointer is set from then on.
  void Update() override {
    if (!spawned) spawned = Object().AddComponent<Recorder>();
  }
};

TEST_F(SceneTest, ComponentAddedDuringAFrameStartsNextFrame) {
  auto* s = scene().CreateObject("s")->AddComponent<Spawner>();
  Engine::Get().Frame(0.02f);
  ASSERT_NE(s->spawned, nullptr);
  // The newcomer is not updated in the frame that added it, so a walk in progress does not reach
  // components added during it.
  EXPECT_EQ(s->spawned->updates, 0);
  Engine::Get().Frame(0.02f);
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST_F(SceneTest, TransformsComposeAndReparentKeepsWorldOrLocal) {
  SceneObject* a = scene().CreateObject("a");
  SceneObject* b = scene().CreateObject("b");
  a->GetTransform().SetLocalPosition({1, 2, 0});
  a->GetTransform().SetLocalRotation(QuatFromZ(90));
  a->GetTransform().SetLocalScale({2, 2, 2});
  b->GetTransform().SetPosition({3, 3, 0});

  // True keeps the world placement, so the local one has to be worked out again from the parent's
  // position, rotation and scale.
  b->GetTransform().SetParent(&a->GetTransform(), true);
  const Vec3 p = b->GetTransform().Position();
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, 3, 1e-5);
  // (3,3) seen from a: rotate (2,1) by -90 degrees and halve: (0.5, -1).
  EXPECT_NEAR(b->GetTransform().LocalPosition().x, 0.5f, 1e-5);
  EXPECT_NEAR(b->GetTransform().LocalPosition().y, -1.0f, 1e-5);
  // Going to world space and back must return the same point, which checks that the inverse undoes
  // scale, rotation and position in the right order.
  const Vec3 back = a->GetTransform().InverseTransformPoint(a->GetTransform().TransformPoint({0.25f, -4, 0}));
  EXPECT_NEAR(back.x, 0.25f, 1e-5);
  EXPECT_NEAR(back.y, -4.0f, 1e-5);
  // A direction ignores scale and keeps length 1, while a vector takes on the parent's scale of 2.
  EXPECT_NEAR(glm::length(a->GetTransform().TransformDirection({1, 0, 0})), 1.0f, 1e-5);
  EXPECT_NEAR(glm::length(a->GetTransform().TransformVector({1, 0, 0})), 2.0f, 1e-5);

  // False keeps the local numbers instead: local x stays 0.5, and with no parent that is now the
  // world x, where it was 3 before.
  b->GetTransform().SetParent(nullptr, false);
  EXPECT_NEAR(b->GetTransform().Position().x, 0.5f, 1e-5) << "local placement kept";
  // A transform cannot become its own parent, as that would make a loop in the tree.
  EXPECT_THROW(a->GetTransform().SetParent(&a->GetTransform()), std::logic_error);
}

// LocalVersion changes when a transform's own placement is set, BelowVersion when something under
// it changes. The checks only compare for equal or different, so they do not depend on how the
// numbers are chosen.
TEST_F(SceneTest, LocalVersionsMoveWithEveryPlacementAndBelowVersionsWithEveryChangeUnder) {
  SceneObject* root = scene().CreateObject("root");
  SceneObject* mid = scene().CreateObject("mid", &root->GetTransform());
  SceneObject* leaf = scene().CreateObject("leaf", &mid->GetTransform());
  SceneObject* other = scene().CreateObject("other");
  const auto versions = [](SceneObject* o) {
    return std::pair(o->GetTransform().LocalVersion(), o->GetTransform().BelowVersion());
  };
  const auto r0 = versions(root), m0 = versions(mid), l0 = versions(leaf), o0 = versions(other);
  EXPECT_NE(l0.first, m0.first) << "no two transforms share a version";

  // Setting the value it already has still counts as a change: versions record that a placement
  // was set, not that it differs. The change is passed up through mid to root but not across to
  // the other tree.
  leaf->GetTransform().SetLocalPosition(leaf->GetTransform().LocalPosition());  // the same value
  EXPECT_NE(versions(leaf).first, l0.first);
  EXPECT_EQ(versions(leaf).second, l0.second) << "its own change is not below it";
  EXPECT_NE(versions(mid).second, m0.second);
  EXPECT_NE(versions(root).second, r0.second);
  EXPECT_EQ(versions(other), o0);

  // The root's own move changes nothing below it.
  const auto r1 = versions(root), m1 = versions(mid);
  root->GetTransform().SetPositionAndRotation({5, 1, 0}, QuatFromZ(30));
  EXPECT_NE(versions(root).first, r1.first);
  EXPECT_EQ(versions(root).second, r1.second);
  EXPECT_EQ(versions(mid), m1);

  // Moving the leaf to another tree changes what lies below both its old and its new parents.
  const auto r2 = versions(root), o2 = versions(other);
  leaf->GetTransform().SetParent(&other->GetTransform());
  EXPECT_NE(versions(root).second, r2.second);
  EXPECT_NE(versions(other).second, o2.second);
}

// Position keeps what it worked out, while PositionWithoutCaching must give the same answer
// without doing so. In each turn the uncached read comes first, so it meets stale or empty caches;
// after Position has filled them, it is read again. Turns 0 and 1 end by changing a different link
// of the chain, and turn 2 checks the last change.
TEST_F(SceneTest, WorldPlacementFollowsEveryChangeAndReadsTheSameWithoutCaching) {
  SceneObject* a = scene().CreateObject("a");
  SceneObject* b = scene().CreateObject("b", &a->GetTransform());
  SceneObject* c = scene().CreateObject("c", &b->GetTransform());
  a->GetTransform().SetLocalPosition({1, 2, 0});
  b->GetTransform().SetLocalRotation(QuatFromZ(37));
  b->GetTransform().SetLocalScale({1.5f, 0.5f, 1});
  c->GetTransform().SetLocalPosition({0.3f, -0.7f, 0.1f});
  // Compares exactly, without a tolerance, so both ways of reading must do the same arithmetic and
  // not merely come close.
  const auto same = [](Vec3 x, Vec3 y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
  for (int turn = 0; turn < 3; ++turn) {
    const Vec3 uncached = c->GetTransform().PositionWithoutCaching();
    EXPECT_TRUE(same(uncached, c->GetTransform().Position())) << "turn " << turn;
    EXPECT_TRUE(same(uncached, c->GetTransform().PositionWithoutCaching())) << "cached this time";
    // Each change of any link reaches the world placement, cached local matrices included.
    if (turn == 0) b->GetTransform().SetLocalRotation(QuatFromZ(-12));
    if (turn == 1) a->GetTransform().SetLocalPosition({-4, 0.5f, 0});
  }
  // The [3] applies to the last matrix alone: it picks c's translation column, which a and b then
  // carry into world space.
  const Vec3 expected = Vec3(a->GetTransform().LocalMatrix() * b->GetTransform().LocalMatrix() *
                             c->GetTransform().LocalMatrix()[3]);
  EXPECT_NEAR(c->GetTransform().Position().x, expected.x, 1e-5);
  EXPECT_NEAR(c->GetTransform().Position().y, expected.y, 1e-5);
}

TEST_F(SceneTest, ChildrenBySiblingIndex) {
  SceneObject* p = scene().CreateObject("p");
  for (const char* n : {"c0", "c1", "c2"}) scene().CreateObject(n, &p->GetTransform());
  Transform& t = p->GetTransform();
  // The order becomes c1, c2, c0, so the others move up by one and c0 takes index 2.
  t.GetChild(0)->SetAsLastSibling();
  EXPECT_EQ(t.GetChild(0)->Object().Name(), "c1");
  EXPECT_EQ(t.GetChild(2)->Object().Name(), "c0");
  EXPECT_EQ(t.GetChild(2)->SiblingIndex(), 2u);
  EXPECT_THROW(t.GetChild(3), std::out_of_range);
  EXPECT_EQ(&t.Find("c2")->Object(), &t.GetChild(1)->Object());
}

TEST_F(SceneTest, FindByNameTagAndType) {
  SceneObject* a = scene().CreateObject("Alpha");
  SceneObject* b = scene().CreateObject("Beta", &a->GetTransform());
  b->SetTag("Player");
  b->AddComponent<Recorder>();
  SceneObject* hidden = scene().CreateObject("Hidden");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  // A bare name is found at any depth, not just among the roots, and a path with slashes finds the
  // same object.
  EXPECT_EQ(scene().Find("Beta"), b);
  EXPECT_EQ(scene().Find("Alpha/Beta"), b);
  EXPECT_EQ(scene().FindWithTag("Player"), b);
  // Inactive objects are left out unless true is passed, and Find below skips them as well.
  EXPECT_EQ(scene().FindComponents<Recorder>().size(), 1u);
  EXPECT_EQ(scene().FindComponents<Recorder>(true).size(), 2u);
  EXPECT_EQ(scene().Find("Hidden"), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), b->GetComponent<Recorder>());
  // The search upwards starts at the object itself: b has the recorder and its parent has none.
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), b->GetComponent<Recorder>());
}

TEST_F(SceneTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
  SceneObject* root = scene().CreateObject("Root");
  SceneObject* child = scene().CreateObject("Child", &root->GetTransform());
  SceneObject* outside = scene().CreateObject("Outside");
  child->GetTransform().SetLocalPosition({1, 0, 0});
  root->AddComponent<Recorder>()->label = "copied";
  auto* inner = root->AddComponent<Destroyer>();
  // This reference points inside the tree being copied, the one on the child points outside it.
  // The first must move to the copy; the second must stay as it is.
  inner->target = ObjectRef<SceneObject>(child);
  auto* outer = child->AddComponent<Destroyer>();
  outer->target = ObjectRef<SceneObject>(outside);
  // Switching these off gives the copy a state other than the default to carry over, which is
  // checked below.
  inner->SetEnabled(false);
  outer->SetEnabled(false);

  SceneObject* copy = scene().Instantiate(*root);
  EXPECT_EQ(copy->Name(), "Root(Clone)");
  EXPECT_EQ(copy->GetComponent<Recorder>()->label, "copied");
  ASSERT_EQ(copy->GetTransform().ChildCount(), 1u);
  SceneObject* copiedChild = &copy->GetTransform().GetChild(0)->Object();
  EXPECT_EQ(copy->GetComponent<Destroyer>()->target.Get(), copiedChild)
      << "inside reference follows the copy";
  EXPECT_EQ(copiedChild->GetComponent<Destroyer>()->target.Get(), outside) << "outside reference kept";
  EXPECT_FALSE(copy->GetComponent<Destroyer>()->Enabled());
  EXPECT_FLOAT_EQ(copiedChild->GetTransform().LocalPosition().x, 1.0f);
}

// Replacing the scene destroys its objects properly: their components get OnDestroy, and handles
// held from outside read as none afterwards.
TEST_F(SceneTest, ServicesDieWithTheirScene) {
  Recorder* r = AddRecorder("r");
  Handle<Recorder> h(r);
  Engine::Get().ResetScene("Next");
  EXPECT_FALSE(h);
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "r.OnDestroy"), Calls().end());
}

}  // namespace
}  // namespace sw
