#include "plane/PlanePart.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(PlanePart)

SceneObject* FindPartMarker(SceneObject& part, PartMarker marker) {
  const auto index = static_cast<std::size_t>(marker);
  const auto& children = part.Children();
  return index < children.size() ? children[index].get() : nullptr;
}

Quat PartLocalRotation(float degrees) {
  return glm::normalize(QuatFromZ(degrees));
}

void PlanePart::Awake() {
  FindMassCenter();
}

void PlanePart::Start() {
  FindMassCenter();
}

void PlanePart::FindMassCenter() {
  massCenterTransform = Handle<SceneObject>(FindPartMarker(Object(), PartMarker::MassCenter));
}

Vec3 PlanePart::MassCenterLocal() const {
  SceneObject* marker = massCenterTransform.Get();
  if (!marker) marker = FindPartMarker(Object(), PartMarker::MassCenter);
  return marker ? marker->GetTransform().LocalPosition() : Vec3(0);
}

const PlanePartData& PlanePart::GetLatestData() {
  SceneObject* parent = Object().Parent();
  const PlanePart* parentPart = parent ? parent->GetComponent<PlanePart>() : nullptr;
  if (!parentPart) {
    data.LocalPosition = Vector2Serializable(0, 0);
    data.LocalRotation = 0;
    return data;
  }
  data.ParentID = parentPart->data.PartID;
  const Transform& t = GetTransform();
  data.LocalPosition = Vector2Serializable(t.LocalPosition().x, t.LocalPosition().y);
  // A part that has not been turned since it was built keeps the angle it was built with, digit
  // for digit: going through the quaternion and back would change the last bits of the number.
  const float stored = data.LocalRotation;
  const bool unchanged =
      std::isfinite(stored) && stored >= 0 && stored < 360 && t.LocalRotation() == PartLocalRotation(stored);
  if (!unchanged) data.LocalRotation = WrapDegrees360(t.LocalEulerAngles().z);
  return data;
}

}  // namespace sw
