/*
 * Builds the mesh of each built-in part from fixed dimensions and palette colours. MeshBuilder
 * makes every piece around its own origin, Placed turns and moves it where needed, and Merged
 * joins the pieces into one named mesh; the bullet is a single sphere and skips the joining. The
 * functions share no state, so each can be changed alone. Within a function, though, the numbers
 * depend on each other: bands, canopies and caps are sized by hand against the body they sit on,
 * so changing a ring means checking the pieces near it.
 */
#include "Shapes.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Palette.h"
#include "platform/mesh/MeshBuilder.h"

namespace sw::partgen {

namespace mb = MeshBuilder;

namespace {

// `mesh` turned by `degrees` (QuatFromEuler order), then moved to `position`.
Mesh Placed(Mesh mesh, Vec3 position, Vec3 degrees = Vec3(0)) {
  // The rotation is applied first, about the piece's own origin, and the move second. In the other
  // order the position itself would be swung round the part's origin.
  const Mat4 placement = glm::translate(Mat4(1.0f), position) * glm::toMat4(QuatFromEuler(degrees));
  mesh.Transform(placement);
  return mesh;
}

// The elements of an initializer list are const and cannot be moved out, so the pieces are copied
// into the vector that Merge takes. The name is set last, on the joined mesh.
Mesh Merged(std::initializer_list<Mesh> pieces, const char* name) {
  const std::vector<Mesh> list(pieces);
  Mesh mesh = Merge(list);
  mesh.name = name;
  return mesh;
}

// An 8-sided loft turned so that a flat face, not a corner, is on top.
Mesh Body(std::initializer_list<mb::LoftSection> rings, int segments, Color color) {
  // Each section is a position along x and a radius, listed from tail to nose. The turn is half
  // the angle of one side: 22.5 degrees for 8 segments, 18 for 10 and 30 for 6. Pieces placed
  // without Body or Band need the same turn written out to line up.
  const std::vector<mb::LoftSection> list(rings);
  return Placed(mb::Fuselage(list, segments, color), Vec3(0),
                Vec3(180.0f / static_cast<float>(segments), 0, 0));
}

// A round piece along x (a band, a disc) turned like Body, so its faces line up with the body's.
Mesh Band(float radius, float length, int segments, float x, Color color, float y = 0) {
  // The cylinder is centred on `x`, so it covers half of `length` to either side: 0.06 long at
  // 0.75 runs from 0.72 to 0.78.
  return Placed(mb::Cylinder(radius, length, segments, Axis::X, color), Vec3(x, y, 0),
                Vec3(180.0f / static_cast<float>(segments), 0, 0));
}

// A wedge along x: `rearHeight` at its back, `frontHeight` at its front, constant width along z.
Mesh Wedge(float length, float rearHeight, float frontHeight, float rearWidth, float frontWidth, Vec3 at,
           Color color) {
  // The parameters list both heights and then both widths, while TaperedBox wants a height and
  // width pair for each end, rear end first. `at` is the middle of the wedge, not one of its ends.
  return Placed(mb::TaperedBox({rearHeight, rearWidth}, {frontHeight, frontWidth}, length, Axis::X, color),
                at);
}

// A flap of `chord` × `span` hinged at x = 0, thick at the hinge and thin at the trailing edge.
Mesh FlapBoard(float chord, float span, float hingeThickness, float edgeThickness, Color color) {
  // The wedge is centred on its position, so moving it back by half a chord puts its front face on
  // the hinge line: a 0.3 chord runs from x = -0.3 to 0. The thick end is passed as the front
  // height.
  return Wedge(chord, edgeThickness, hingeThickness, span, span, Vec3(-0.5f * chord, 0, 0), color);
}

}  // namespace

// ---------------- structural bodies ----------------

Mesh PaperBodyMesh() {
  // A folded paper body: deepest a third of the way back from the nose where the folds stack up,
  // a keel fold below, a clip on the nose and a pencil band round the tail.
  return Merged(
      {
          Wedge(0.4f, 0.13f, 0.03f, 0.08f, 0.03f, Vec3(0.45f, 0, 0), paper::Sheet),
          Wedge(0.9f, 0.03f, 0.13f, 0.025f, 0.08f, Vec3(-0.2f, 0, 0), paper::Sheet),
          Placed(mb::Fin({.rootChord = 0.7f,
                          .tipChord = 0.25f,
                          .height = 0.08f,
                          .sweep = 0.35f,
                          .thickness = 0.015f},
                         paper::Fold),
                 Vec3(0.15f, -0.05f, 0), Vec3(180, 0, 0)),
          Placed(mb::Box(Vec3(0.1f, 0.05f, 0.035f), paper::Clip), Vec3(0.6f, 0, 0)),
          Placed(mb::Box(Vec3(0.04f, 0.056f, 0.04f), paper::Pencil), Vec3(-0.45f, 0, 0)),
      },
      "PaperBody");
}

// The nose band starts at x = 0.72, exactly where the last ring ends. The canopy is sunk into the
// body: its front end runs from y = 0.07 to 0.17, against a body radius of about 0.13 there, so
// only the upper part shows. The fin is likewise set at y = 0.04, below the skin, to leave no gap
// at its root.
Mesh WoodFuselageMesh() {
  return Merged(
      {
          Body({{-0.75f, 0.03f},
                {-0.55f, 0.07f},
                {-0.2f, 0.12f},
                {0.25f, 0.135f},
                {0.55f, 0.12f},
                {0.72f, 0.08f}},
               8, wood::Balsa),
          Band(0.075f, 0.06f, 8, 0.75f, wood::Dark),
          Wedge(0.3f, 0.03f, 0.1f, 0.12f, 0.14f, Vec3(0.2f, 0.12f, 0), wood::Char),
          Placed(mb::Fin({.rootChord = 0.32f,
                          .tipChord = 0.14f,
                          .height = 0.26f,
                          .sweep = 0.16f,
                          .thickness = 0.025f},
                         wood::Dark),
                 Vec3(-0.58f, 0.04f, 0)),
      },
      "WoodFuselage");
}

// The nose cone is 0.18 long and centred at 1.07, so its base meets the last ring at x = 0.98 with
// the same radius, 0.08. Its 18 degree turn is the one Body gives ten sides; without it the edges
// of cone and body would not meet. The tail band's radius of 0.133 just clears the body, which is
// about 0.128 at x = -0.55.
Mesh LongFuselageMesh() {
  return Merged(
      {
          Body({{-1.1f, 0.04f},
                {-0.85f, 0.09f},
                {-0.3f, 0.16f},
                {0.45f, 0.165f},
                {0.8f, 0.13f},
                {0.98f, 0.08f}},
               10, steel::Mid),
          Placed(mb::Cone(0.08f, 0.18f, 10, Axis::X, steel::Red), Vec3(1.07f, 0, 0), Vec3(18, 0, 0)),
          Wedge(0.45f, 0.04f, 0.12f, 0.16f, 0.18f, Vec3(0.45f, 0.15f, 0), steel::Blue),
          Band(0.133f, 0.06f, 10, -0.55f, steel::Red),
          Placed(
              mb::Fin(
                  {.rootChord = 0.45f, .tipChord = 0.2f, .height = 0.35f, .sweep = 0.25f, .thickness = 0.03f},
                  steel::Dark),
              Vec3(-0.85f, 0.06f, 0)),
      },
      "LongFuselage");
}

// The last ring has radius 0, which closes the nose to a point. Both fins share one shape and are
// tilted by opposite angles, so they lean apart as a V. The six sides make the turn in Body and
// Band 30 degrees.
Mesh StarPodMesh() {
  const mb::FinShape fin{
      .rootChord = 0.4f, .tipChord = 0.15f, .height = 0.3f, .sweep = 0.25f, .thickness = 0.025f};
  return Merged(
      {
          Body({{-0.85f, 0.05f}, {-0.6f, 0.14f}, {0.05f, 0.18f}, {0.5f, 0.13f}, {0.85f, 0.0f}}, 6,
               scifi::Hull),
          Wedge(0.5f, 0.03f, 0.07f, 0.1f, 0.14f, Vec3(0.25f, 0.15f, 0), scifi::Cyan),
          Placed(mb::Fin(fin, scifi::Violet), Vec3(-0.55f, 0.08f, 0.07f), Vec3(20, 0, 0)),
          Placed(mb::Fin(fin, scifi::Violet), Vec3(-0.55f, 0.08f, -0.07f), Vec3(-20, 0, 0)),
          Band(0.07f, 0.04f, 6, -0.86f, scifi::Cyan),
          Band(0.185f, 0.05f, 6, -0.25f, scifi::Panel),
      },
      "StarPod");
}

// The barrel runs from x = 0.36 to 0.76 and so starts 0.02 inside the body, which ends at 0.38.
// Barrel and muzzle ring share the offset of -0.02 in y and must be moved together. The template's
// Muzzle marker comes from the design's gun record, so check it as well when the barrel moves.
Mesh GunPodMesh() {
  return Merged(
      {
          Body({{-0.45f, 0.05f}, {-0.3f, 0.13f}, {0.2f, 0.14f}, {0.38f, 0.09f}}, 8, steel::Dark),
          Band(0.03f, 0.4f, 6, 0.56f, steel::Gunmetal, -0.02f),
          Band(0.042f, 0.05f, 6, 0.74f, steel::Gunmetal, -0.02f),
          Band(0.145f, 0.05f, 8, 0.0f, steel::Red),
          Placed(
              mb::Fin(
                  {.rootChord = 0.25f, .tipChord = 0.1f, .height = 0.12f, .sweep = 0.1f, .thickness = 0.02f},
                  steel::Mid),
              Vec3(-0.25f, 0.1f, 0)),
      },
      "GunPod");
}

// `apart` is measured between the middles of the posts, which makes the whole strut 0.49 wide.
Mesh WoodStrutMesh() {
  // The brace runs corner to corner between the posts, in the y-z plane.
  const float height = 0.5f, apart = 0.44f;
  // The brace is the diagonal of the 0.5 by 0.44 rectangle, about 0.666 long. Tilted by
  // atan2(0.44, 0.5), about 41 degrees from upright, it spans exactly the height and the gap
  // between the posts.
  const float brace = std::sqrt(height * height + apart * apart);
  return Merged(
      {
          Placed(mb::Box(Vec3(0.05f, height, 0.05f), wood::Varnish), Vec3(0, 0, 0.5f * apart)),
          Placed(mb::Box(Vec3(0.05f, height, 0.05f), wood::Varnish), Vec3(0, 0, -0.5f * apart)),
          Placed(mb::Box(Vec3(0.03f, brace, 0.03f), wood::Balsa), Vec3(0),
                 Vec3(std::atan2(apart, height) * kRadToDeg, 0, 0)),
      },
      "WoodStrut");
}

// ---------------- wings ----------------

Mesh PaperWingMesh() {
  // The sweep moves the tip's leading edge back from the root's, which lies half a root chord
  // ahead of the origin. The middle of the tip chord is therefore 0.275 - 0.18 - 0.16 = -0.065.
  // The other wings work out `tipMiddle` in the same way.
  const mb::WingShape shape{.span = 2.4f,
                            .rootChord = 0.55f,
                            .tipChord = 0.32f,
                            .thickness = 0.05f,
                            .sweep = 0.18f,
                            .airfoilPoints = 4};
  // Pencil marks on the tips, centred on the tip chord.
  const float tipMiddle = 0.5f * shape.rootChord - shape.sweep - 0.5f * shape.tipChord;
  // The marks are 0.04 wide and centred 0.03 in from the tip, so they end 0.01 short of it.
  const float tipZ = 0.5f * shape.span - 0.03f;
  return Merged(
      {
          mb::Wing(shape, paper::Sheet),
          Placed(mb::Box(Vec3(0.3f, 0.02f, 0.04f), paper::Pencil), Vec3(tipMiddle, 0, tipZ)),
          Placed(mb::Box(Vec3(0.3f, 0.02f, 0.04f), paper::Pencil), Vec3(tipMiddle, 0, -tipZ)),
      },
      "PaperWing");
}

Mesh BroadWingMesh() {
  const mb::WingShape shape{.span = 3.0f,
                            .rootChord = 0.7f,
                            .tipChord = 0.5f,
                            .thickness = 0.12f,
                            .sweep = 0.05f,
                            .airfoilPoints = 5};
  const float tipMiddle = 0.5f * shape.rootChord - shape.sweep - 0.5f * shape.tipChord;
  // The plates are centred on the tip itself, half of their 0.025 thickness standing outside the
  // span. At 0.55 long they overhang the 0.5 tip chord by 0.025 at each end.
  const float tipZ = 0.5f * shape.span;
  return Merged(
      {
          mb::Wing(shape, wood::Varnish),
          Placed(mb::Box(Vec3(0.55f, 0.1f, 0.025f), wood::Dark), Vec3(tipMiddle, 0, tipZ)),
          Placed(mb::Box(Vec3(0.55f, 0.1f, 0.025f), wood::Dark), Vec3(tipMiddle, 0, -tipZ)),
      },
      "BroadWing");
}

Mesh TailPlaneMesh() {
  const mb::WingShape shape{.span = 1.2f,
                            .rootChord = 0.36f,
                            .tipChord = 0.24f,
                            .thickness = 0.08f,
                            .sweep = 0.08f,
                            .airfoilPoints = 4};
  const float tipMiddle = 0.5f * shape.rootChord - shape.sweep - 0.5f * shape.tipChord;
  // Half the mark's 0.03 width is taken off, so its outer face is flush with the wing tip at z =
  // 0.6. The mark is 0.024 high and the tip about 0.019 thick (0.08 of the 0.24 chord), so it
  // shows on both surfaces.
  const float tipZ = 0.5f * shape.span - 0.015f;
  return Merged(
      {
          mb::Wing(shape, paper::Fold),
          Placed(mb::Box(Vec3(0.24f, 0.024f, 0.03f), paper::Pencil), Vec3(tipMiddle, 0, tipZ)),
          Placed(mb::Box(Vec3(0.24f, 0.024f, 0.03f), paper::Pencil), Vec3(tipMiddle, 0, -tipZ)),
      },
      "TailPlane");
}

Mesh SweptWingMesh() {
  const mb::WingShape shape{.span = 2.6f,
                            .rootChord = 0.8f,
                            .tipChord = 0.32f,
                            .thickness = 0.09f,
                            .sweep = 0.5f,
                            .airfoilPoints = 5};
  const float tipMiddle = 0.5f * shape.rootChord - shape.sweep - 0.5f * shape.tipChord;
  const float tipZ = 0.5f * shape.span;
  const std::vector<mb::LoftSection> tank = mb::CapsuleSections(0.55f, 0.055f, 2);
  // Blue roundels on the upper surface, half-way out.
  const float f = 0.6f;
  // Chord and leading edge are interpolated at the fraction `f` of the half span. At 0.6 the chord
  // is 0.512 and the roundel sits at x = 0.4 - 0.3 - 0.154, about -0.054, which is 30% of the
  // chord behind the leading edge.
  const float chord = shape.rootChord + (shape.tipChord - shape.rootChord) * f;
  const float roundelX = 0.5f * shape.rootChord - shape.sweep * f - 0.3f * chord;
  // Thickness is a fraction of the chord, so half of it here is about 0.023. The extra 0.002 lifts
  // the middle of the 0.01 thick disc above that height: its top shows while its underside stays
  // sunk in the wing.
  const float roundelY = 0.5f * shape.thickness * chord + 0.002f;
  return Merged(
      {
          mb::Wing(shape, steel::Mid),
          Placed(mb::Fuselage(tank, 8, steel::Red), Vec3(tipMiddle + 0.04f, 0, tipZ)),
          Placed(mb::Fuselage(tank, 8, steel::Red), Vec3(tipMiddle + 0.04f, 0, -tipZ)),
          Placed(mb::Cylinder(0.09f, 0.01f, 8, Axis::Y, steel::Blue), Vec3(roundelX, roundelY, f * tipZ)),
          Placed(mb::Cylinder(0.09f, 0.01f, 8, Axis::Y, steel::Blue), Vec3(roundelX, roundelY, -f * tipZ)),
      },
      "SweptWing");
}

Mesh DeltaWingMesh() {
  const mb::WingShape shape{.span = 2.2f,
                            .rootChord = 1.3f,
                            .tipChord = 0.12f,
                            .thickness = 0.07f,
                            .sweep = 1.05f,
                            .airfoilPoints = 5};
  const float half = 0.5f * shape.span;
  const Vec3 rootLeading(0.5f * shape.rootChord, 0, 0);
  const Vec3 tipLeading(0.5f * shape.rootChord - shape.sweep, 0, half);
  const float tipMiddle = tipLeading.x - 0.5f * shape.tipChord;
  // Cyan strips along both leading edges: a thin box turned about y from +x onto the edge.
  const Vec3 edge = tipLeading - rootLeading;
  const float length = glm::length(edge);
  // A turn by t about y takes +x to (cos t, 0, -sin t), hence the minus sign on z. The edge
  // (-1.05, 0, 1.1) gives about -134 degrees.
  const float turn = std::atan2(-edge.z, edge.x) * kRadToDeg;
  // `side` is +1 or -1. It mirrors both the end point in z and the turn, so one calculation serves
  // both edges. The box is centred on the midpoint of its edge, at (0.125, 0, ±0.55) before the
  // small lift.
  const auto strip = [&](float side) {
    return Placed(mb::Box(Vec3(length, 0.012f, 0.03f), scifi::Cyan),
                  0.5f * (rootLeading + Vec3(tipLeading.x, 0, side * half)) + Vec3(0, 0.004f, 0),
                  Vec3(0, side * turn, 0));
  };
  const mb::FinShape fin{
      .rootChord = 0.3f, .tipChord = 0.1f, .height = 0.2f, .sweep = 0.15f, .thickness = 0.02f};
  return Merged(
      {
          mb::Wing(shape, scifi::Hull),
          strip(1.0f),
          strip(-1.0f),
          Placed(mb::Fin(fin, scifi::Violet), Vec3(tipMiddle, 0, half)),
          Placed(mb::Fin(fin, scifi::Violet), Vec3(tipMiddle, 0, -half)),
      },
      "DeltaWing");
}

// ---------------- rudders ----------------

Mesh PaperFlapMesh() {
  // The pencil strip covers x = -0.02 to 0. At 0.024 high against the board's 0.022 it stands just
  // proud above and below, which keeps the faces from coinciding.
  return Merged({FlapBoard(0.14f, 1.0f, 0.022f, 0.006f, paper::Fold),
                 Placed(mb::Box(Vec3(0.02f, 0.024f, 1.0f), paper::Pencil), Vec3(-0.01f, 0, 0))},
                "PaperFlap");
}

Mesh WoodElevatorMesh() {
  // The rod needs no placing, as its axis is already the hinge line through the origin. It sticks
  // out 0.02 beyond the flap at each end.
  return Merged({FlapBoard(0.18f, 1.1f, 0.03f, 0.008f, wood::Dark),
                 mb::Cylinder(0.018f, 1.14f, 6, Axis::Z, wood::Char)},
                "WoodElevator");
}

Mesh TallRudderMesh() {
  // The red wedge covers the last 0.06 of the chord and follows the board's taper slightly outside
  // it: 0.018 against 0.016 at x = -0.24, and 0.011 against 0.01 at the trailing edge. If the
  // chord or either thickness changes, work out these heights again.
  return Merged({FlapBoard(0.3f, 1.2f, 0.04f, 0.01f, steel::Mid),
                 Wedge(0.06f, 0.011f, 0.018f, 1.2f, 1.2f, Vec3(-0.27f, 0, 0), steel::Red),
                 mb::Cylinder(0.022f, 1.24f, 8, Axis::Z, steel::Dark)},
                "TallRudder");
}

Mesh IonVaneMesh() {
  // The cyan wedge runs from x = -0.16, the trailing edge, to -0.13. Its centre of -0.145 depends
  // on the chord and has to move with it.
  return Merged({FlapBoard(0.16f, 0.8f, 0.03f, 0.008f, scifi::Panel),
                 Wedge(0.03f, 0.009f, 0.012f, 0.8f, 0.8f, Vec3(-0.145f, 0, 0), scifi::Cyan),
                 mb::Cylinder(0.018f, 0.84f, 6, Axis::Z, scifi::Violet)},
                "IonVane");
}

// ---------------- thrusters ----------------

Mesh RubberPropMesh() {
  const mb::PropellerShape prop{.blades = 2,
                                .radius = 0.22f,
                                .bladeWidth = 0.07f,
                                .tipWidth = 0.04f,
                                .bladeThickness = 0.012f,
                                .pitch = 22,
                                .hubRadius = 0.025f,
                                .hubLength = 0.04f,
                                .hubSegments = 6};
  // The stick ends at x = 0.1, where the bearing block begins, and the propeller turns just ahead
  // of the block. The rubber band's top touches the stick's underside at y = -0.0225.
  return Merged(
      {
          Placed(mb::Box(Vec3(0.3f, 0.045f, 0.045f), paper::Fold), Vec3(-0.05f, 0, 0)),
          Placed(mb::Box(Vec3(0.06f, 0.07f, 0.06f), paper::Sheet), Vec3(0.13f, 0, 0)),
          Placed(mb::Box(Vec3(0.26f, 0.015f, 0.05f), paper::Pencil), Vec3(-0.05f, -0.03f, 0)),
          Placed(mb::Propeller(prop, paper::Pencil), Vec3(0.18f, 0, 0)),
      },
      "RubberProp");
}

Mesh PropellerMesh() {
  const mb::PropellerShape prop{.blades = 2,
                                .radius = 0.42f,
                                .bladeWidth = 0.09f,
                                .tipWidth = 0.05f,
                                .bladeThickness = 0.02f,
                                .pitch = 20,
                                .hubRadius = 0.06f,
                                .hubLength = 0.06f,
                                .hubSegments = 8};
  // The spinner is centred at 0.28 and 0.12 long, so its base is at x = 0.22, just ahead of the
  // propeller's middle. Its radius of 0.065 is a little more than the hub's 0.06, so it covers the
  // hub from the front.
  return Merged(
      {
          Body({{-0.25f, 0.06f}, {-0.1f, 0.13f}, {0.12f, 0.14f}, {0.2f, 0.12f}}, 8, wood::Varnish),
          Band(0.142f, 0.03f, 8, 0.05f, wood::Dark),
          Placed(mb::Propeller(prop, wood::Char), Vec3(0.21f, 0, 0)),
          Placed(mb::Cone(0.065f, 0.12f, 8, Axis::X, wood::Balsa), Vec3(0.28f, 0, 0)),
      },
      "Propeller");
}

Mesh JetEngineMesh() {
  // The nozzle is a loft of its own because a loft takes one colour. Its front ring repeats the
  // nacelle's rear ring, radius 0.09 at x = -0.45, so the two meet without a step; change both
  // together. The pylon starts at y = 0.13, inside the nacelle, which hides its lower edge.
  return Merged(
      {
          Body({{-0.45f, 0.09f}, {-0.32f, 0.14f}, {0.28f, 0.15f}, {0.42f, 0.13f}}, 10, steel::Mid),
          Band(0.1f, 0.02f, 10, 0.425f, steel::Gunmetal),
          Body({{-0.58f, 0.07f}, {-0.45f, 0.09f}}, 10, steel::Gunmetal),
          Band(0.146f, 0.05f, 10, -0.3f, steel::Red),
          Band(0.152f, 0.06f, 10, 0.1f, steel::Blue),
          Placed(mb::Box(Vec3(0.3f, 0.1f, 0.03f), steel::Dark), Vec3(0, 0.18f, 0)),
      },
      "JetEngine");
}

Mesh IonDriveMesh() {
  // The emitter cone is turned 180 degrees about y so that it points backwards, and 30 about x to
  // match the six-sided body. Its base then lies at x = -0.35, on the body's rear ring, and its
  // radius of 0.11 keeps it within that ring's 0.12.
  return Merged(
      {
          Body({{-0.35f, 0.12f}, {0.25f, 0.12f}, {0.38f, 0.07f}}, 6, scifi::Hull),
          Band(0.13f, 0.035f, 6, -0.15f, scifi::Cyan),
          Band(0.13f, 0.035f, 6, 0.1f, scifi::Cyan),
          Placed(mb::Cone(0.11f, 0.14f, 6, Axis::X, scifi::Violet), Vec3(-0.42f, 0, 0), Vec3(30, 180, 0)),
          Band(0.075f, 0.03f, 6, 0.39f, scifi::Panel),
      },
      "IonDrive");
}

Mesh BulletMesh() {
  // The radius matches the 0.05 of the SphereCollider in BulletTemplate. The two numbers are
  // written separately, so change them together to keep hits in line with what is seen.
  Mesh mesh = mb::Sphere(0.05f, 6, 4, Hex(0xFFD24A));
  mesh.name = "Bullet";
  return mesh;
}

}  // namespace sw::partgen
