#pragma once
// Builds every built-in part in memory (meshes through a glTF round trip, measured) and writes the
// whole built-in content under a resources folder.
#include <string>
#include <vector>

#include "Planes.h"

namespace sw::partgen {

// Every built-in part: its mesh built, written to glTF bytes and read back, then measured.
PartIndex BuildParts();
// The glTF text of a part's mesh, exactly as it is written to resources/Meshes.
std::vector<std::uint8_t> MeshFileBytes(const PartDesign& design);

// The icon texture of a plane ("Icon" + plane name), rendered by `skywright-partgen icons`.
std::string IconName(const PlaneDesign& plane);

// Writes meshes, templates, catalogue files, paint textures, planes and plane-shop entries under
// `resources` and removes the files of those kinds it no longer makes. A part template that
// already exists keeps what other parts of the game added to it (the workshop's placement rules
// and their "CreationControl" boxes, highlighters): the generator only remakes the colliders,
// PlanePart, GunPart, PartAcceleration, markers, MeshScaler and Muzzle. Every file is read back
// through the game's own checked readers before this returns. Returns the number of files written.
int WriteContent(const std::string& resources, const PartIndex& parts);

}  // namespace sw::partgen
