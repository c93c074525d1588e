// Planes whose records make no physical sense fly or fall without a NaN and without a crash.
#include <cmath>
#include <functional>
#include <string>

#include "FlightTestSupport.h"
#include "plane/ThrustPart.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneFileValidation.h"

namespace sw::test {
namespace {

using DegeneratePlanesTest = FlightFixture;

// Each case spoils one aspect of a sound glider's record, then builds, launches and flies it over
// ground with the sticks held over. Afterwards the whole scene is searched for values that are not
// finite: body motion, part durability and the forces gathered for each part. A case marked as
// refused must fail in Build with a PlaneFileError and is never flown.
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST_F(DegeneratePlanesTest, FlyWithoutNaN) {
  using Change = std::function<void(PlaneTreeJsonFormat&)>;
  // Turns a change to one part into a change to all parts of a plane. The inner lambda copies f
  // because it is stored in the table and outlives the argument that the reference names.
  const auto each = [](const std::function<void(PlanePartData&)>& f) {
    return [f](PlaneTreeJsonFormat& plane) {
      for (auto& p : plane.PlaneParts) f(p);
    };
  };
  // The row with both surface and weight at −1 matters because their product is +1, which looks
  // like a sound mass.
  const struct {
    const char* name;
    Change change;
    bool refused = false;  // the plane store refuses such a file outright
  } cases[] = {
      {"no mass at all", each([](PlanePartData& p) { p.SurfaceArea = 0; })},
      {"negative weights", each([](PlanePartData& p) { p.WeightPerArea = -2; })},
      {"negative surface and weight", each([](PlanePartData& p) { p.SurfaceArea = p.WeightPerArea = -1; })},
      {"no areas", each([](PlanePartData& p) { p.AreaCrossSectionX = p.AreaCrossSectionY = 0; })},
      {"negative areas", each([](PlanePartData& p) { p.AreaCrossSectionX = p.AreaCrossSectionY = -3; })},
      {"no strength", each([](PlanePartData& p) { p.Strength = 0; })},
      {"negative strength", each([](PlanePartData& p) { p.Strength = -10; })},
      {"no impact strength", each([](PlanePartData& p) { p.ImpactStrength = 0; })},
      {"negative impact strength", each([](PlanePartData& p) { p.ImpactStrength = -5; })},
      {"zero scale", each([](PlanePartData& p) {
         p.LocalScale = {0, 0, 0};
       }),
       true},
      {"negative durability", each([](PlanePartData& p) { p.Durability = -50; })},
      {"wings without span or efficiency",
       [](PlaneTreeJsonFormat& plane) {
         // Both factors of the induced drag divisor become zero here, so the coefficient must not
         // be computed by plain division.
         for (auto& w : plane.LiftParts) w.WingSpan = w.EfficiencyFactor = 0;
       }},
      {"wings of negative span and huge profile",
       [](PlaneTreeJsonFormat& plane) {
         for (auto& w : plane.LiftParts) {
           // The span is squared in the drag formula, so −2 counts like 2 there; the huge profile
           // then pushes the forces towards their clamp.
           w.WingSpan = -2;
           w.LiftCoefficientAtZeroAoA = 1e6f;
         }
       }},
      {"thrusters without fall-off, pulling backwards",
       [](PlaneTreeJsonFormat& plane) {
         for (auto& t : plane.ThrustParts) {
           t.FalloffVelocity = 0;
           t.ThrustForce = -400;
         }
       }},
      {"huge thrust, negative fall-off",
       [](PlaneTreeJsonFormat& plane) {
         for (auto& t : plane.ThrustParts) {
           t.FalloffVelocity = -5;
           t.ThrustForce = 1e7f;
         }
       }},
      {"rudder of enormous authority",
       [](PlaneTreeJsonFormat& plane) {
         for (auto& r : plane.RudderParts) r.MaxAngleOfAttackModification = 1e5f;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scene for each case keeps wreckage of one plane out of the next check. Sticks and
    // ground are set again after it.
    Engine::Get().ResetScene("Degenerate");
    VirtualAxes::Set("HorizontalStick2", 1);
    VirtualAxes::Set("VerticalStick1", -1);
    Ground(-5);
    PlaneTreeJsonFormat plane = Glider();
    c.change(plane);
    if (c.refused) {
      EXPECT_THROW(Build(plane), PlaneFileError);
      // Build threw, so there is no root to launch.
      continue;
    }
    SceneObject* root = Build(plane);
    Launch(root, Vec2(15, 3));
    // Six seconds at 0.02 s a frame.
    RunFrames(300);
    bool finite = true;
    // Walks the scene and not the root, so parts that have broken off are checked too, and the
    // root is not touched after the flight.
    scene().VisitAll([&](SceneObject& o) {
      if (const auto* body = o.GetComponent<Rigidbody>())
        finite &= Finite(body->Position()) && Finite(body->Velocity()) && Finite(body->AngularVelocity());
      if (const auto* part = o.GetComponent<PlanePart>()) finite &= std::isfinite(part->data.Durability);
      if (const auto* physics = o.GetComponent<PlaneRootPhysics>()) {
        for (std::size_t i = 0; i < physics->GatheredPartCount(); ++i) {
          const PartForceRecord& f = *physics->GatheredPart(i).forces;
          finite &= test::Finite(f.drag) && test::Finite(f.lift) && test::Finite(f.inducedDrag) &&
                    test::Finite(f.thrust) && test::Finite(f.forceSum);
        }
      }
      // Returning true carries the visit on to the next object.
      return true;
    });
    EXPECT_TRUE(finite);
  }
}

}  // namespace
}  // namespace sw::test
