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
#include <utility>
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
//
// A mesh named in a file is read from the library only when first asked for (drawn, measured,
// collided with): templates name meshes that a headless flight never looks at, and reading their
// glTF files was most of the time it took to build a plane there. A name the library does not
// know is still reported as the file loads (see JsonAdapter below).
class MeshRef {
 public:
  MeshRef() = default;
  // A mesh set by code, under any name (or none).
  MeshRef(std::string name, std::shared_ptr<Mesh> mesh)
      : name(std::move(name)), mesh_(std::move(mesh)), looked_(true) {}
  // The library's mesh of that name, read when first asked for.
  static MeshRef Named(std::string name);

  std::string name;

  // The mesh, or null for none or a name the library cannot give (then logged once per name).
  const std::shared_ptr<Mesh>& Get() const;
  explicit operator bool() const { return Get() != nullptr; }

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable bool looked_ = true;  // false while a name waits to be looked up
};

template <>
struct JsonAdapter<MeshRef> {
  static Json ToJson(const MeshRef& m) { return m.name.empty() ? Json() : Json(m.name); }
  // A name from the library; null or "" is no mesh. An unknown name keeps the name without a
  // mesh (drawn as nothing) and logs one error per name as the file loads; a known one is read
  // when first used. A value that is not a name throws RecordError.
  static void FromJson(const Json& j, MeshRef& m, const std::string& path);
};

}  // namespace sw
