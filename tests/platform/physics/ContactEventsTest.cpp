// Contacts and triggers reach components after the step, once per pair per step, and survive
// components that destroy things while they listen.
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"

namespace sw {
namespace {

// Writes every contact call it hears, with the step it came in.
struct ContactLog : Component {
  SW_COMPONENT(ContactLog)
  struct Entry {
    std::string what;
    std::uint64_t step;
    std::string other;
    Vec3 impulse{0};
    Vec3 relativeVelocity{0};
    int contacts = 0;
    float ownY = 0;  // this object's height when it heard
    bool inFixedStep = false;
  };
  std::vector<Entry> log;
  std::function<void(ContactLog&, const Collision&)> onEnter;
  int* calls = nullptr;  // counts calls where the log itself cannot be read any more

  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : log) n += e.what == what;
    return n;
  }
  const Entry* First(const std::string& what) const {
    for (const auto& e : log)
      if (e.what == what) return &e;
    return nullptr;
  }
  void Note(const std::string& what, const Collision* c, Collider* other) {
    if (calls) ++*calls;
    Entry e;
    e.what = what;
    e.step = GetScene()->GetSystem<PhysicsWorld>().StepCount();
    if (c) {
      e.other = c->gameObject ? c->gameObject->Name() : "(gone)";
      e.impulse = c->impulse;
      e.relativeVelocity = c->relativeVelocity;
      e.contacts = c->ContactCount();
    } else if (other) {
      e.other = other->Object().Name();
    }
    e.ownY = GetTransform().Position().y;
    e.inFixedStep = Time::InFixedStep();
    log.push_back(e);
  }
  void OnCollisionEnter(const Collision& c) override {
    Note("enter", &c, nullptr);
    if (onEnter) onEnter(*this, c);
  }
  void OnCollisionStay(const Collision& c) override { Note("stay", &c, nullptr); }
  void OnCollisionExit(const Collision& c) override { Note("exit", &c, nullptr); }
  void OnTriggerEnter(Collider& other) override { Note("trigger enter", nullptr, &other); }
  void OnTriggerExit(Collider& other) override { Note("trigger exit", nullptr, &other); }
};

class ContactEventsTest : public PhysicsTest {
 protected:
  // A 2 kg crate whose bottom starts 1.25 m above the ground, and a log on each.
  void Drop() {
    ground = Ground();
    groundLog = ground->AddComponent<ContactLog>();
    crate = Crate(Vec3(0, 1.75f, 0), 2);
    crateLog = crate->Object().AddComponent<ContactLog>();
  }
  int StepsUntil(ContactLog* log, const std::string& what, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      Steps(1);
      if (log->Count(what)) return i + 1;
    }
    return -1;
  }
  SceneObject* ground = nullptr;
  ContactLog* groundLog = nullptr;
  Rigidbody* crate = nullptr;
  ContactLog* crateLog = nullptr;
};

TEST_F(ContactEventsTest, DroppedBoxEntersOnceThenStaysWithAnImpulseThatStopsIt) {
  Drop();
  ASSERT_GT(StepsUntil(crateLog, "enter"), 0);
  const ContactLog::Entry enter = *crateLog->First("enter");  // a copy: the log grows
  EXPECT_EQ(enter.other, "Ground");
  EXPECT_TRUE(enter.inFixedStep);
  EXPECT_GT(enter.contacts, 0);
  // After the step: the crate already stands where the step put it.
  EXPECT_EQ(enter.ownY, crate->GetTransform().Position().y);
  // Landing speed after falling 1.25 m: about √(2·g·h) ≈ 4.95 m/s (less the part of the last
  // step before contact). The ground's push stops it: impulse ≈ m·v upwards.
  const float v = std::sqrt(2 * 9.81f * 1.25f);
  EXPECT_GT(enter.impulse.y, 0.9f * 2 * v);
  EXPECT_LT(enter.impulse.y, 1.2f * 2 * v + 2 * 9.81f * kDt);
  EXPECT_NEAR(enter.impulse.x, 0, 0.05f);
  EXPECT_GT(enter.relativeVelocity.y, 0.8f * v);  // the ground, seen from the falling crate, rises
  // The ground hears the mirror image.
  ASSERT_NE(groundLog->First("enter"), nullptr);
  const ContactLog::Entry groundEnter = *groundLog->First("enter");
  EXPECT_EQ(groundEnter.step, enter.step);
  EXPECT_EQ(groundEnter.other, "Crate");
  EXPECT_EQ(groundEnter.impulse, -enter.impulse);

  Steps(30);
  EXPECT_EQ(crateLog->Count("enter"), 1);
  EXPECT_EQ(crateLog->Count("exit"), 0);
  // One stay per step for the one pair, however many contact points it has.
  std::uint64_t lastStep = enter.step;
  for (const auto& e : crateLog->log) {
    if (e.what != "stay") continue;
    EXPECT_EQ(e.step, lastStep + 1);
    lastStep = e.step;
  }
  EXPECT_EQ(lastStep, World().StepCount());
  // At rest the ground carries the weight: m·g·dt each step.
  EXPECT_NEAR(crateLog->log.back().impulse.y, 2 * 9.81f * kDt, 0.05f);
}

TEST_F(ContactEventsTest, LiftingTheBoxAwayEndsTheContactOnBothSides) {
  Drop();
  StepsUntil(crateLog, "enter");
  Steps(5);
  crate->GetTransform().SetPosition(Vec3(0, 10, 0));
  Steps(1);
  EXPECT_EQ(crateLog->Count("exit"), 1);
  EXPECT_EQ(groundLog->Count("exit"), 1);
  EXPECT_EQ(crateLog->log.back().contacts, 0);
  const std::size_t before = crateLog->log.size();
  Steps(3);
  EXPECT_EQ(crateLog->log.size(), before);
}

TEST_F(ContactEventsTest, BodysObjectAndEachPartHearTheirOwnPairs) {
  ground = Ground();
  SceneObject* root = Object("Plane", Vec3(0, 0.7f, 0));
  auto* rootLog = root->AddComponent<ContactLog>();
  SceneObject* leftWheel = Object("LeftWheel", Vec3(-1, -0.2f, 0), root);
  SceneObject* rightWheel = Object("RightWheel", Vec3(1, -0.2f, 0), root);
  Box(leftWheel, Vec3(0.5f));
  Box(rightWheel, Vec3(0.5f));
  auto* leftLog = leftWheel->AddComponent<ContactLog>();
  auto* rightLog = rightWheel->AddComponent<ContactLog>();
  root->AddComponent<Rigidbody>();
  Steps(40);
  // Two pairs (each wheel with the ground): the body's object hears both, each wheel its own.
  EXPECT_EQ(rootLog->Count("enter"), 2);
  EXPECT_EQ(leftLog->Count("enter"), 1);
  EXPECT_EQ(rightLog->Count("enter"), 1);
  const auto* first = leftLog->First("enter");
  EXPECT_EQ(first->other, "Ground");
}

TEST_F(ContactEventsTest, TriggersReportEntryAndExitAndLetBodiesThrough) {
  SceneObject* zone = Object("Zone", Vec3(0, 5, 0));
  Box(zone, Vec3(4, 1, 4))->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  Rigidbody* ball = Crate(Vec3(0, 7, 0), 1, "Ball");
  auto* ballLog = ball->Object().AddComponent<ContactLog>();
  Steps(60);  // falls through the zone and on
  EXPECT_EQ(zoneLog->Count("trigger enter"), 1);
  EXPECT_EQ(zoneLog->Count("trigger exit"), 1);
  EXPECT_EQ(ballLog->Count("trigger enter"), 1);
  EXPECT_EQ(ballLog->First("trigger enter")->other, "Zone");
  EXPECT_EQ(zoneLog->First("trigger enter")->other, "Ball");
  EXPECT_EQ(zoneLog->Count("enter"), 0);
  // Not slowed: free fall all the way.
  EXPECT_NEAR(ball->Velocity().y, -9.81f * kDt * 60, 1e-3f);
  EXPECT_LT(zoneLog->First("trigger enter")->step, zoneLog->First("trigger exit")->step);
}

TEST_F(ContactEventsTest, TriggerOnABodyMovesWithIt) {
  SceneObject* pickup = Object("Pickup", Vec3(10, 0, 0));
  Box(pickup);
  auto* pickupLog = pickup->AddComponent<ContactLog>();
  World().SetGravity(Vec3(0));
  Rigidbody* plane = Crate(Vec3(0), 1, "Plane");
  Box(Object("Sensor", Vec3(2, 0, 0), &plane->Object()), Vec3(0.5f))->SetIsTrigger(true);
  plane->SetVelocity(Vec3(10, 0, 0));
  Steps(60);
  EXPECT_GE(pickupLog->Count("trigger enter"), 1);
  EXPECT_GE(pickupLog->Count("enter"), 1);  // the crate itself then hits it
}

TEST_F(ContactEventsTest, StaticAndKinematicPairsReportNothing) {
  SceneObject* wall = Object("Wall");
  Box(wall);
  auto* wallLog = wall->AddComponent<ContactLog>();
  Rigidbody* mover = Crate(Vec3(0.5f, 0, 0), 1, "Mover");
  mover->SetIsKinematic(true);
  Steps(5);
  EXPECT_TRUE(wallLog->log.empty());
}

TEST_F(ContactEventsTest, IgnoredLayersPassThroughWithoutContacts) {
  Physics::SetLayerName(8, "Ghosts");
  Physics::IgnoreLayerCollision(0, 8);
  Drop();
  crate->Object().SetLayer(8);
  Steps(60);
  EXPECT_TRUE(crateLog->log.empty());
  EXPECT_LT(crate->GetTransform().Position().y, -1);
  // Let them collide again: the next crate lands.
  Physics::IgnoreLayerCollision(0, 8, false);
  Rigidbody* second = Crate(Vec3(5, 1, 0), 1, "Second");
  second->Object().SetLayer(8);
  Steps(60);
  EXPECT_NEAR(second->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(ContactEventsTest, ComponentDestroyedInsideEnterHearsNothingMore) {
  Drop();
  int crateCalls = 0;
  crateLog->calls = &crateCalls;
  crateLog->onEnter = [](ContactLog& self, const Collision&) { self.GetScene()->Destroy(&self); };
  const int landed = StepsUntil(groundLog, "enter");
  ASSERT_GT(landed, 0);
  Steps(5);
  EXPECT_EQ(crateCalls, 1);
  // The crate keeps resting (only the listener went); the ground keeps hearing it.
  EXPECT_EQ(groundLog->Count("exit"), 0);
  EXPECT_GE(groundLog->Count("stay"), 5);
}

TEST_F(ContactEventsTest, ObjectDestroyedInsideEnterEndsItsPairsSafely) {
  Drop();
  auto* otherLog = ground->AddComponent<ContactLog>();  // a second listener on the same object
  crateLog->onEnter = [](ContactLog& self, const Collision&) { self.GetScene()->Destroy(&self.Object()); };
  StepsUntil(groundLog, "enter");
  Steps(3);
  EXPECT_EQ(groundLog->Count("enter"), 1);
  EXPECT_EQ(groundLog->Count("exit"), 1);
  EXPECT_EQ(groundLog->log.back().other, "(gone)");
  EXPECT_EQ(otherLog->Count("exit"), 1);
  EXPECT_EQ(World().BodyCount(), 0u);
}

TEST_F(ContactEventsTest, ListenerThatDestroysTheOtherObjectAtOnceIsSafe) {
  Drop();
  // The ground's listener removes the crate outright; if the crate's side of the pair comes
  // later in the same delivery it is skipped.
  groundLog->onEnter = [](ContactLog& self, const Collision& c) {
    if (SceneObject* o = c.gameObject.Get()) self.GetScene()->DestroyImmediate(o);
  };
  StepsUntil(groundLog, "enter");
  Steps(3);
  EXPECT_EQ(World().BodyCount(), 0u);
  EXPECT_EQ(groundLog->Count("exit"), 1);
}

TEST_F(ContactEventsTest, DisabledListenersAreSkipped) {
  Drop();
  crateLog->SetEnabled(false);
  Steps(60);
  EXPECT_TRUE(crateLog->log.empty());
  EXPECT_EQ(groundLog->Count("enter"), 1);
}

}  // namespace
}  // namespace sw
