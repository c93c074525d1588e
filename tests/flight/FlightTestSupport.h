#pragma once
// Flight tests: the plane fixture (test templates, fresh persistent folder, one 0.02 s physics
// step per frame) with the flight links installed, and planes made of the collider-carrying test
// templates (Flight*).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/ActivePlaneManager.h"
#include "flight/FlightLinks.h"
#include "flight/LastPlaneTracker.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTestSupport.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sw::test {

class FlightFixture : public PlaneFixture {
 protected:
  void SetUp() override {
    PlaneFixture::SetUp();
    InstallFlightLinks();
    Physics::ResetLayers();
    LastPlaneTracker::LastPlane().reset();
  }
  void TearDown() override {
    LastPlaneTracker::LastPlane().reset();
    PlaneFixture::TearDown();
    Physics::ResetLayers();
  }

  // Builds the plane in the scene and runs one frame so that its parts start, as in the game.
  SceneObject* Build(const PlaneTreeJsonFormat& plane) {
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, "test plane");
    RunFrames(1);
    return root;
  }
  // Gives the plane its flight physics and launches it as the launch point does.
  PlaneRootPhysics& Launch(SceneObject* root, Vec2 velocity) {
    ActivePlaneManager::Instance().SimulatePhysics(true, velocity, root, false);
    return *root->GetComponent<PlaneRootPhysics>();
  }
  // A static floor whose top face is at y = top.
  SceneObject* Ground(float top) {
    SceneObject* ground = scene().CreateObject("Ground");
    ground->GetTransform().SetPosition(Vec3(0, top - 5, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(2000, 10, 50));
    return ground;
  }
  SceneObject* PartObject(SceneObject* root, const std::string& id) {
    SceneObject* found = nullptr;
    root->VisitSubtree([&](SceneObject& o) {
      if (auto* p = o.GetComponent<PlanePart>(); p && p->data.PartID == id) found = &o;
      return !found;
    });
    return found;
  }
};

// A glider: body (root, Id 1) → main wing (Id 2); body → tail wing (Id 5) → elevator rudder
// (Id 3) on "VerticalStick1"; body → thruster (Id 4) on "HorizontalStick2", pointing forward.
inline PlaneTreeJsonFormat Glider(const std::string& name = "Glider") {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {
      FlightPart("FlightBody", Id(1)),
      FlightPart("FlightWing", Id(2), Id(1), {0.1f, 0.1f}),
      FlightPart("FlightWing", Id(5), Id(1), {-0.9f, 0.05f}),
      FlightPart("FlightRudder", Id(3), Id(5), {-0.3f, 0}),
      FlightPart("FlightThruster", Id(4), Id(1), {0.6f, 0}),
  };
  plane.PlaneParts[0].AreaCrossSectionX = 0.09f;
  plane.PlaneParts[1].AreaCrossSectionY = 1.2f;
  plane.PlaneParts[1].SurfaceArea = 2.4f;
  plane.PlaneParts[1].WeightPerArea = 0.2f;
  plane.PlaneParts[2].AreaCrossSectionY = 0.4f;
  plane.PlaneParts[2].SurfaceArea = 0.8f;
  plane.PlaneParts[2].WeightPerArea = 0.2f;
  plane.PlaneParts[3].SurfaceArea = 0.2f;
  plane.PlaneParts[3].UIAxisName = "VerticalStick1";
  plane.PlaneParts[4].UIAxisName = "HorizontalStick2";
  LiftPartData wing;
  wing.PartID = Id(2);
  wing.WingSpan = 2;
  wing.EfficiencyFactor = 0.8f;
  wing.LiftCoefficientAtZeroAoA = 0.2f;
  wing.LiftCenter = {0.05f, 0};
  LiftPartData tail;
  tail.PartID = Id(5);
  tail.WingSpan = 1;
  tail.EfficiencyFactor = 0.7f;
  tail.LiftCoefficientAtZeroAoA = 0;
  plane.LiftParts = {wing, tail};
  plane.RudderParts = {RudderPartData{Id(3), 10}};
  plane.ThrustParts = {ThrustPartData{Id(4), 15, {-0.2f, 0}, 100, 30}};
  plane.StructuralParts = {StructuralPartData{Id(1)}};
  plane.PlanePresentationData.PlaneName = name;
  return plane;
}

inline bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace sw::test
