#pragma once
// glTF 2.0 mesh files (.gltf text with its buffers, or binary .glb): the shape of a part, a prop
// or a piece of scenery, read into one Mesh and written back by the content tools.
//
// Only geometry is read: positions, normals, TEXCOORD_0 and COLOR_0 of every triangle primitive,
// the material's base colour factor (baked into the vertex colours), and the node placements.
// Textures and animations are not. Points and lines carry no area and are skipped.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh/Mesh.h"

namespace sw {

enum class GltfFormat {
  Text,    // .gltf: JSON with the buffer embedded as a base64 data URI
  Binary,  // .glb: JSON chunk followed by the binary buffer chunk
};

// Reads the file at `path` (either format, told apart by its first bytes) into one mesh: every
// triangle primitive of every node of the default scene (all scenes' nodes when there is no
// default), placed by the node transforms, in node order. Buffers in separate files must lie in
// the file's folder or below it. Primitives without normals get flat ones; triangle strips and
// fans are turned into plain triangles. Throws MeshError "Mesh file '<path>': <problem>".
Mesh LoadGltf(const std::string& path);

// The same from bytes already in memory (a bundle entry). `fileName` names the file in messages.
// Buffers must be embedded (data URIs or the .glb chunk); references to other files are refused.
Mesh LoadGltfFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName);

// The file for one mesh: one node, one triangle primitive with 32-bit indices. The mesh must be
// valid and hold at least one triangle; a mesh without normals is written with flat ones.
std::vector<std::uint8_t> WriteGltfBytes(const Mesh& mesh, GltfFormat format);

// Writes the mesh atomically to `path`, whose extension (".gltf" or ".glb") chooses the format.
void SaveGltf(const Mesh& mesh, const std::string& path);

}  // namespace sw
