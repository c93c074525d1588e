#pragma once
// The template file of a built-in part (resources/Templates/PlaneParts/<TemplateName>.json), laid
// out as the part components expect (plane/PlanePart.h):
//
//   <TemplateName>       BoxCollider around the mesh; PlanePart with the part's materialType;
//                        GunPart for a gun; PartAcceleration for a thruster (thrust fall-off)
//   ├─ RudderPivot       child 0
//   ├─ RudderAttachPoint child 1
//   ├─ ThrustPoint       child 2
//   ├─ MassCenter        child 3, at the measured area-weighted centre of the mesh
//   ├─ MeshScaler        scale 1 ─ Mesh (MeshRenderer "Part_<TemplateName>", white Lit material:
//   │                    the colours are in the mesh)
//   ├─ CreationControl   placeholder of the placement rules: its trigger boxes, switched off, mark
//   │                    where the part checks for neighbours (one box; rudders have two children,
//   │                    "MustTouchWing" and "CanOnlyTouchWing")
//   └─ Muzzle            (guns only) the fire point
#include "Catalogue.h"
#include "platform/core/Record.h"

namespace sw::partgen {

Json PartTemplate(const BuiltPart& part);

// The projectile the gun parts fire: a small glowing shot with a sphere collider and a light body
// without gravity. Its damage comes from the projectile component the flight code adds to the
// file (kept when the template is made again).
Json BulletTemplate(const std::string& meshName);

// A float as the JSON writer prints it shortest (0.3f as 0.3).
Json Number(float value);
Json Point(Vec3 v);

}  // namespace sw::partgen
