#pragma once
// Procedural low-poly shapes for the built-in parts, props and level pieces. Every builder gives a
// valid indexed mesh with flat face normals, texture coordinates in [0, 1] and, when a colour is
// passed, that colour on every vertex. Closed shapes have every normal pointing outwards.
//
// Shapes are centred on the origin unless a builder says otherwise. Lengths are world units;
// parts are typically 0.2 to 3 units long. Sizes must be finite and positive (some may be 0 where
// noted) and segment counts at least 3; anything else throws MeshError naming the builder.
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/mesh/Mesh.h"

namespace sw {

enum class Axis { X, Y, Z };

namespace MeshBuilder {

// A box of the given edge lengths.
Mesh Box(Vec3 size, std::optional<Color> color = {});

// A box whose cross-section changes linearly along `axis`: `startSize` at −length/2, `endSize` at
// +length/2. Cross-sections are measured along the next two axes in turn (X: y then z; Y: z then
// x; Z: x then y). An end size may be 0 (a pyramid, a wedge).
Mesh TaperedBox(Vec2 startSize, Vec2 endSize, float length, Axis axis = Axis::Y,
                std::optional<Color> color = {});

// A cylinder of `segments` flat sides along `axis`, from −length/2 to +length/2, with both ends
// capped.
Mesh Cylinder(float radius, float length, int segments, Axis axis = Axis::X, std::optional<Color> color = {});

// A cone along `axis`: the base disc at −length/2, the tip at +length/2.
Mesh Cone(float radius, float length, int segments, Axis axis = Axis::X, std::optional<Color> color = {});

// One ring of a lofted body: its position along x and its radius (may be 0: a point).
struct LoftSection {
  float x = 0;
  float radius = 0;
};

// A body of revolution about the x axis through the rings in order (x must not decrease), each
// ring a polygon of `segments` sides. The first and last rings are closed with flat caps. At least
// two rings.
Mesh Fuselage(std::span<const LoftSection> sections, int segments, std::optional<Color> color = {});

// Rings for a capsule-like fuselage of total `length` along x, centred: a straight middle of
// `radius` with rounded ends of `capRings` rings each (0 gives flat ends). Needs length >= 2 ×
// radius.
std::vector<LoftSection> CapsuleSections(float length, float radius, int capRings);

// A wing: a symmetric airfoil in the x-y plane (leading edge towards +x, the direction of flight)
// extruded along z, the span axis.
struct WingShape {
  float span = 2.0f;        // tip to tip along z (bothSides) or root to tip (one side)
  float rootChord = 1.0f;   // chord length at z = 0
  float tipChord = 0.6f;    // chord at the tips, 0 for pointed tips
  float thickness = 0.12f;  // greatest thickness as a fraction of the chord, typically 0.08–0.18
  float sweep = 0.0f;       // how far the tip's leading edge sits behind the root's, along −x
  int airfoilPoints = 6;    // points along each surface between leading and trailing edge, >= 2
  bool bothSides = true;    // true: tips at z = ±span/2; false: root at z = 0, tip at z = span
};
Mesh Wing(const WingShape& shape, std::optional<Color> color = {});

// A flat fin (a tail fin, a rudder): a trapezoid in the x-y plane standing on y = 0, with a
// little thickness along z.
struct FinShape {
  float rootChord = 1.0f;   // length along x at y = 0, centred on x = 0
  float tipChord = 0.5f;    // length along x at the top, 0 for a triangle
  float height = 0.8f;      // along +y
  float sweep = 0.3f;       // how far the top's leading edge sits behind the root's, along −x
  float thickness = 0.04f;  // along z, centred on z = 0
};
Mesh Fin(const FinShape& shape, std::optional<Color> color = {});

// Propeller blades turning about the x axis, with a hub. Each blade is a thin tapered board
// twisted by `pitch` about its own length.
struct PropellerShape {
  int blades = 2;
  float radius = 0.5f;           // centre to blade tip
  float bladeWidth = 0.12f;      // blade chord at the hub
  float tipWidth = 0.07f;        // blade chord at the tip
  float bladeThickness = 0.02f;  // along x
  float pitch = 20.0f;           // degrees of twist out of the plane of rotation
  float hubRadius = 0.06f;
  float hubLength = 0.1f;  // along x
  int hubSegments = 8;
};
Mesh Propeller(const PropellerShape& shape, std::optional<Color> color = {});

// A sphere of `segments` slices around y and `rings` bands from pole to pole (rings >= 2).
Mesh Sphere(float radius, int segments, int rings, std::optional<Color> color = {});

// A flat grid in the x-z plane facing +y, centred, of `cellsX` × `cellsZ` quads; uv (0, 0) at the
// −x, −z corner. One cell is a plain quad.
Mesh Grid(Vec2 size, int cellsX = 1, int cellsZ = 1, std::optional<Color> color = {});

}  // namespace MeshBuilder
}  // namespace sw
