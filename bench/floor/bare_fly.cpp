// The floor of `skywright-sim fly`: a program that links Bullet and nothing else and flies a
// compound body of 100 boxes for 3000 steps of 0.02 s (60 s), the way the game's physics world
// sets a plane up, then prints where it ended. scripts/bench times it as a whole process beside
// the sim flying a 100-part plane. A free body's Bullet step costs the same whatever the sizes
// of its boxes (the compound's bounds are kept, not walked), so the boxes here are plain ones.
#include <cstdio>
#include <vector>

#include "../BareBullet.h"

int main() {
  constexpr int kParts = 100;
  constexpr int kSteps = 3000;
  std::vector<sw::bench::BareBox> boxes;
  for (int i = 0; i < kParts; ++i) {
    const btVector3 at(0.3f * static_cast<float>(i % 5) - 0.6f, 0.05f * static_cast<float>(i / 5) - 0.5f, 0);
    boxes.push_back({btVector3(0.15f, 0.05f, 0.1f), btTransform(btQuaternion::getIdentity(), at)});
  }
  sw::bench::BareFlight flight(boxes, 10, btVector3(0.5f, 0.5f, 1), btVector3(15, 2, 0));
  for (int i = 0; i < kSteps; ++i) flight.Step(btVector3(1, 2, 0), 0.01f, 0.02f);
  const btVector3& p = flight.Body().getWorldTransform().getOrigin();
  std::printf("{\"steps\": %d, \"position\": [%g, %g]}\n", kSteps, static_cast<double>(p.x()),
              static_cast<double>(p.y()));
  return 0;
}
