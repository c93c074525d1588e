// A world that forgets its history steps as a world made where it stands: a body's path to its
// place (dragged about as static colliders, or set down there at once) does not change the steps
// after it.
#include <bit>
#include <cstdint>
#include <vector>

#include "PhysicsFixture.h"

namespace sw {
namespace {

class WorldHistoryTest : public PhysicsTest {
 protected:
  // A pile of crates on the ground between two rocks, and a three-box "plane" without a body that
  // waits out of reach for 30 frames, dragged about in the first `dragFrames` of them; then it is
  // set at its start, gets its body and is thrown into the pile. Returns every body's position and
  // velocity bits after each step of the throw.
  std::vector<std::uint32_t> Throw(int dragFrames, bool forget) {
    SetUp();
    Ground();
    Box(Object("RockA", Vec3(-3, 1, 0)), Vec3(1, 2, 1));
    Box(Object("RockB", Vec3(6, 1, 0)), Vec3(1, 2, 1));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i)
      bodies.push_back(
          Crate(Vec3(0.5f + 1.05f * static_cast<float>(i % 3), 0.5f + 1.01f * static_cast<float>(i / 3), 0),
                1, "Crate" + std::to_string(i)));
    SceneObject* plane = Object("Plane", Vec3(-8, 4, 0));
    Box(plane, Vec3(1.2f, 0.2f, 0.2f));
    Box(Object("Wing", Vec3(0.1f, 0, 0), plane), Vec3(0.3f, 0.05f, 2));
    Box(Object("Tail", Vec3(-0.6f, 0.1f, 0), plane), Vec3(0.2f, 0.05f, 0.8f));
    Steps(40);  // the pile settles
    for (int i = 0; i < 30; ++i) {
      if (i < dragFrames)
        plane->GetTransform().SetPosition(
            Vec3(-6 + 2.1f * static_cast<float>(i % 7), 9 - 0.4f * static_cast<float>(i % 3), 0));
      Steps(1);
    }
    plane->GetTransform().SetPosition(Vec3(-1, 2.5f, 0));
    auto* rb = plane->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetVelocity(Vec3(12, -0.5f, 0));
    bodies.push_back(rb);
    if (forget) World().ForgetHistory();
    std::vector<std::uint32_t> bits;
    for (int s = 0; s < 120; ++s) {
      Steps(1);
      for (const Rigidbody* b : bodies)
        for (const Vec3& v : {b->Position(), b->Velocity(), b->AngularVelocity()})
          for (int k = 0; k < 3; ++k) bits.push_back(std::bit_cast<std::uint32_t>(v[k]));
    }
    return bits;
  }
};

TEST_F(WorldHistoryTest, AForgetfulWorldStepsAlikeWhateverCameBefore) {
  const std::vector<std::uint32_t> placed = Throw(0, true);
  for (const int drag : {7, 23}) {
    SCOPED_TRACE(drag);
    EXPECT_EQ(Throw(drag, true), placed);
  }
  EXPECT_NE(Throw(23, false), Throw(0, false)) << "the history this world forgets shows without it";
}

}  // namespace
}  // namespace sw
