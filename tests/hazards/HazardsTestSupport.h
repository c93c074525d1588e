#pragma once
// Hazard tests: the flight fixture (test templates, one 0.02 s step per frame) with fresh hazard
// counters, and the few objects the tests set up again and again.
#include <gtest/gtest.h>

#include <string>

#include "flight/FlightTestSupport.h"
#include "hazards/Projectile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "shared/HazardStats.h"

namespace sw::test {

class HazardsFixture : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    HazardStats::Reset();
  }
  void NoGravity() { scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0)); }
  // Game seconds as whole frames of 0.02 s.
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / 0.02f + 0.5f)); }

  // A projectile from the test shell template at `position`, with `adjust` applied to it before
  // it wakes (so its lifetime and type take effect from its first moment).
  template <class F>
  Projectile* Shell(Vec3 position, F&& adjust) {
    auto tree = Scene::CloneLoose(Templates::Get("Templates/Projectiles/HazardShell"));
    tree->GetTransform().SetPosition(position);
    Projectile* projectile = tree->GetComponent<Projectile>();
    adjust(*projectile);
    scene().Adopt(std::move(tree));
    return projectile;
  }
  Projectile* Shell(Vec3 position) {
    return Shell(position, [](Projectile&) {});
  }
  // A box of `size` at `position`; with a body of `mass` (0: static).
  SceneObject* Box(const std::string& name, Vec3 position, Vec3 size, float mass = 0) {
    SceneObject* box = scene().CreateObject(name);
    box->GetTransform().SetPosition(position);
    box->AddComponent<BoxCollider>()->SetSize(size);
    if (mass > 0) {
      auto* body = box->AddComponent<Rigidbody>();
      body->SetMass(mass);
      body->SetUseGravity(false);
    }
    return box;
  }
};

}  // namespace sw::test
