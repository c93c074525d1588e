#pragma once
// A built-in part made real: its mesh as the game will read it back from resources/Meshes, the
// figures measured from that mesh, and the records its catalogue entry and plane files hold.
//
// The measured figures (AreaCrossSectionX/Y, SurfaceArea, DragCenter, WingSpan, LiftCenter and the
// mass-centre marker) always come from UtilsMesh on the mesh read back from its glTF file, so the
// catalogue matches what the workshop measures on the shipped mesh, digit for digit.
#include <memory>
#include <string>

#include "Parts.h"
#include "platform/mesh/Mesh.h"
#include "shared/CatalogueRecords.h"
#include "shared/PlaneRecords.h"
#include "workshop/MeshData.h"

namespace sw::partgen {

// The PartID a catalogue entry carries until placement gives the part its own.
inline constexpr const char* kPlaceholderPartID = "00000000-0000-4000-8000-000000000000";

// The mesh name a part's renderer asks MeshLibrary for ("Part_" + template name); its file is
// resources/Meshes/<name>.gltf.
std::string MeshName(const PartDesign& design);

struct BuiltPart {
  const PartDesign* design = nullptr;
  std::shared_ptr<const Mesh> mesh;  // as read back from its file
  MeshData measured;                 // at scale 1, pivot at the origin
  Bounds bounds;                     // of the mesh, in the part's coordinates
};

// The measurement of a part's mesh under its MeshScaler's `scale`, pivot at the origin.
MeshData MeasureMesh(const Mesh& mesh, Vec3 scale);

// The part record of a fresh part of this kind at `scale` (figures measured at that scale), with
// the placeholder PartID, no parent and no placement.
PlanePartData PartRecord(const BuiltPart& part, Vec3 scale = Vec3(1));
LiftPartData LiftRecord(const BuiltPart& part, Vec3 scale = Vec3(1));
RudderPartData RudderRecord(const BuiltPart& part);
ThrustPartData ThrustRecord(const BuiltPart& part);

// The distance at which the shop previews the part: it fills most of the view.
float PreviewDistance(const BuiltPart& part);

// The catalogue entry's file text (compact JSON, as the game writes catalogue files).
std::string ButtonFileText(const BuiltPart& part);

}  // namespace sw::partgen
