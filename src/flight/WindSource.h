#pragma once
// A steady wind over the whole scene (weather, or skywright-sim fly --wind). While the source is
// enabled, every flight root feels its wind as one entry of its wind sources; a root set up later
// (a part torn off) picks it up at set-up. Wind zones that blow only inside a volume call
// PlaneRootPhysics::SetWindSpeed themselves.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class WindSource : public Component {
 public:
  SW_COMPONENT(WindSource)

  Vec2 wind{0};  // air velocity, world units per second; typical 2 to 10

  void Reflect(FieldVisitor& v) override { v("wind", wind); }
  void OnEnable() override;
  void OnDisable() override;

  // Changes the wind and tells every flight root at once.
  void SetWind(Vec2 newWind);

  // Calls `visit` for every enabled source.
  static void ForEachBlowing(const std::function<void(const WindSource&)>& visit);

 private:
  bool blowing_ = false;
};

}  // namespace sw
