// Tints of the active plane's parts: by kind, by damage, and the lists that follow the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plane/LiftPart.h"
#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "shared/EventAggregator.h"
#include "workshop/HighlightColors.h"
#include "workshop/PartHighlighter.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {
// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the namespace of
// Color and not in the unnamed one below. Failed comparisons then show the four components.
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace sw

namespace sw {
namespace {

// Deliberately not white, which is what a fresh MeshRenderer carries. A removal that reset the
// tint to white instead of restoring the renderer's own would therefore fail the comparisons.
const Color kUntinted{0.9f, 0.85f, 0.8f, 1};  // a renderer's own tint before any highlight
const Color kBlue{0, 0, 1, 1};

// Powers of two, so that one part can have several kinds: kLift | kThrust is 6 and passes both the
// kLift and the kThrust test in Part().
enum Kind { kStructural = 1, kLift = 2, kThrust = 4, kRudder = 8 };

// Each test starts from a reset engine and builds small planes from Part() objects. Creating a
// part announces nothing, so the highlighter learns of it through MakeActive() or through an event
// that the test sends itself.
class HighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Time::Reset();
    PlaneTreeHighlighter::Instance();  // placed in the scene before any plane, as in the workshop
  }
  void TearDown() override { Engine::Get().Reset(); }

  Scene& scene() { return Engine::Get().ActiveScene(); }
  // Advances the engine by one sixtieth of a second. Tests that destroy an object call this before
  // they check the result, because the destruction is carried out with the frame.
  void Frame() { Engine::Get().Frame(1.0f / 60); }

  // A part object as the templates make them: the kind components, a highlighter on the top object
  // and the visible mesh below it.
  SceneObject* Part(const std::string& name, int kinds, SceneObject* parent = nullptr,
                    float durability = 100) {
    // A null parent makes the part a root. Otherwise it hangs directly on the parent part's top
    // object, beside that part's MeshScaler.
    SceneObject* o = scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    o->AddComponent<PlanePart>()->data.Durability = durability;
    if (kinds & kStructural) o->AddComponent<StructuralPart>();
    if (kinds & kLift) o->AddComponent<LiftPart>();
    if (kinds & kThrust) o->AddComponent<ThrustPart>();
    if (kinds & kRudder) o->AddComponent<RudderPart>();
    // The renderer sits two levels down, under MeshScaler, so a highlighter has to search the
    // children for it. This branch is made before a caller can attach child parts, which makes a
    // part's own mesh the first renderer found below it.
    SceneObject* mesh =
        scene().CreateObject("Mesh", &scene().CreateObject("MeshScaler", &o->GetTransform())->GetTransform());
    mesh->AddComponent<MeshRenderer>()->tint = kUntinted;
    o->AddComponent<PartHighlighter>();
    return o;
  }
  // Takes the first renderer below the part. For a body with a wing attached that is the body's
  // own mesh, because Part() created it before the wing.
  static Color TintOf(SceneObject* part) { return part->GetComponentInChildren<MeshRenderer>(true)->tint; }
  // Sends the event that makes the highlighter rebuild its lists from `root`. Parts attached later
  // are not covered and need a PartAddedEvent; a null root stands for having no plane.
  void MakeActive(SceneObject* root) {
    EventAggregator::Instance().ActivePlaneChangedEvent.Invoke(root, nullptr, true);
  }

  PlaneTreeHighlighter& Highlighter() { return PlaneTreeHighlighter::Instance(); }
};

// The expected colour comes from durability × 0.01. Above 0.8 the red is fixed at 0.8, otherwise
// it is 1, and the green is the product itself: 81 gives (0.8, 0.81, 0) and 50 gives (1, 0.5, 0).
TEST_F(HighlightTest, DamageTintsFollowDurabilityInSinglePrecision) {
  struct Case {
    float durability;
    Color expected;
  };
  const Case cases[] = {
      {100, kUntinted},                                  // intact: no tint at all
      {81, Color(0.8f, 0.81f, 0, 1)},                    // above 80 %: yellow-green
      {80, Color(1, std::nextafter(0.8f, 0.0f), 0, 1)},  // 80 × 0.01 lies just below 0.8 in floats
      {50, Color(1, 0.5f, 0, 1)},
      {0, Color(1, 0, 0, 1)},  // pure red
  };
  // Every round builds another plane and makes it the active one, so the part of the round before
  // no longer belongs to the tinted plane.
  for (const Case& c : cases) {
    SceneObject* part = Part("Body", kStructural, nullptr, c.durability);
    MakeActive(part);
    Highlighter().HighlightDamagedPart(*part->GetComponent<PlanePart>());
    EXPECT_EQ(TintOf(part), c.expected) << "durability " << c.durability;
    // An intact part must not even switch the highlighting state on; the flag is expected to be
    // true just for the damaged cases.
    EXPECT_EQ(Highlighter().isHighlighting, c.durability != 100) << "durability " << c.durability;
    Highlighter().RemoveHighlighting();
    EXPECT_EQ(TintOf(part), kUntinted);
  }
}

TEST_F(HighlightTest, DamagedPartsOfTheWholePlaneShowTheirDamage) {
  SceneObject* body = Part("Body", kStructural, nullptr, 100);
  SceneObject* wing = Part("Wing", kLift, body, 50);
  // 90 lies in the upper band, so the engine gets red 0.8 and green 0.9, while the wing at 50
  // falls into the lower one. Each part shows its own damage and not that of its parent.
  SceneObject* engine = Part("Engine", kThrust, body, 90);
  MakeActive(body);
  Highlighter().HighlightDamagedParts();
  EXPECT_EQ(TintOf(body), kUntinted);
  EXPECT_EQ(TintOf(wing), Color(1, 0.5f, 0, 1));
  EXPECT_EQ(TintOf(engine), Color(0.8f, 0.9f, 0, 1));
}

TEST_F(HighlightTest, AKindIsTintedAloneAndTintsAreRemovedOnce) {
  SceneObject* body = Part("Body", kStructural);
  SceneObject* wing = Part("Wing", kLift, body);
  SceneObject* rudder = Part("Rudder", kRudder, wing);
  SceneObject* engine = Part("Engine", kThrust, body);
  MakeActive(body);

  Highlighter().HighlightPartType(PartType::Lift, HighlightColors::AllowedArea);
  EXPECT_EQ(TintOf(wing), HighlightColors::AllowedArea);
  // The rudder hangs on the wing and still keeps its own tint: highlighting goes by kind, not by
  // the hierarchy below a tinted part.
  for (SceneObject* other : {body, rudder, engine}) EXPECT_EQ(TintOf(other), kUntinted) << other->Name();

  // The lift tint has not been removed yet when the thrust tint is requested. One removal
  // afterwards must leave neither behind.
  Highlighter().HighlightPartType(PartType::Thrust, HighlightColors::Forbidden);
  Highlighter().RemoveHighlighting();
  for (SceneObject* part : {body, wing, rudder, engine}) EXPECT_EQ(TintOf(part), kUntinted) << part->Name();

  // A tint its owner put on directly (a ghost's own green) is not the highlighter's to remove.
  wing->GetComponent<PartHighlighter>()->Highlight(HighlightColors::GhostPlaceable);
  Highlighter().RemoveHighlighting();
  EXPECT_EQ(TintOf(wing), HighlightColors::GhostPlaceable);
}

TEST_F(HighlightTest, KindListsFollowTheKindComponentsOfEachPart) {
  SceneObject* body = Part("Body", kStructural);
  Part("Wing", kLift, body);
  Part("WingWithEngine", kLift | kThrust, body);  // lands in two lists
  Part("Rudder", kRudder, body);
  MakeActive(body);
  PlaneTreeHighlighter& h = Highlighter();
  EXPECT_EQ(h.GetHighlightableList(PartType::Structural).size(), 1u);
  EXPECT_EQ(h.GetHighlightableList(PartType::Lift).size(), 2u);
  EXPECT_EQ(h.GetHighlightableList(PartType::Thrust).size(), 1u);
  EXPECT_EQ(h.GetHighlightableList(PartType::Rudder).size(), 1u);
  // A value that is no part kind yields an empty list instead of failing.
  EXPECT_TRUE(h.GetHighlightableList(static_cast<PartType>(7)).empty());

  // An object without a highlighter, or that is no part, is not listed.
  SceneObject* bare = scene().CreateObject("Bare", &body->GetTransform());
  bare->AddComponent<PlanePart>();
  bare->AddComponent<LiftPart>();
  // The bare object is a lift part but has no PartHighlighter, so announcing it leaves the lift
  // list at the two wings from above.
  EventAggregator::Instance().PartAddedEvent.Invoke(bare);
  EXPECT_EQ(h.GetHighlightableList(PartType::Lift).size(), 2u);
}

TEST_F(HighlightTest, OnlyTheNewActivePlaneIsTinted) {
  SceneObject* oldBody = Part("OldBody", kStructural);
  MakeActive(oldBody);
  SceneObject* newBody = Part("NewBody", kStructural);
  SceneObject* newWing = Part("NewWing", kLift, newBody);
  MakeActive(newBody);

  // Both planes are still in the scene and both have a structural body, so only the switch of the
  // active plane can keep the old one untinted.
  Highlighter().HighlightPartType(PartType::Structural, kBlue);
  EXPECT_EQ(TintOf(oldBody), kUntinted);
  EXPECT_EQ(TintOf(newBody), kBlue);
  EXPECT_EQ(TintOf(newWing), kUntinted);

  MakeActive(nullptr);  // the plane was deleted
  for (PartType kind : {PartType::Lift, PartType::Thrust, PartType::Structural, PartType::Rudder})
    EXPECT_TRUE(Highlighter().GetHighlightableList(kind).empty());
}

TEST_F(HighlightTest, AddedPartsJoinOnceAndSoldPartsLeaveWithWhatHangsOnThem) {
  SceneObject* body = Part("Body", kStructural);
  MakeActive(body);
  EventAggregator& bus = EventAggregator::Instance();
  // Built after MakeActive(), so these two parts can enter the lists only through the events
  // below.
  SceneObject* fuselage = Part("Fuselage", kStructural, body);
  SceneObject* wing = Part("Wing", kLift, fuselage);
  bus.PartAddedEvent.Invoke(fuselage);
  bus.PartAddedEvent.Invoke(wing);
  bus.PartAddedEvent.Invoke(wing);  // announced twice (premade planes announce every part)
  EXPECT_EQ(Highlighter().highlightableStructuralParts.size(), 2u);
  EXPECT_EQ(Highlighter().highlightableLiftParts.size(), 1u);

  // Selling a structural part with a wing attached takes both away.
  bus.PartSoldEvent.Invoke(fuselage);
  // Only the body is left. The wing was never announced as sold itself; it leaves the lift list
  // because it is a descendant of the fuselage.
  EXPECT_EQ(Highlighter().highlightableStructuralParts.size(), 1u);
  EXPECT_TRUE(Highlighter().highlightableLiftParts.empty());
  // The sale event does not destroy the objects here, so their tints can still be read to show
  // that the highlighter no longer reaches them.
  Highlighter().HighlightPartType(PartType::Lift, kBlue);
  Highlighter().HighlightPartType(PartType::Structural, kBlue);
  EXPECT_EQ(TintOf(wing), kUntinted);
  EXPECT_EQ(TintOf(fuselage), kUntinted);
  EXPECT_EQ(TintOf(body), kBlue);
}

TEST_F(HighlightTest, NoTintReachesADestroyedPart) {
  SceneObject* body = Part("Body", kStructural);
  SceneObject* wing = Part("Wing", kLift, body);
  SceneObject* rudder = Part("Rudder", kRudder, wing);
  SceneObject* engine = Part("Engine", kThrust, body);
  MakeActive(body);

  // The wing breaks off and flies away with its rudder.
  wing->GetComponent<PlanePart>()->DestroyedEvent.Invoke();
  EXPECT_TRUE(Highlighter().highlightableLiftParts.empty());
  EXPECT_TRUE(Highlighter().highlightableRudderParts.empty());
  Highlighter().HighlightPartType(PartType::Rudder, kBlue);
  EXPECT_EQ(TintOf(rudder), kUntinted);

  // The engine's object goes: its entry goes too (the sanitizer sees any touch of it).
  scene().Destroy(engine);
  Frame();
  Highlighter().HighlightPartType(PartType::Thrust, kBlue);
  Highlighter().RemoveHighlighting();
  EXPECT_TRUE(Highlighter().highlightableThrustParts.empty());
}

TEST_F(HighlightTest, AHighlighterMadeLateStartsFromTheActivePlane) {
  // Removes the highlighter that SetUp() placed, so that the next call to Highlighter() has to
  // make another.
  scene().Destroy(&Highlighter().Object());
  Frame();
  SceneObject* body = Part("Body", kStructural);
  // A copy of the installed links, put back at the end, because the replacement function captures
  // a body that goes away with this test's scene.
  const PlaneLinks installed = PlaneLinks::Get();
  PlaneLinks::Get().activePlaneRoot = [body] { return body; };  // the plane became active earlier
  // Existing() looks without creating, unlike Instance(). The check shows that the highlighter
  // really is made by the next line, with no plane event sent to it.
  ASSERT_EQ(PlaneTreeHighlighter::Existing(), nullptr);
  Highlighter().HighlightPartType(PartType::Structural, kBlue);
  EXPECT_EQ(TintOf(body), kBlue);
  PlaneLinks::Get() = installed;
}

TEST_F(HighlightTest, TheHighlighterTintsOnlyTheFirstRendererAndLeavesItsMaterial) {
  SceneObject* part = Part("Body", kStructural);
  // Added after the part's own mesh, so it comes second in the search. It keeps the default white,
  // which shows that it was never tinted.
  auto* second = scene().CreateObject("Decal", &part->GetTransform())->AddComponent<MeshRenderer>();
  MeshRenderer* first = part->GetComponentInChildren<MeshRenderer>(true);
  first->GetMaterial().color = Color(0.2f, 0.3f, 0.4f, 1);
  auto* highlighter = part->GetComponent<PartHighlighter>();
  highlighter->Highlight(kBlue);
  EXPECT_EQ(first->tint, kBlue);
  // Highlighting goes through the renderer's tint alone; the material's colour has to stay as it
  // was set above.
  EXPECT_EQ(first->GetMaterial().color, Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(second->tint, Color(1, 1, 1, 1));
  highlighter->RemoveHighlighting();
  EXPECT_EQ(first->tint, kUntinted);
}

TEST_F(HighlightTest, ListenersGoWithTheHighlighter) {
  EventAggregator& bus = EventAggregator::Instance();
  // One listener each, all from the highlighter made in SetUp(). The count also shows that none
  // are left over from earlier tests.
  EXPECT_EQ(bus.PartAddedEvent.ListenerCount(), 1u);
  EXPECT_EQ(bus.PartSoldEvent.ListenerCount(), 1u);
  EXPECT_EQ(bus.ActivePlaneChangedEvent.ListenerCount(), 1u);
  SceneObject* body = Part("Body", kStructural);
  MakeActive(body);
  scene().Destroy(&Highlighter().Object());
  Frame();
  EXPECT_EQ(bus.PartAddedEvent.ListenerCount(), 0u);
  EXPECT_EQ(bus.PartSoldEvent.ListenerCount(), 0u);
  EXPECT_EQ(bus.ActivePlaneChangedEvent.ListenerCount(), 0u);
  // The body outlives the highlighter, so the listener on its DestroyedEvent must be taken off
  // explicitly and cannot just vanish with the part.
  EXPECT_EQ(body->GetComponent<PlanePart>()->DestroyedEvent.ListenerCount(), 0u);
}

}  // namespace
}  // namespace sw
