// The placement rules of the shipped part templates: what a ghost may overlap, what it must touch,
// which part it hangs from, and how it colours itself and the plane.
#include <gtest/gtest.h>

#include "WorkshopTestSupport.h"
#include "plane/LiftPart.h"
#include "platform/physics/Collider.h"
#include "workshop/HighlightColors.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/PartCreationControl.h"
#include "workshop/PartHighlighter.h"
#include "workshop/PlacementRefusalLine.h"
#include "workshop/RudderCreationControl.h"

namespace sw::test {
namespace {

// PaperBody's box: x −0.65 … 0.65, y −0.13 … 0.065, z ±0.04. PaperWing's: 0.55 × 0.04 × 2.4 about
// its pivot, its rudder attachment point 0.275 behind it. PaperFlap: hinge at its origin, the flap
// 0.14 long behind it, 1.0 across.
constexpr float kBodyTop = 0.065f;
constexpr float kOnTop = kBodyTop + 0.02f;  // a PaperWing resting on the body

class CreationRulesTest : public WorkshopFixture {
 protected:
  IPartCreationControl& Control(SceneObject* ghost) { return *ghost->GetComponent<IPartCreationControl>(); }
  // The controls' verdict after they have looked where the ghost stands.
  bool Allowed(SceneObject* ghost) {
    RunFrames(1);
    return Control(ghost).InstantiationAllowed();
  }
  SceneObject* Parent(SceneObject* ghost) { return Control(ghost).AllowedOverlappingParent(); }
};

struct WingCase {
  const char* name;
  Vec3 at;
  bool allowed;
};

TEST_F(CreationRulesTest, AWingRestsOnTheBodyButNeverInsideItOrInTheAir) {
  const WingCase cases[] = {
      {"on top of the body", {0, kOnTop, 0}, true},
      {"under the body", {0.1f, -0.13f - 0.02f, 0}, true},
      {"buried in the body", {0, -0.03f, 0}, false},
      {"its middle just inside the body's top", {0, kBodyTop - 0.004f, 0}, false},
      {"in mid-air above the body", {0, 1, 0}, false},
      {"beside the body's nose, out of reach", {1.2f, 0, 0}, false},
  };
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  for (const WingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* wing = NewWing(placer, c.at);
    EXPECT_EQ(Allowed(wing), c.allowed);
    if (c.allowed) {
      EXPECT_EQ(Parent(wing), body);
    }
  }
}

TEST_F(CreationRulesTest, AWingNeverOverlapsAnotherWing) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  NewWing(placer, {0, kOnTop, 0});
  Place(placer);
  EXPECT_FALSE(Allowed(NewWing(placer, {0.1f, kOnTop, 0})));
}

TEST_F(CreationRulesTest, TheFloorIsNeverAParentNorEnoughToTouch) {
  // The body at the origin, and a propeller of the plane hanging far to its right, low down.
  SceneObject* root = BuildPlane({{"S_PaperBody"}, {"T_RubberProp", 0, {3, -0.7f}}});
  Scenery({0, -1.5f, 0}, {20, 1, 4}, "Floor");  // its top at y = −1
  PartPlacer& placer = MakePlacer();

  SceneObject* onFloor = NewWing(placer, {-3, -1 + 0.02f, 0});
  EXPECT_FALSE(Allowed(onFloor));
  EXPECT_EQ(Parent(onFloor), nullptr);

  // Touching the floor and the propeller, the propeller is the parent.
  SceneObject* wing = NewWing(placer, {3, -0.97f, 0});
  EXPECT_TRUE(Allowed(wing));
  EXPECT_EQ(Parent(wing), Piece(root, 1));
}

TEST_F(CreationRulesTest, AStructuralPartIsTheParentWhenTheBoxAlsoTouchesAThruster) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  SceneObject* engine = NewThruster(placer, {0.75f, 0, 0});
  Place(placer);
  ASSERT_EQ(engine->GetTransform().Parent(), &body->GetTransform());
  SceneObject* wing = NewWing(placer, {0.4f, 0.12f, 0});
  EXPECT_TRUE(Allowed(wing));
  EXPECT_EQ(Parent(wing), body);
}

TEST_F(CreationRulesTest, ARudderOnlyHangsFromAWingsTrailingEdge) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  SceneObject* wing = NewWing(placer, {0, kOnTop, 0});
  Place(placer);

  SceneObject* midAir = NewRudder(placer, {0, 1.5f, 0});
  EXPECT_FALSE(Allowed(midAir));
  EXPECT_EQ(Parent(midAir), nullptr);
  EXPECT_EQ(midAir->GetTransform().Position(), Vec3(0, 1.5f, 0)) << "a rudder touching no wing is not moved";

  SceneObject* rudder = NewRudder(placer, {-0.32f, 0.14f, 0});
  EXPECT_TRUE(Allowed(rudder));
  EXPECT_EQ(Parent(rudder), wing);
  const Vec3 attach = FindPartMarker(*wing, PartMarker::RudderAttachPoint)->GetTransform().Position();
  const Vec3 hinge = FindPartMarker(*rudder, PartMarker::RudderPivot)->GetTransform().Position();
  EXPECT_NEAR(glm::length(attach - hinge), 0, 1e-5f) << "snapped onto the trailing edge";
}

TEST_F(CreationRulesTest, ARudderSnapsToTheWingWhoseTrailingEdgeIsNearest) {
  // A biplane built from records: the lower wing on the body, the upper one above it.
  SceneObject* root =
      BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0, kOnTop}}, {"L_PaperWing", 0, {0, 0.25f}}});
  PartPlacer& placer = MakePlacer();
  const struct {
    float hingeY;
    int wing;
  } cases[] = {{0.13f, 1}, {0.2f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hingeY);
    SceneObject* rudder = NewRudder(placer, {-0.3f, c.hingeY, 0});
    RunFrames(1);
    EXPECT_EQ(Parent(rudder), Piece(root, c.wing));
  }
}

TEST_F(CreationRulesTest, ARudderWhoseFlapWouldRunIntoAnotherPartIsRefused) {
  // A second wing right behind the first one's trailing edge lies under the flap.
  const struct {
    const char* name;
    bool secondWing;
    bool allowed;
  } cases[] = {{"clear flap", false, true}, {"a wing under the flap", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PlanePiece> pieces = {{"S_PaperBody"}, {"L_PaperWing", 0, {0, kOnTop}}};
    if (c.secondWing) pieces.push_back({"L_TailPlane", 0, {-0.47f, kOnTop}});
    SceneObject* root = BuildPlane(pieces);
    PartPlacer& placer = MakePlacer();
    SceneObject* rudder = NewRudder(placer, {-0.3f, 0.12f, 0});
    EXPECT_EQ(Allowed(rudder), c.allowed);
    EXPECT_EQ(Parent(rudder), c.allowed ? Piece(root, 1) : nullptr);
    scene().DestroyImmediate(placer.GetCurrentGhost() ? &placer.GetCurrentGhost()->Object() : nullptr);
    ActivePlaneManager::Instance().DeleteActivePlane();
    scene().Destroy(&placer.Object());
    RunFrames(1);
  }
}

TEST_F(CreationRulesTest, SceneryUnderARudderIsNoWing) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  SceneObject* wing = NewWing(placer, {0, kOnTop, 0});
  Place(placer);
  // A childless scenery box right at the hinge, nearer than the wing's attachment point.
  Scenery({-0.3f, 0.14f, 0}, {0.05f, 0.05f, 0.05f});
  SceneObject* rudder = NewRudder(placer, {-0.3f, 0.14f, 0});
  RunFrames(1);
  EXPECT_EQ(Parent(rudder), wing);

  SceneObject* alone = NewRudder(placer, {3, 3, 0});
  Scenery({3, 3, 0}, {0.1f, 0.1f, 0.1f});
  EXPECT_FALSE(Allowed(alone));
}

TEST_F(CreationRulesTest, ASecondBodyMustTouchThePlane) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  SceneObject* far = NewBody(placer, {0, 2, 0});
  EXPECT_FALSE(Allowed(far));
  SceneObject* near = NewBody(placer, {0, 0.25f, 0}, "S_WoodStrut");
  EXPECT_TRUE(Allowed(near));
  EXPECT_EQ(Parent(near), body);
}

TEST_F(CreationRulesTest, PartsMovedWithTheirParentRestOnIt) {
  // Body → strut standing on it → wing on top of the strut. The strut is picked up: the wing comes
  // along, resting on the strut that is no longer part of the plane.
  SceneObject* root =
      BuildPlane({{"S_PaperBody"}, {"S_WoodStrut", 0, {0, 0.3f}}, {"L_PaperWing", 1, {0, 0.3f}}});
  PartPlacer& placer = MakePlacer();
  SceneObject* strut = Piece(root, 1);
  SceneObject* wing = Piece(root, 2);
  modes().SetTouchMode(TouchMode::PartPlacing, strut);
  ASSERT_EQ(strut->GetTransform().Parent(), nullptr);
  RunFrames(2);
  EXPECT_TRUE(Control(strut).InstantiationAllowed());
  EXPECT_EQ(Parent(strut), root);
  EXPECT_TRUE(Control(wing).InstantiationAllowed()) << "the wing rests on the strut moved with it";

  strut->GetTransform().SetPosition({0, 2, 0});  // off the plane
  RunFrames(1);
  EXPECT_FALSE(Control(strut).InstantiationAllowed());
  EXPECT_TRUE(Control(wing).InstantiationAllowed());
  placer.ResetPartPlacing();
}

TEST_F(CreationRulesTest, AFreeGhostTintsItselfAndThePlane) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  SceneObject* wing = NewWing(placer, {0, kOnTop, 0});
  Place(placer);
  NewRudder(placer, {-0.32f, 0.14f, 0});
  SceneObject* rudder = Place(placer);
  ASSERT_EQ(rudder->GetTransform().Parent(), &wing->GetTransform());

  // A wing must not overlap wings or rudders (red), must touch the plane where bodies and engines
  // are allowed (the allowed-area colour), and its core forbids bodies: the body ends allowed.
  SceneObject* ghost = NewWing(placer, {0, 1, 0});
  RunFrames(1);
  const auto tint = [](SceneObject* o) { return o->GetComponent<PartHighlighter>()->CurrentTint(); };
  EXPECT_EQ(tint(body), HighlightColors::AllowedArea);
  EXPECT_EQ(tint(wing), HighlightColors::Forbidden);
  EXPECT_EQ(tint(rudder), HighlightColors::Forbidden);
  EXPECT_EQ(tint(ghost), HighlightColors::Forbidden) << "standing in mid-air";
  ghost->GetTransform().SetPosition({0.1f, -0.15f, 0});
  RunFrames(1);
  EXPECT_EQ(tint(ghost), HighlightColors::GhostPlaceable);

  // A rudder ghost gives the wings the allowed-area colour.
  placer.ResetPartPlacing();
  NewRudder(placer, {0, 1, 0});
  RunFrames(1);
  EXPECT_EQ(tint(wing), HighlightColors::AllowedArea);
}

TEST_F(CreationRulesTest, ARudderBeingPlacedHasItsOwnCollidersOff) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  NewWing(placer, {0, kOnTop, 0});
  Place(placer);
  SceneObject* rudder = NewRudder(placer, {-0.32f, 0.14f, 0});
  RunFrames(1);
  BoxCollider* own = rudder->GetComponent<BoxCollider>();
  EXPECT_FALSE(own->Enabled());
  Place(placer);
  EXPECT_TRUE(own->Enabled());
  modes().SetTouchMode(TouchMode::PartPlacing, rudder);
  EXPECT_FALSE(own->Enabled());
}

TEST_F(CreationRulesTest, AControlWithoutBoxesAllowsAnyPlaceAndGivesNoParent) {
  SceneObject* part = scene().CreateObject("Bare");
  part->AddComponent<PlanePart>();
  PartCreationControl* control = part->AddComponent<PartCreationControl>();
  RunFrames(1);
  EXPECT_TRUE(control->InstantiationAllowed());
  EXPECT_EQ(control->AllowedOverlappingParent(), nullptr);
}

TEST_F(CreationRulesTest, ASensiblePlaneGoesTogether) {
  PartPlacer& placer = MakePlacer();
  SceneObject* body = PlaneWithBody(placer);
  const auto placeAt = [&](SceneObject* ghost, SceneObject* expectedParent) {
    SCOPED_TRACE(ghost->Name());
    EXPECT_TRUE(Allowed(ghost));
    Place(placer);
    EXPECT_EQ(ghost->GetTransform().Parent(), expectedParent ? &expectedParent->GetTransform() : nullptr);
    return ghost;
  };
  placeAt(NewWing(placer, {0.1f, kOnTop, 0}), body);
  SceneObject* tail = placeAt(NewWing(placer, {-0.55f, kOnTop, 0}, "L_TailPlane"), body);
  placeAt(NewRudder(placer, {-0.75f, 0.1f, 0}), tail);
  placeAt(NewThruster(placer, {0.75f, 0, 0}), body);
  EXPECT_EQ(body->GetComponentsInChildren<PlanePart>().size(), 5u);
}

// What the player is told about a held part, for each placement rule it breaks: the line the
// workshop shows, worked out from the control's own answer.
class RefusalReasonTest;
struct RefusalCase {
  const char* name;
  // Builds the situation in the fixture and returns the held ghost.
  SceneObject* (*hold)(RefusalReasonTest& t, PartPlacer& placer);
  const char* told;  // "" when the part may go there
};

class RefusalReasonTest : public CreationRulesTest, public testing::WithParamInterface<RefusalCase> {
 public:
  using CreationRulesTest::NewBody;
  using CreationRulesTest::NewRudder;
  using CreationRulesTest::NewThruster;
  using CreationRulesTest::NewWing;
  using CreationRulesTest::Place;
  using CreationRulesTest::PlaneWithBody;
  SceneObject* Build(const std::vector<PlanePiece>& pieces) { return BuildPlane(pieces); }
};

TEST_P(RefusalReasonTest, TheLineSaysWhyThePartMayNotGoThere) {
  PartPlacer& placer = MakePlacer();
  SceneObject* ghost = GetParam().hold(*this, placer);
  auto* line = scene().CreateObject("RefusalLine")->AddComponent<PlacementRefusalLine>();
  RunFrames(2);
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(line->CurrentReason(), GetParam().told);
}

const RefusalCase kRefusalCases[] = {
    RefusalCase{"BodyOnTheStand", [](auto& t, auto& p) { return t.NewBody(p); }, ""},
    RefusalCase{"WingWithNoPlane",
                [](auto& t, auto& p) {
                  return t.NewWing(p, {0, kOnTop, 0});
                },
                "Start with a body"},
    RefusalCase{"WingOnTheBody",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewWing(p, {0, kOnTop, 0});
                },
                ""},
    RefusalCase{"WingInMidAir",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewWing(p, {0, 1, 0});
                },
                "Wings attach to a body"},
    RefusalCase{"WingBuriedInTheBody",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewWing(p, {0, -0.03f, 0});
                },
                "Wings rest on a body, not inside it"},
    RefusalCase{"WingOverAnotherWing",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  t.NewWing(p, {0, kOnTop, 0});
                  t.Place(p);
                  return t.NewWing(p, {0.1f, kOnTop, 0});
                },
                "It overlaps another part"},
    RefusalCase{"SecondBodyAway",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewBody(p, {0, 2, 0});
                },
                "It must touch the plane"},
    RefusalCase{"EngineAway",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewThruster(p, {0, 2, 0});
                },
                "Engines attach to the plane"},
    RefusalCase{"RudderInMidAir",
                [](auto& t, auto& p) {
                  t.PlaneWithBody(p);
                  return t.NewRudder(p, {0, 1.5f, 0});
                },
                "Rudders attach to a wing's trailing edge"},
    RefusalCase{
        "RudderFlapOverAWing",
        [](auto& t, auto& p) {
          t.Build({{"S_PaperBody"}, {"L_PaperWing", 0, {0, kOnTop}}, {"L_TailPlane", 0, {-0.47f, kOnTop}}});
          return t.NewRudder(p, {-0.3f, 0.12f, 0});
        },
        "Its flap would run into another part"}};

std::string RefusalCaseName(const testing::TestParamInfo<RefusalCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(PlacementRules, RefusalReasonTest, testing::ValuesIn(kRefusalCases),
                         RefusalCaseName);

TEST(RefusalText, NamesTheRuleForEachKind) {
  using R = PlacementRefusal::Reason;
  EXPECT_EQ(RefusalText(PartType::Lift, {}, true), "");
  EXPECT_EQ(RefusalText(PartType::Structural, {R::NotTouching}, false), "It must touch the plane");
  EXPECT_EQ(RefusalText(PartType::Thrust, {R::Overlaps, PartType::Rudder}, true), "It would block a rudder");
  EXPECT_EQ(RefusalText(PartType::Thrust, {R::Overlaps, PartType::Thrust}, true), "It overlaps another part");
  EXPECT_EQ(RefusalText(PartType::Rudder, {R::NoWingEdge}, false), "Start with a body");
}

}  // namespace
}  // namespace sw::test
