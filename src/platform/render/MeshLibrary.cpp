#include "platform/render/MeshLibrary.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/mesh/Gltf.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/render/RenderError.h"

namespace sw {
namespace {
using Builder = std::function<Mesh()>;

const std::map<std::string, Builder, std::less<>>& BuiltIns() {
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"Box", [] { return MeshBuilder::Box(Vec3(1)); }},
      {"Cube", [] { return MeshBuilder::Box(Vec3(1)); }},
      {"Sphere", [] { return MeshBuilder::Sphere(0.5f, 16, 10); }},
      {"Cylinder", [] { return MeshBuilder::Cylinder(0.5f, 1, 12, Axis::X); }},
      {"Cone", [] { return MeshBuilder::Cone(0.5f, 1, 12, Axis::X); }},
      {"Capsule", [] { return MeshBuilder::Fuselage(MeshBuilder::CapsuleSections(1, 0.25f, 3), 12); }},
      {"Plane", [] { return MeshBuilder::Grid(Vec2(10, 10), 10, 10); }},
      {"Quad",
       [] {
         Mesh m = MeshBuilder::Grid(Vec2(1, 1));
         // Stand the grid up: its +y face turns to −z, its uv v = 0 edge to the bottom.
         m.Transform(glm::mat4_cast(glm::angleAxis(-90 * kDegToRad, Vec3(1, 0, 0))));
         return m;
       }},
      {"Wing", [] { return MeshBuilder::Wing(MeshBuilder::WingShape{}); }},
      {"Fin", [] { return MeshBuilder::Fin(MeshBuilder::FinShape{}); }},
      {"Propeller", [] { return MeshBuilder::Propeller(MeshBuilder::PropellerShape{}); }},
  };
  return builders;
}

struct MeshLibraryState {
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> registered;
  std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
  std::set<std::string, std::less<>> fromBundles;  // cached names read from a bundle
  std::uint64_t sourceGeneration = 0;              // Assets::Generation() the cache agrees with
};

bool MeshInSources(std::string_view name);

MeshLibraryState& GetMeshLibraryState() {
  static MeshLibraryState s;
  // A bundle loaded or unloaded may bring or take a mesh: what came from a bundle, and what a
  // bundle now holds under the same name, is read again when next asked for (renderers keep the
  // meshes they already hold).
  if (s.sourceGeneration != Assets::Generation()) {
    s.sourceGeneration = Assets::Generation();
    std::erase_if(s.cache, [&](const auto& entry) {
      return s.fromBundles.count(entry.first) > 0 || MeshInSources(entry.first);
    });
    s.fromBundles.clear();
  }
  return s;
}

// The file names a mesh name stands for: the name itself when it has a glTF extension, else the
// name with ".glb" and with ".gltf".
std::vector<std::string> MeshFileCandidates(std::string_view name) {
  const std::string n(name);
  if (n.ends_with(".glb") || n.ends_with(".gltf")) return {n};
  return {n + ".glb", n + ".gltf"};
}

// The mesh from the first loaded bundle that holds it, newest first; nothing when none does.
// A mesh file that does not read whole throws MeshError naming the bundle: it is never used in part.
std::optional<Mesh> MeshFromSources(std::string_view name) {
  if (!fs::IsPlainFileName(std::string(name))) return std::nullopt;
  for (const std::string& file : MeshFileCandidates(name)) {
    std::optional<SourcedBytes> found;
    try {
      found = Assets::LoadBytesFromSources("Meshes", file);
    } catch (const std::exception& e) {
      throw MeshError("Mesh file '" + file + "': " + e.what());
    }
    if (!found) continue;
    try {
      return LoadGltfFromBytes(found->bytes, file);
    } catch (const MeshError& e) {
      throw MeshError(std::string(e.what()) + " (from " + found->sourceName + ")");
    }
  }
  return std::nullopt;
}

bool MeshInSources(std::string_view name) {
  if (!fs::IsPlainFileName(std::string(name))) return false;
  for (const std::string& file : MeshFileCandidates(name)) try {
      if (Assets::LoadBytesFromSources("Meshes", file)) return true;
    } catch (const std::exception&) {
      return true;  // there, but does not read back: Get says why
    }
  return false;
}

std::optional<std::string> MeshFileName(std::string_view name) {
  const std::string n(name);
  if (!fs::IsSafeRelativePath(n) || n.empty()) return std::nullopt;
  for (const std::string& candidate : {n, n + ".glb", n + ".gltf"}) {
    const bool hasExtension = candidate.ends_with(".glb") || candidate.ends_with(".gltf");
    if (hasExtension && Resources::Exists("Meshes", candidate)) return candidate;
  }
  return std::nullopt;
}
}  // namespace

std::shared_ptr<Mesh> MeshLibrary::Get(std::string_view name) {
  auto& s = GetMeshLibraryState();
  if (auto it = s.registered.find(name); it != s.registered.end()) return it->second;
  if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
  std::shared_ptr<Mesh> mesh;
  if (auto fromBundle = MeshFromSources(name)) {
    mesh = std::make_shared<Mesh>(std::move(*fromBundle));
    s.fromBundles.insert(std::string(name));
  } else if (auto b = BuiltIns().find(name); b != BuiltIns().end()) {
    mesh = std::make_shared<Mesh>(b->second());
  } else if (auto file = MeshFileName(name)) {
    mesh = std::make_shared<Mesh>(LoadGltf(Resources::PathOf("Meshes", *file)));
  } else {
    std::string known;
    for (const auto& n : BuiltInNames()) known += (known.empty() ? "" : ", ") + n;
    throw RenderError("no mesh named '" + std::string(name) + "' (built in: " + known +
                      "; files: " + Resources::PathOf("Meshes", std::string(name) + ".glb") + " or .gltf)");
  }
  if (mesh->name.empty()) mesh->name = std::string(name);
  s.cache.emplace(std::string(name), mesh);
  return mesh;
}

bool MeshLibrary::Exists(std::string_view name) {
  auto& s = GetMeshLibraryState();
  return s.registered.count(name) || s.cache.count(name) || MeshInSources(name) || BuiltIns().count(name) ||
         MeshFileName(name);
}

void MeshLibrary::Register(std::string name, std::shared_ptr<Mesh> mesh) {
  GetMeshLibraryState().registered[std::move(name)] = std::move(mesh);
}

std::vector<std::string> MeshLibrary::BuiltInNames() {
  std::vector<std::string> out;
  for (const auto& [n, b] : BuiltIns()) out.push_back(n);
  return out;
}

void MeshLibrary::ClearCache() {
  GetMeshLibraryState().cache.clear();
  GetMeshLibraryState().fromBundles.clear();
}

namespace {
// A missing mesh file leaves the renderer drawing nothing, reported once per name, so a scene
// with one bad name still loads.
std::shared_ptr<Mesh> MeshOrNothing(const std::string& name, const std::string& where) {
  try {
    return MeshLibrary::Get(name);
  } catch (const std::exception& e) {
    static std::set<std::string> reported;
    if (reported.insert(name).second) Log::Error(where + e.what() + "; drawing nothing");
    return nullptr;
  }
}
}  // namespace

MeshRef MeshRef::Named(std::string name) {
  MeshRef m;
  m.name = std::move(name);
  m.looked_ = m.name.empty();
  return m;
}

const std::shared_ptr<Mesh>& MeshRef::Get() const {
  if (!looked_) {
    looked_ = true;
    mesh_ = MeshOrNothing(name, "mesh '" + name + "': ");
  }
  return mesh_;
}

void JsonAdapter<MeshRef>::FromJson(const Json& j, MeshRef& m, const std::string& path) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    m = {};
    return;
  }
  if (!j.is_string()) record_detail::WrongType(path, "a mesh name", j);
  const std::string name = j.get<std::string>();
  if (MeshLibrary::Exists(name)) {
    m = MeshRef::Named(name);
  } else {
    m = MeshRef(name, MeshOrNothing(name, "'" + path + "': "));
  }
}

}  // namespace sw
