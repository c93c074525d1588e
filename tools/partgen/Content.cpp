/*
 * Generates the game's built-in content under a resources folder: meshes, part templates,
 * catalogue entries, paints and planes. BuildParts first makes an index of parts measured on
 * meshes that have been through glTF, and WriteContent takes that index and writes the files.
 * Existing templates are merged so that components and children added by others survive. The
 * catalogue files are then read back from disk, and only after that are stale files pruned, using
 * the Writer's record of what this run wrote.
 */
#include "Content.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "Shapes.h"
#include "TemplateFile.h"
#include "Textures.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/mesh/Gltf.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw::partgen {

namespace {

// Starts with "Projectile_" so that the pruning pattern for projectile meshes covers it.
constexpr const char* kBulletMesh = "Projectile_Bullet";

// Structural leaves the switch and shares the final return, which therefore also serves as the
// fallback.
std::string_view ButtonFolder(PartType kind) {
  switch (kind) {
    case PartType::Lift:
      return GlobalNames::LiftButtonsRelativePath;
    case PartType::Thrust:
      return GlobalNames::ThrustButtonsRelativePath;
    case PartType::Rudder:
      return GlobalNames::RudderButtonsRelativePath;
    case PartType::Structural:
      break;
  }
  return GlobalNames::StructuralButtonsRelativePath;
}

// Writes files and remembers them, so that stale generated files can be removed afterwards.
class Writer {
 public:
  explicit Writer(std::string root) : root_(std::move(root)) {}

  void Text(const std::string& relative, const std::string& text) {
    const std::string path = Prepare(relative);
    fs::WriteTextAtomic(path, text);
  }
  void Bytes(const std::string& relative, std::span<const std::uint8_t> bytes) {
    fs::WriteBytesAtomic(Prepare(relative), bytes);
  }
  std::string Path(const std::string& relative) const { return fs::Join(root_, relative); }
  // Counts distinct paths: writing the same relative path twice counts once.
  int Count() const { return static_cast<int>(written_.size()); }

  // Removes every file of `folder` matching `pattern` that this run did not write.
  void Prune(const std::string& folder, std::string_view pattern) const {
    // The comparison is on the relative path as text, so `folder` must be spelled just as it was
    // when writing. "Meshes" with "Part_A.gltf" is looked up as "Meshes/Part_A.gltf"; another
    // spelling of the same folder would get fresh files deleted.
    for (const std::string& name : fs::List(Path(folder), pattern)) {
      const std::string relative = folder + "/" + name;
      if (!written_.count(relative)) fs::Delete(Path(relative));
    }
  }

 private:
  // Both writing methods go through here, so a file cannot be written without being recorded,
  // which would expose it to Prune(). The parent folder is created first because the content tree
  // may not exist yet.
  std::string Prepare(const std::string& relative) {
    written_.insert(relative);
    const std::string path = Path(relative);
    fs::CreateDirectories(std::filesystem::path(path).parent_path().string());
    return path;
  }

  std::string root_;
  std::set<std::string> written_;
};

std::string Pretty(const Json& json) {
  return WriteJson(json, true) + "\n";
}

// What the generator makes on a part or projectile template: these component types on the top
// object, and these children. Everything else in a template file belongs to other parts of the game (the
// workshop's placement rules and their "CreationControl" boxes, highlighters, effects) and is kept as it is
// when the template is made again.
bool GeneratedComponent(const Json& component) {
  // A component without a type reads as "" and so counts as somebody else's, which means it is
  // kept. A type that the generator starts to make must be added here, or the file's old component
  // would be appended beside the new one on each run.
  const std::string type = component.value("type", "");
  return type == "BoxCollider" || type == "PlanePart" || type == "GunPart" || type == "PartAcceleration" ||
         type == "MeshRenderer" || type == "SphereCollider" || type == "Rigidbody" || type == "Projectile";
}
// The same rule for children, by name. A listed child in the file is dropped in favour of the
// generated one, so hand edits inside it do not last.
bool GeneratedChild(const Json& child) {
  const std::string name = child.value("name", "");
  return name == "RudderPivot" || name == "RudderAttachPoint" || name == "ThrustPoint" ||
         name == "MassCenter" || name == GlobalNames::MeshScalerName || name == "Muzzle";
}

// The generated template with the kept parts of the file already at `path`: kept components after
// the generated ones, the file's own "CreationControl" instead of the generated placeholder, other
// kept children after the generated ones; each in the file's order.
Json KeepOthersWork(Json generated, const std::string& path) {
  // On a first run there is nothing to keep. Otherwise the file must still hold its old contents,
  // so this has to run before the template is written.
  if (!fs::Exists(path)) return generated;
  const Json existing = ParseJson(fs::ReadText(path), path);
  for (const Json& c : existing.value("components", Json::array()))
    if (!GeneratedComponent(c)) generated["components"].push_back(c);
  const Json kept = existing.value("children", Json::array());
  // Returning here avoids adding an empty "children" array to a template that has none.
  if (kept.empty()) return generated;
  if (!generated.contains("children")) generated["children"] = Json::array();
  Json& children = generated["children"];
  for (const Json& c : kept) {
    if (GeneratedChild(c)) continue;
    // A kept child replaces a generated one of the same name in place, which is how the file's own
    // "CreationControl" takes over from the placeholder without moving. With no match it goes to
    // the end.
    const auto same = std::find_if(children.begin(), children.end(),
                                   [&](const Json& g) { return g.value("name", "") == c.value("name", ""); });
    if (same != children.end()) {
      *same = c;
    } else {
      children.push_back(c);
    }
  }
  return generated;
}

}  // namespace

// Used both for measuring in BuildParts and for writing in WriteContent. The mesh builders have to
// give the same result on each call, or the catalogue figures would not belong to the written
// mesh.
std::vector<std::uint8_t> MeshFileBytes(const PartDesign& design) {
  Mesh mesh = design.buildMesh();
  mesh.name = MeshName(design);
  mesh.CheckValid(design.templateName);
  return WriteGltfBytes(mesh, GltfFormat::Text);
}

PartIndex BuildParts() {
  PartIndex index;
  for (const PartDesign& design : BuiltInParts()) {
    const std::vector<std::uint8_t> bytes = MeshFileBytes(design);
    // The mesh is read back from its own file bytes, not taken from the builder, so that the
    // measurements include whatever rounding the format brings.
    auto mesh = std::make_shared<Mesh>(LoadGltfFromBytes(bytes, MeshName(design) + ".gltf"));
    BuiltPart part;
    // Points into the list from BuiltInParts(), so those designs must outlive the index.
    part.design = &design;
    part.measured = MeasureMesh(*mesh, Vec3(1));
    part.bounds = mesh->GetBounds();
    // Comes after the measurement and the bounds, since both still need the pointer that is moved
    // away here.
    part.mesh = std::move(mesh);
    // The template name is the key, and it also names the mesh and template files. A duplicate
    // would overwrite another part's files, so it stops the run.
    if (!index.emplace(design.templateName, std::move(part)).second)
      throw std::logic_error("two built-in parts use the template " + design.templateName);
  }
  return index;
}

std::string IconName(const PlaneDesign& plane) {
  return "Icon" + plane.name;
}

// Returns the number of files written. An exception on the way leaves the files written so far in
// place and skips the pruning, so stale files are removed only after a complete run.
int WriteContent(const std::string& resources, const PartIndex& parts) {
  Writer out(resources);
  const std::string templates(GlobalNames::ResourcePlanePartsPath);

  for (const PartDesign& design : BuiltInParts()) {
    // at() throws when the index has no entry for a design, so `parts` must come from the same
    // built-in list.
    const BuiltPart& part = parts.at(design.templateName);
    out.Bytes("Meshes/" + MeshName(design) + ".gltf", MeshFileBytes(design));
    const std::string templateFile = templates + "/" + design.templateName + ".json";
    // The merge reads the present file while the argument is being built, before Text() replaces
    // it.
    out.Text(templateFile, Pretty(KeepOthersWork(PartTemplate(part), out.Path(templateFile))));
    const std::string button = std::string(ButtonFolder(design.kind)) + "/" + design.buttonFile + ".json";
    const std::string text = ButtonFileText(part);
    out.Text(button, text);
  }

  // The gun's shot.
  {
    Mesh bullet = BulletMesh();
    bullet.name = kBulletMesh;
    out.Bytes(std::string("Meshes/") + kBulletMesh + ".gltf", WriteGltfBytes(bullet, GltfFormat::Text));
    const std::string bulletFile = std::string(kBulletTemplate) + ".json";
    out.Text(bulletFile, Pretty(KeepOthersWork(BulletTemplate(kBulletMesh), out.Path(bulletFile))));
  }

  for (const PaintTexture& paint : BuiltInPaints())
    out.Bytes(std::string(GlobalNames::ResourcesTexturesRelativePath) + "/" + paint.name + ".png",
              paint.draw().EncodePng());

  for (const PlaneDesign& plane : BuiltInPlanes()) {
    const PlaneTreeJsonFormat records = BuildPlane(plane, parts, IconName(plane));
    const std::string text = WriteRecord(records);
    // Checked before writing, so a plane that the reader rejects does not reach the resources
    // folder. The parsed result itself is not needed.
    ReadPlaneFile(text, plane.name + ".json");  // refuses anything the game would refuse
    const std::string_view folder = plane.rewarded ? GlobalNames::ResourcesRewardedPlanesRelativePath
                                                   : GlobalNames::ResourcesPremadePlanesRelativePath;
    out.Text(std::string(folder) + "/" + plane.name + ".json", text);
    // Rewarded planes get a plane file but no catalogue button, which is why the read-back loop
    // below skips them as well.
    if (!plane.rewarded) {
      const PremadePlaneButtonData button =
          PlaneButton(plane, records.PlanePresentationData.DisplayCameraDistance);
      out.Text(std::string(GlobalNames::PremadePlaneButtonsRelativePath) + "/" + plane.name + ".json",
               WriteRecord(button));
    }
  }

  // Every catalogue file through the game's own reader.
  for (const PartDesign& design : BuiltInParts()) {
    const std::string name = design.buttonFile + ".json";
    const std::string text = fs::ReadText(out.Path(std::string(ButtonFolder(design.kind)) + "/" + name));
    switch (design.kind) {
      case PartType::Structural:
        ReadCatalogueFile<StructuralPartButtonData>(text, name);
        break;
      case PartType::Lift:
        ReadCatalogueFile<LiftPartButtonData>(text, name);
        break;
      case PartType::Rudder:
        ReadCatalogueFile<RudderPartButtonData>(text, name);
        break;
      case PartType::Thrust:
        ReadCatalogueFile<ThrustPartButtonData>(text, name);
        break;
    }
  }
  for (const PlaneDesign& plane : BuiltInPlanes()) {
    if (plane.rewarded) continue;
    const std::string name = plane.name + ".json";
    ReadCatalogueFile<PremadePlaneButtonData>(
        fs::ReadText(out.Path(std::string(GlobalNames::PremadePlaneButtonsRelativePath) + "/" + name)), name);
  }

  // What an earlier run made and this one did not.
  out.Prune("Meshes", "Part_*.gltf");
  out.Prune("Meshes", "Projectile_*.gltf");
  out.Prune(templates, "*.json");
  for (PartType kind : {PartType::Structural, PartType::Lift, PartType::Rudder, PartType::Thrust})
    out.Prune(std::string(ButtonFolder(kind)), "*.json");
  out.Prune(std::string(GlobalNames::PremadePlaneButtonsRelativePath), "*.json");
  out.Prune(std::string(GlobalNames::ResourcesPremadePlanesRelativePath), "*.json");
  out.Prune(std::string(GlobalNames::ResourcesRewardedPlanesRelativePath), "*.json");
  return out.Count();
}

}  // namespace sw::partgen
