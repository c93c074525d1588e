#pragma once
// A plane on show behind a menu: before its first frame it builds a plane under its own object —
// with planeName "", the player's last bought or saved plane of this session as its file holds it
// (painted parts wear their paint), else the first premade plane of the built-in resources; with a
// planeName, the built-in PremadePlanes/<planeName>.json — centred on it and scaled by displayScale, and
// hides fallbackPlane. A plane whose paint is missing (a first run before the textures were provisioned) is
// shown in its parts' own look. When there is no such plane, or it cannot be built, the fallback stays (the
// reason is logged once), so the menu always shows a plane.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class MenuPlaneShowcase : public Component {
 public:
  SW_COMPONENT(MenuPlaneShowcase)

  std::string planeName;
  ObjectRef<SceneObject> fallbackPlane;
  float displayScale = 1;  // times the plane's own size

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // The plane built from its file, or none when the fallback is showing.
  SceneObject* ShownPlane() const { return shown_.Get(); }

 private:
  // The name of the plane to build, or "" when there is none.
  std::string ChoosePlane() const;
  Handle<SceneObject> shown_;
};

}  // namespace sw
