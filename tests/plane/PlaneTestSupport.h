#pragma once
// A headless scene with the test part templates of tests/data as the built-in resources, a fresh
// persistent folder with its own preference store, and no links to later subsystems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plane/PlaneLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneRecords.h"
#include "support/ResetAll.h"

namespace sw::test {

// tests/data, which holds the test templates, catalogue files, planes and textures.
inline std::string TestDataRoot() {
  return std::string(SW_RESOURCE_DIR) + "/../tests/data";
}

class PlaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAll(data_.Path());
    Resources::SetRoot(TestDataRoot());
    // The links other subsystems installed are set aside: these tests see the plane model alone.
    installedLinks_ = PlaneLinks::Get();
    PlaneLinks::Get() = PlaneLinks{};
    Engine::Get().SetFixedStepMode(true);
  }
  void TearDown() override {
    Engine::Get().Reset();
    PlaneLinks::Get() = installedLinks_;
    VirtualAxes::Reset();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Resources::SetRoot("");
    Templates::ClearCache();
    test::ResetAll();
  }

  Scene& scene() { return Engine::Get().ActiveScene(); }
  // Runs whole frames of one fixed step each (0.02 s).
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Engine::Get().Frame(0);
  }
  const TempFolder& data() const { return data_; }

 private:
  TempFolder data_;
  PlaneLinks installedLinks_;
};

// A part record with the given template, identifier, parent and placement, and catalogue-like
// figures.
inline PlanePartData MakePart(const std::string& templateName, const std::string& id,
                              const std::string& parent = "", Vector2Serializable position = {},
                              float rotation = 0) {
  PlanePartData p;
  p.TemplateName = templateName;
  p.Cost = 12.5f;
  p.PartID = id;
  p.AreaCrossSectionX = 0.25f;
  p.AreaCrossSectionY = 1.5f;
  p.SurfaceArea = 3.1f;
  p.WeightPerArea = 0.4f;
  p.Durability = 100;
  p.Strength = 250;
  p.ImpactStrength = 30;
  p.LocalPosition = position;
  p.LocalRotation = rotation;
  p.DragCenter = {0.05f, -0.01f};
  p.ParentID = parent;
  return p;
}

// Identifiers in the 36-character form, easy to tell apart: Id(1) = "00000000-0000-4000-8000-000000000001".
inline std::string Id(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

// A small plane of every kind: body (root) → wing → rudder; body → thruster; body → gun body.
// Angles and positions with many digits, so that any loss in the round trip shows.
inline PlaneTreeJsonFormat MakeSamplePlane(const std::string& name = "Sample") {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts = {
      MakePart("TestBody", Id(1)),
      MakePart("TestWing", Id(2), Id(1), {0.123456f, -0.0987f}, 12.345f),
      MakePart("TestRudder", Id(3), Id(2), {-0.41f, 0.013f}, 17.77f),
      MakePart("TestThruster", Id(4), Id(1), {-0.77f, 0.1f}, 187.654f),
      MakePart("TestGunBody", Id(5), Id(1), {0.3f, 0.21f}, 359.5f),
  };
  plane.PlaneParts[2].UIAxisName = "VerticalStick1";
  plane.PlaneParts[3].UIAxisName = "HorizontalStick2";
  plane.PlaneParts[3].InvertAxis = true;
  plane.PlaneParts[3].LocalScale = {1.5f, 0.75f, 1.25f};
  LiftPartData wing;
  wing.PartID = Id(2);
  wing.WingSpan = 2.2f;
  wing.EfficiencyFactor = 0.85f;
  wing.LiftCoefficientAtZeroAoA = 0.3f;
  wing.LiftCenter = {0.27f, 0};
  plane.LiftParts = {wing};
  RudderPartData rudder;
  rudder.PartID = Id(3);
  rudder.MaxAngleOfAttackModification = 8.5f;
  plane.RudderParts = {rudder};
  ThrustPartData thrust;
  thrust.PartID = Id(4);
  thrust.ThrustForce = 42;
  thrust.ThrustCenter = {-0.3f, 0.1f};
  thrust.MaxFuel = 30;
  thrust.FalloffVelocity = 25;
  plane.ThrustParts = {thrust};
  plane.StructuralParts = {StructuralPartData{Id(1)}, StructuralPartData{Id(5)}};
  plane.PlanePresentationData.PlaneName = name;
  plane.PlanePresentationData.ButtonIconName = "Icon";
  plane.PlanePresentationData.DisplayCameraDistance = 2.25f;
  return plane;
}

}  // namespace sw::test
