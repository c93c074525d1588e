/*
 * Turns a built part into the records that the game stores for it and into the text of its
 * catalogue entry. Measured figures are computed from the part's mesh at the requested scale,
 * while costs, strengths and forces are copied from its design. ButtonFileText joins these at
 * scale 1: it fills the data common to all kinds, then wraps it in the record type of the part's
 * kind. Nothing here touches the disk or keeps state between calls.
 */
#include "Catalogue.h"

#include <algorithm>

#include "platform/core/Record.h"
#include "workshop/UtilsMesh.h"

namespace sw::partgen {

// The "Part_" prefix is also what the content writer's pruning pattern looks for, so the two have
// to change together.
std::string MeshName(const PartDesign& design) {
  return "Part_" + design.templateName;
}

MeshData MeasureMesh(const Mesh& mesh, Vec3 scale) {
  // The scale goes into the placement matrix, so the mesh itself stays unchanged and can be
  // measured again at another scale.
  const PlacedMesh placed{&mesh, glm::scale(Mat4(1.0f), scale)};
  return UtilsMesh::CalculateMeshData({&placed, 1}, Vec3(0));
}

PlanePartData PartRecord(const BuiltPart& part, Vec3 scale) {
  const PartDesign& design = *part.design;
  // Measured afresh at this scale instead of multiplying stored figures, since areas and lengths
  // do not grow by the same factor.
  const PartMeasurement m = UtilsMesh::ToPartMeasurement(MeasureMesh(*part.mesh, scale));
  PlanePartData p;
  p.TemplateName = design.templateName;
  p.AssetBundleName = "";
  p.Cost = design.cost;
  p.PartID = kPlaceholderPartID;
  p.AreaCrossSectionX = m.AreaCrossSectionX;
  p.AreaCrossSectionY = m.AreaCrossSectionY;
  p.SurfaceArea = m.SurfaceArea;
  p.WeightPerArea = design.weightPerArea;
  p.Durability = 100;
  p.Strength = design.strength;
  p.ImpactStrength = design.impactStrength;
  p.UIAxisName = DefaultAxis(design.kind);
  p.InvertAxis = false;
  p.LocalScale = scale;
  p.LocalPosition = Vec2(0);
  p.LocalRotation = 0;
  p.DragCenter = m.DragCenter;
  p.ParentID = "";
  return p;
}

LiftPartData LiftRecord(const BuiltPart& part, Vec3 scale) {
  const PartMeasurement m = UtilsMesh::ToPartMeasurement(MeasureMesh(*part.mesh, scale));
  LiftPartData l;
  l.PartID = kPlaceholderPartID;
  l.WingSpan = m.WingSpan;
  l.EfficiencyFactor = part.design->efficiencyFactor;
  l.LiftCoefficientAtZeroAoA = part.design->liftCoefficientAtZeroAoA;
  l.LiftCenter = m.LiftCenter;
  return l;
}

RudderPartData RudderRecord(const BuiltPart& part) {
  RudderPartData r;
  r.PartID = kPlaceholderPartID;
  r.MaxAngleOfAttackModification = part.design->maxAngleOfAttackModification;
  return r;
}

ThrustPartData ThrustRecord(const BuiltPart& part) {
  ThrustPartData t;
  t.PartID = kPlaceholderPartID;
  t.ThrustForce = part.design->thrustForce;
  // Keeps x and y of the three-dimensional thrust point and drops z.
  t.ThrustCenter = Vec2(part.design->thrustPoint);  // the template's thrust marker
  t.MaxFuel = part.design->maxFuel;
  t.FalloffVelocity = part.design->falloffVelocity;
  return t;
}

float PreviewDistance(const BuiltPart& part) {
  const Vec3 size = part.bounds.Size();
  const float extent = std::max({size.x, size.y, size.z});
  // A 60° view holds an object of extent e at about 0.87 e; a little margin around it.
  return std::max(1.0f, 1.1f * extent);
}

std::string ButtonFileText(const BuiltPart& part) {
  const PartDesign& design = *part.design;
  PlanePartButtonData button;
  button.PlanePartData = PartRecord(part);
  button.NameText = design.nameText;
  button.ButtonIconName = "";
  button.DisplayCameraDistance = PreviewDistance(part);
  button.Unlocked = design.unlocked;
  button.ProductID = design.productID;
  button.ProductCost = design.productCost;
  // Lift, rudder and thrust parts add a second record to the common data; a structural part has
  // none. The empty text after the switch is reached only by a value outside the four kinds.
  switch (design.kind) {
    case PartType::Structural:
      return WriteRecord(StructuralPartButtonData{button});
    case PartType::Lift:
      return WriteRecord(LiftPartButtonData{button, LiftRecord(part)});
    case PartType::Rudder:
      return WriteRecord(RudderPartButtonData{button, RudderRecord(part)});
    case PartType::Thrust:
      return WriteRecord(ThrustPartButtonData{button, ThrustRecord(part)});
  }
  return {};
}

}  // namespace sw::partgen
