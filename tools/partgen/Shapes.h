#pragma once
// The meshes of the built-in parts, built from the low-poly shapes of MeshBuilder and merged into
// one flat-shaded mesh per part, coloured from the material palettes.
//
// Every part mesh is in the part's own frame: x along the plane's length (the nose towards +x), y
// up, z along the span. Its origin is the part's pivot: the middle of a body or wing, the hinge of
// a flap, the centre of an engine. Lengths are world units; a glider's wing is about 2.5 across.
#include <string_view>

#include "platform/mesh/Mesh.h"

namespace sw::partgen {

// Structural bodies.
Mesh PaperBodyMesh();     // a folded paper body, deepest near the nose, with a paper clip, 1.3 long
Mesh WoodFuselageMesh();  // a balsa fuselage with canopy and tail fin, 1.5 long
Mesh LongFuselageMesh();  // a long steel fuselage, red nose, blue canopy, 2.2 long
Mesh StarPodMesh();       // a dark six-sided pod with cyan canopy and violet fins, 1.7 long
Mesh GunPodMesh();        // a short steel pod with a barrel at its nose, 1.2 long with the barrel
Mesh WoodStrutMesh();     // two balsa posts with a cross brace, 0.5 high, 0.5 apart along z

// Wings (both halves in one part, symmetric about z = 0).
Mesh PaperWingMesh();  // 2.4 span, thin and slightly swept
Mesh BroadWingMesh();  // 3.0 span, thick and straight, dark tip plates
Mesh TailPlaneMesh();  // 1.2 span, a small paper tailplane
Mesh SweptWingMesh();  // 2.6 span, steel, swept back, red tip tanks
Mesh DeltaWingMesh();  // 2.2 span delta, cyan leading edges, violet tip fins

// Rudders: flaps whose hinge is the origin; the flap trails towards −x.
Mesh PaperFlapMesh();     // 0.14 chord, 1.0 span
Mesh WoodElevatorMesh();  // 0.18 chord, 1.1 span, with its hinge rod
Mesh TallRudderMesh();    // 0.3 chord, 1.2 span, red trailing edge
Mesh IonVaneMesh();       // 0.16 chord, 0.8 span, dark with a cyan trailing edge

// Thrusters: centred on the engine, pushing along +x.
Mesh RubberPropMesh();  // a toy propeller on a stick with its rubber band
Mesh PropellerMesh();   // a wooden cowling, spinner and two-bladed propeller
Mesh JetEngineMesh();   // a steel nacelle with blue band and red nozzle ring
Mesh IonDriveMesh();    // a six-sided drive with cyan rings and a violet emitter

// A small round shot for the gun.
Mesh BulletMesh();

}  // namespace sw::partgen
