// Damage, repair and destruction of plane parts.
#include <string>
#include <vector>

#include "FlightTestSupport.h"
#include "flight/DamageCalculator.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Record.h"
#include "platform/physics/Collision.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

// Checks how damage becomes lost durability, events and broken planes, from the multiplier table
// up to a real crash. Lone parts show the arithmetic and the order of events, since LonePart wires
// a part's events into one shared list of strings. Whole gliders then show what a destroyed part
// does to the tree, to the saved file and to the active plane. The last tests feed contacts in
// through the root's physics, by hand at first and then by flying into the ground.
TEST(DamageCalculator, MultipliesByMaterialAndKind) {
  const MaterialType materials[] = {MaterialType::Paper, MaterialType::Wood, MaterialType::Steel,
                                    MaterialType::SciFi};
  const DamageType kinds[] = {DamageType::Impact, DamageType::Fire, DamageType::Explosion,
                              DamageType::Electric};
  // Rows follow materials and columns follow kinds, in the order of the arrays above; the function
  // takes the kind first, so its arguments are the reverse of the indices.
  const float table[4][4] = {
      {1.5f, 200, 1, 0},     // paper
      {1, 2, 1, 0},          // wood
      {0.5f, 0, 1.5f, 2},    // steel
      {0.25f, 0, 0.25f, 3},  // sci-fi
  };
  for (int m = 0; m < 4; ++m)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(DamageCalculator::GetDamageMultiplier(kinds[k], materials[m]), table[m][k]) << m << " " << k;
  // A material outside the table leaves the damage as it is, with a factor of 1.
  EXPECT_EQ(DamageCalculator::GetDamageMultiplier(DamageType::Fire, static_cast<MaterialType>(9)), 1);
}

class PartDamageTest : public FlightFixture {
 protected:
  // A lone part with the given impact strength and durability, on a plane object of its own.
  PlanePart& LonePart(float impactStrength = 10, float durability = 100,
                      MaterialType material = MaterialType::Wood) {
    // Each call builds another plane and hooks another part to the same events list, so a test
    // that makes several parts must clear the list before it compares.
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {FlightPart("FlightBody", Id(1))};
    plane.PlaneParts[0].ImpactStrength = impactStrength;
    plane.PlaneParts[0].Durability = durability;
    plane.StructuralParts = {StructuralPartData{Id(1)}};
    PlanePart& part = *Build(plane)->GetComponent<PlanePart>();
    // The material is set on the built component and not in the plane's record, so it has to
    // follow Build.
    part.materialType = material;
    part.tookDamageEvent.AddListener([this](float loss, Vec3) { events.push_back("damage " + Text(loss)); });
    part.DestroyedEvent.AddListener([this] { events.push_back("destroyed"); });
    part.RepairedEvent.AddListener([this](float amount) { events.push_back("repaired " + Text(amount)); });
    return part;
  }
  // Goes through the JSON writer, which keeps the decimal point: 5 becomes "5.0", and the expected
  // strings are written that way.
  static std::string Text(float value) { return WriteJson(ToJsonValue(value)); }
  // Filled in the order in which the events fire, so comparing it also checks their sequence.
  std::vector<std::string> events;
};

TEST_F(PartDamageTest, CollisionsBelowTheImpactStrengthDoNothing) {
  // From the strength upwards the loss is 5 × force / strength: 40 against 10 costs 20 points, 200
  // costs 100. A strength of zero or less can't be divided by and costs 101 points, just enough to
  // take a whole part to −1, even at zero force.
  const struct {
    float impactStrength, force;
    bool damaged;
    float durability;
  } cases[] = {
      {10, 9.9f, false, 100}, {10, 10, true, 95},  // exactly at the strength: 5 points
      {10, 40, true, 80},     {10, 200, true, 0},  // twenty times: 100 points
      {0, 0.01f, true, -1},   {-5, 0, true, -1},   // no impact strength: 101 points
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << c.impactStrength << " force " << c.force);
    PlanePart& part = LonePart(c.impactStrength);
    EXPECT_EQ(part.TryCollisionDamage(c.force), c.damaged);
    EXPECT_FLOAT_EQ(part.data.Durability, c.durability);
  }
  // An infinite force is refused instead of turning the durability into minus infinity.
  EXPECT_FALSE(LonePart(10).TryCollisionDamage(std::numeric_limits<float>::infinity()));
}

TEST_F(PartDamageTest, TypedDamageIsScaledByMaterialOrIgnored) {
  PlanePart& paper = LonePart(10, 100, MaterialType::Paper);
  // 0.1 × 200 = 20 points, so 100 falls to 80.
  paper.DoDamage(0.1f, DamageType::Fire, Vec3(1, 2, 0));  // × 200
  EXPECT_FLOAT_EQ(paper.data.Durability, 80);
  events.clear();
  PlanePart& wood = LonePart(10, 100, MaterialType::Wood);
  // Wood has a factor of 0 for electricity, so nothing is lost and the listeners stay silent.
  wood.DoDamage(50, DamageType::Electric, Vec3(0));
  EXPECT_EQ(wood.data.Durability, 100);
  EXPECT_TRUE(events.empty());  // no event at all
}

// The part starts at 3 and takes 5. The loss reported is the full 5, not the 3 that were left, and
// listeners to the damage run when the destruction is already done.
TEST_F(PartDamageTest, DurabilityFallsBelowZeroAndTheEventFollowsTheDestruction) {
  PlanePart& part = LonePart(10, 3);
  Vec3 reported(0);
  part.tookDamageEvent.AddListener([&](float, Vec3 at) { reported = at; });
  part.DoDamage(5, Vec3(7, 8, 0));
  EXPECT_FLOAT_EQ(part.data.Durability, -2);  // never clamped
  EXPECT_EQ(events, (std::vector<std::string>{"destroyed", "damage 5.0"}));
  EXPECT_EQ(reported, Vec3(7, 8, 0));
  // A NaN would stick in the durability for good, as every later sum with it is NaN, so it must be
  // dropped.
  part.DoDamage(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(part.data.Durability, -2);
}

TEST_F(PartDamageTest, RepairIsClampedAndReportsTheAmountAsked) {
  // 97 + 10 stops at 100 but still reports 10. A part at 100 or above raises no event, though 120
  // is brought down to 100. A negative amount goes through: 10 − 30 stops at 0 and is reported as
  // −30.
  const struct {
    float durability, amount, after;
    bool event;
  } cases[] = {
      {97, 10, 100, true},  {50, 20, 70, true}, {100, 10, 100, false},
      {120, 5, 100, false}, {10, -30, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.durability << " + " << c.amount);
    events.clear();
    PlanePart& part = LonePart(10, c.durability);
    part.Repair(c.amount);
    EXPECT_EQ(part.data.Durability, c.after);
    EXPECT_EQ(events,
              c.event ? std::vector<std::string>{"repaired " + Text(c.amount)} : std::vector<std::string>{});
  }
}

TEST_F(PartDamageTest, ADestroyedWingLeavesTheSavedPlaneWithEverythingOnIt) {
  const PlaneTreeJsonFormat glider = Glider("Lost");
  PlaneTreePersistence::Instance().SavePlane(glider);
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Lost", true);
  // The parts need a frame to start before physics is added; Build does this for the other tests,
  // but this plane comes from LoadSavedPlane.
  RunFrames(1);
  PlaneRootPhysics& physics = Launch(root, Vec2(10, 0));
  RunFrames(1);
  SceneObject* tail = PartObject(root, Id(5));
  // 100 points bring the tail to exactly 0, which already counts as destroyed.
  tail->GetComponent<PlanePart>()->DoDamage(100);
  EXPECT_EQ(tail->Parent(), nullptr);
  ASSERT_NE(tail->GetComponent<PlaneRootPhysics>(), nullptr);
  EXPECT_TRUE(tail->GetComponent<PlaneRootPhysics>()->IsSimulating());
  // The torn-off piece takes over the plane's speed; the tolerance leaves room for what each body
  // gains or loses on its own.
  EXPECT_NEAR(tail->GetComponent<Rigidbody>()->Velocity().x, physics.rb->Velocity().x, 0.5f);
  const PlaneTreeJsonFormat saved =
      PlaneTreePersistence::Instance().LoadPlaneTreeJson(UtilsPersistence::SavedPlanesPath(), "Lost");
  std::vector<std::string> ids;
  for (const auto& p : saved.PlaneParts) ids.push_back(p.PartID);
  EXPECT_EQ(ids, (std::vector<std::string>{Id(1), Id(2), Id(4)}));  // tail wing and its rudder gone
  EXPECT_TRUE(saved.RudderParts.empty());
  EXPECT_TRUE(ActivePlaneManager::Instance().HasActivePlane());
}

TEST_F(PartDamageTest, ADestroyedRootTearsThePlaneApartAndDeletesItsFile) {
  PlaneTreePersistence::Instance().SavePlane(Glider("Doomed"));
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Doomed", true);
  RunFrames(1);
  Launch(root, Vec2(10, 0));
  RunFrames(1);
  std::vector<std::string> heard;
  EventAggregator& bus = EventAggregator::Instance();
  bus.ActivePlaneChangedEvent.AddListener([&](SceneObject* r, PlanePresentationData* d, bool isNew) {
    heard.push_back(std::string("active ") + (r ? "plane" : "none") + (d ? " record" : "") +
                    (isNew ? " new" : ""));
  });
  bus.SavedPlaneDeletedEvent.AddListener([&] { heard.push_back("deleted"); });
  // Collected before the damage, because afterwards the parts no longer hang under the root and a
  // visit from it would miss them.
  std::vector<SceneObject*> parts;
  root->VisitSubtree([&](SceneObject& o) {
    if (o.GetComponent<PlanePart>() && &o != root) parts.push_back(&o);
    return true;
  });
  root->GetComponent<PlanePart>()->DoDamage(100);
  // The file goes before the active plane is cleared, and each event is heard once, with neither a
  // plane nor a record in the second.
  EXPECT_EQ(heard, (std::vector<std::string>{"deleted", "active none"}));
  EXPECT_FALSE(fs::Exists(UtilsPersistence::SavedPlanesPath() + "/Doomed.json"));
  EXPECT_FALSE(ActivePlaneManager::Instance().HasActivePlane());
  for (SceneObject* part : parts) {
    EXPECT_EQ(part->Parent(), nullptr) << part->GetComponent<PlanePart>()->data.PartID;
    // Each part had 100 and took 200 points from the root's destruction, the rudder included
    // although it hung on the tail and not on the root.
    EXPECT_FLOAT_EQ(part->GetComponent<PlanePart>()->data.Durability, -100);
    EXPECT_NE(part->GetComponent<PlaneRootPhysics>(), nullptr);
  }
  EXPECT_EQ(root->GetTransform().ChildCount(), 5u);  // its own markers and mesh scaler only
  RunFrames(3);                                      // the wreckage flies on without trouble
  // Wreckage hit again is destroyed again: here the torn-off tail wing drops its rudder.
  SceneObject* tail = nullptr;
  for (SceneObject* p : parts)
    if (p->GetComponent<PlanePart>()->data.PartID == Id(5)) tail = p;
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->GetTransform().ChildCount(), 5u);  // the rudder was destroyed and left as well
}

// A piece that has left the plane acts as a root itself. The first hit takes the tail from 100 to
// 0 and leaves the rudder whole; the next single point destroys the tail again, and now the rudder
// takes 200 points and comes off.
TEST_F(PartDamageTest, WreckageDamagedAgainDropsWhatStillHangsOnIt) {
  SceneObject* root = Build(Glider());
  Launch(root, Vec2(10, 0));
  RunFrames(1);
  SceneObject* tail = PartObject(root, Id(5));
  PlanePart& tailPart = *tail->GetComponent<PlanePart>();
  tailPart.DoDamage(100);
  ASSERT_EQ(tail->Parent(), nullptr);  // off the plane, with its rudder
  SceneObject* rudder = PartObject(tail, Id(3));
  ASSERT_NE(rudder, nullptr);
  RunFrames(1);
  tailPart.DoDamage(1);  // wreckage: destroyed again, as a root of its own
  EXPECT_EQ(rudder->Parent(), nullptr);
  EXPECT_FLOAT_EQ(rudder->GetComponent<PlanePart>()->data.Durability, -100);
  EXPECT_EQ(PartObject(root, Id(3)), nullptr);
  EXPECT_NE(PartObject(root, Id(2)), nullptr);  // the plane it came from is untouched
}

TEST_F(PartDamageTest, ContactsDamageThePartThatTouchedAndAnnounceHardOnes) {
  SceneObject* root = Build(Glider());
  PlaneRootPhysics& physics = Launch(root, Vec2(10, 0));
  SceneObject* wing = PartObject(root, Id(2));
  PlanePart& wingPart = *wing->GetComponent<PlanePart>();  // impact strength 50
  std::vector<Vec3> collided;
  wingPart.CollidedEvent.AddListener([&](Vec3 at) { collided.push_back(at); });
  // The force is the impulse over the 0.02 s step, so 0.9 gives 45 and 2 gives 100. Announcing
  // depends on the relative speed and not on the damage: 1.5 is enough, 1.4 is not. The same wing
  // takes all the hits, so durability and count run on from case to case: 100, 95, 85.
  const struct {
    float impulse, relativeSpeed, durability;
    std::size_t announced;
  } cases[] = {
      {0.9f, 3, 100, 1},    // 45 per step: below the impact strength, but a hard knock
      {1.0f, 1.4f, 95, 1},  // 50: 5 points, too gentle to announce
      {2.0f, 1.5f, 85, 2},  // 100: 10 points, announced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.impulse);
    Collision hit;
    ContactPoint contact;
    contact.point = Vec3(0.5f, -0.2f, 0);
    // The handler sits on the root, so this collider is what leads the damage to the wing.
    contact.thisCollider = Handle<Collider>(wing->GetComponent<BoxCollider>());
    hit.contacts = {contact};
    hit.thisCollider = contact.thisCollider;
    hit.impulse = Vec3(0, c.impulse, 0);
    hit.relativeVelocity = Vec3(0, c.relativeSpeed, 0);
    physics.OnCollisionEnter(hit);
    EXPECT_FLOAT_EQ(wingPart.data.Durability, c.durability);
    EXPECT_EQ(collided.size(), c.announced);
  }
  EXPECT_EQ(collided.back(), Vec3(0.5f, -0.2f, 0));
}

TEST_F(PartDamageTest, HittingTheGroundHurts) {
  Ground(-1);
  PlaneTreeJsonFormat plane = Glider();
  // A low strength, so that the landing is sure to go past it.
  for (auto& p : plane.PlaneParts) p.ImpactStrength = 5;
  SceneObject* root = Build(plane);
  Launch(root, Vec2(0, -15));
  int announced = 0;
  root->VisitSubtree([&](SceneObject& o) {
    if (auto* p = o.GetComponent<PlanePart>()) p->CollidedEvent.AddListener([&](Vec3) { ++announced; });
    return true;
  });
  // 30 steps of 0.02 s are 0.6 s; at 15 downwards the plane covers the distance to the floor well
  // within that.
  RunFrames(30);
  float lost = 0;
  // This visit sees the parts still attached, so losses on torn-off pieces are not counted; the
  // announcements are, since those listeners sit on the parts themselves.
  root->VisitSubtree([&](SceneObject& o) {
    if (auto* p = o.GetComponent<PlanePart>()) lost += 100 - p->data.Durability;
    return true;
  });
  EXPECT_GT(lost, 0);
  EXPECT_GT(announced, 0);
}

}  // namespace
}  // namespace sw::test
