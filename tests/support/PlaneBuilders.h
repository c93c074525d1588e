#pragma once
// Part and plane records for every test program, built in one place: identifiers that are easy
// to tell apart, part records with a named set of figures, and the sample plane of every kind.
// The records are plain data: a test changes what it checks after building them.
#include <string>

#include "shared/PlaneRecords.h"

namespace sw::test {

// Identifiers in the 36-character form: Id(1) = "00000000-0000-4000-8000-000000000001".
inline std::string Id(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

// What a part record carries besides its place in the tree.
struct PartFigures {
  float cost = 0;               // dollars
  float areaCrossSectionX = 0;  // square world units
  float areaCrossSectionY = 0;
  float surfaceArea = 0;  // square world units
  float weightPerArea = 0;
  float durability = 100;  // percent
  float strength = 0;      // tear-off force in one step
  float impactStrength = 0;
  float dragCenterX = 0, dragCenterY = 0;  // in the part's frame
};

// Catalogue-like figures, every member set and each one different, so that a member lost on the
// way through a file shows.
inline constexpr PartFigures kCatalogueFigures{12.5f, 0.25f, 1.5f, 3.1f, 0.4f, 100, 250, 30, 0.05f, -0.01f};
// A light, sturdy part for flight: mass 0.5, strong enough (5000) that nothing tears off unless a
// test lowers it, and some drag either way.
inline constexpr PartFigures kFlightFigures{20, 0.1f, 0.3f, 1, 0.5f, 100, 5000, 50, 0, 0};

// A part record of `templateName` with the given figures, identifier, parent and placement.
inline PlanePartData PartRecord(const PartFigures& figures, const std::string& templateName,
                                const std::string& id, const std::string& parent = "",
                                Vector2Serializable position = {}, float rotation = 0) {
  PlanePartData p;
  p.TemplateName = templateName;
  p.Cost = figures.cost;
  p.PartID = id;
  p.AreaCrossSectionX = figures.areaCrossSectionX;
  p.AreaCrossSectionY = figures.areaCrossSectionY;
  p.SurfaceArea = figures.surfaceArea;
  p.WeightPerArea = figures.weightPerArea;
  p.Durability = figures.durability;
  p.Strength = figures.strength;
  p.ImpactStrength = figures.impactStrength;
  p.LocalPosition = position;
  p.LocalRotation = rotation;
  p.DragCenter = {figures.dragCenterX, figures.dragCenterY};
  p.ParentID = parent;
  return p;
}

// A part of the plane-file tests (the Test* templates), with the catalogue-like figures.
inline PlanePartData MakePart(const std::string& templateName, const std::string& id,
                              const std::string& parent = "", Vector2Serializable position = {},
                              float rotation = 0) {
  return PartRecord(kCatalogueFigures, templateName, id, parent, position, rotation);
}

// A part of the flight tests (the collider-carrying Flight* templates), with the flight figures.
inline PlanePartData FlightPart(const std::string& templateName, const std::string& id,
                                const std::string& parent = "", Vector2Serializable position = {},
                                float rotation = 0) {
  return PartRecord(kFlightFigures, templateName, id, parent, position, rotation);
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
