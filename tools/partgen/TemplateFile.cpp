#include "TemplateFile.h"

#include <algorithm>
#include <cmath>

#include "shared/GlobalNames.h"

namespace sw::partgen {

namespace {

constexpr float kThinnest = 0.04f;    // no collider is thinner than this along any axis
constexpr float kReachMargin = 0.1f;  // creation boxes reach this far past the part to find neighbours

Json Marker(const char* name, Vec3 position) {
  return Json{{"name", name}, {"position", Point(position)}};
}

Json Box(Vec3 center, Vec3 size, bool trigger, bool enabled) {
  Json box{{"type", "BoxCollider"}};
  if (!enabled) box["enabled"] = false;
  if (trigger) box["isTrigger"] = true;
  box["center"] = Point(center);
  box["size"] = Point(size);
  return box;
}

Json CreationControl(const BuiltPart& part, Vec3 center, Vec3 size) {
  Json control{{"name", "CreationControl"}};
  if (part.design->kind == PartType::Rudder) {
    // The hinge must touch a wing's trailing edge; nothing but that wing may lie under the flap.
    control["children"] = Json::array({
        Json{{"name", "MustTouchWing"},
             {"components", Json::array({Box(Vec3(0.02f, 0, 0), Vec3(0.1f, 0.1f, 0.3f), true, false)})}},
        Json{{"name", "CanOnlyTouchWing"}, {"components", Json::array({Box(center, size, true, false)})}},
    });
  } else {
    Vec3 reach = size + Vec3(kReachMargin);
    Vec3 at = center;
    if (part.design->kind == PartType::Lift) {
      // A wing checks for the body it rests on around its root only.
      reach.z = std::min(reach.z, 0.4f);
      at.z = 0;
    }
    control["components"] = Json::array({Box(at, reach, true, false)});
  }
  return control;
}

}  // namespace

Json Number(float value) {
  return Json(record_detail::ShortestDouble(value));
}

Json Point(Vec3 v) {
  // Rounding noise of a sum (1e-9 where 0 was meant) is written as 0.
  const auto clean = [](float f) { return std::fabs(f) < 1e-6f ? 0.0f : f; };
  return Json::array({Number(clean(v.x)), Number(clean(v.y)), Number(clean(v.z))});
}

Json PartTemplate(const BuiltPart& part) {
  const PartDesign& design = *part.design;
  const Vec3 center = part.bounds.Center();
  const Vec3 size = glm::max(part.bounds.Size(), Vec3(kThinnest));

  Json components = Json::array();
  components.push_back(Box(center, size, false, true));
  components.push_back(Json{{"type", "PlanePart"}, {"materialType", static_cast<int>(design.material)}});
  if (design.gun) {
    components.push_back(Json{{"type", "GunPart"},
                              {"fireCooldown", Number(design.gun->fireCooldown)},
                              {"projectileVelocity", Number(design.gun->projectileVelocity)},
                              {"projectileTemplate", kBulletTemplate},
                              {"firePoint", design.templateName + "/Muzzle"},
                              // The sounds and the flash live in the template's own "GunFX" child.
                              {"fireAudios", Json::array({design.templateName + "/GunFX/Shot"})},
                              {"reloadAudios", Json::array({design.templateName + "/GunFX/Reload"})},
                              {"fireParticles", Json::array({design.templateName + "/GunFX/Flash"})}});
  }
  if (design.kind == PartType::Thrust) components.push_back(Json{{"type", "PartAcceleration"}});

  const Vec2 massCenter = part.measured.MassCenter;
  Json children = Json::array({
      Marker("RudderPivot", design.rudderPivot),
      Marker("RudderAttachPoint", design.rudderAttachPoint),
      Marker("ThrustPoint", design.thrustPoint),
      Marker("MassCenter", Vec3(massCenter, 0)),
      Json{{"name", GlobalNames::MeshScalerName},
           {"scale", Point(Vec3(1))},
           {"children",
            Json::array(
                {Json{{"name", "Mesh"},
                      {"layer", GlobalNames::PaintablePartLayer},
                      {"components",
                       Json::array({Json{{"type", "MeshRenderer"},
                                         {"mesh", MeshName(design)},
                                         {"material", Json{{"shader", "Lit"},
                                                           {"texture", GlobalNames::PlainPartTextureName}}}},
                                    // Switched on only while the part is painted: the
                                    // paint ray reads texture coordinates off it.
                                    Json{{"type", "MeshCollider"}, {"enabled", false}}})}}})}},
      CreationControl(part, center, size),
  });
  if (design.gun) children.push_back(Marker("Muzzle", design.gun->muzzle));

  return Json{{"name", design.templateName}, {"components", components}, {"children", children}};
}

Json BulletTemplate(const std::string& meshName) {
  return Json{{"name", "Bullet"},
              {"components",
               Json::array({
                   Json{{"type", "MeshRenderer"}, {"mesh", meshName}, {"material", Json{{"shader", "Lit"}}}},
                   Json{{"type", "SphereCollider"}, {"radius", Number(0.05f)}},
                   Json{{"type", "Rigidbody"}, {"mass", Number(0.05f)}, {"useGravity", false}},
                   // Hits hurt what they strike (never the shooter), and a shot that hits nothing
                   // is gone after its lifetime instead of flying on for ever.
                   Json{{"type", "Projectile"}, {"damage", Number(10)}, {"lifeTime", Number(5)}},
               })}};
}

}  // namespace sw::partgen
