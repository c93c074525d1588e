#pragma once
// Meshes by name, for renderers set up in scene and template files ("mesh": "Box").
//
// A name is looked up, in this order, among the meshes registered by code (tools, tests), the
// mesh assets of the loaded bundles (newest bundle first; asset "<name>.glb" or "<name>.gltf", or
// the name itself when it ends so), the built-in procedural shapes, and the glTF files
// resources/Meshes/<name>.glb or .gltf. A mesh asset that does not read whole is an error, never
// used in part and never replaced by the resources' mesh of that name.
// Built-in shapes, each centred on the origin, about one unit across:
//   "Box" (also "Cube"), "Sphere", "Cylinder" and "Cone" (along x, the cone's tip at +x),
//   "Capsule" (along x), "Plane" (10 × 10 in x-z, facing +y), "Quad" (1 × 1 in x-y, facing −z,
//   towards a camera looking along +z), "Wing" (span along z), "Fin", "Propeller".
// A mesh is built or read once and shared by every renderer that names it; loading or unloading
// a bundle makes the library read names again when next asked (renderers keep what they hold).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"
#include "platform/mesh/Mesh.h"

namespace sw {

class MeshLibrary {
 public:
  // The mesh, or RenderError "no mesh named '<name>'" listing where it was looked for.
  static std::shared_ptr<Mesh> Get(std::string_view name);
  static bool Exists(std::string_view name);
  // Adds or replaces a named mesh.
  static void Register(std::string name, std::shared_ptr<Mesh> mesh);
  // The names of the built-in shapes.
  static std::vector<std::string> BuiltInNames();
  // Forgets the meshes read so far (tests; content that replaced a file).
  static void ClearCache();
};

// A renderer's mesh: shared, and known by its name in files. Code may set any mesh with an
// empty or made-up name; copies (template clones) share the mesh.
struct MeshRef {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  explicit operator bool() const { return mesh != nullptr; }
};

template <>
struct JsonAdapter<MeshRef> {
  static Json ToJson(const MeshRef& m) { return m.name.empty() ? Json() : Json(m.name); }
  // A name from the library; null or "" is no mesh. An unknown name keeps the name without a
  // mesh (drawn as nothing) and logs one error per name; a value that is not a name throws RecordError.
  static void FromJson(const Json& j, MeshRef& m, const std::string& path);
};

}  // namespace sw
