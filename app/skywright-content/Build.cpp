/*
 * Turns a content source folder into a folder the game can load from. Build reads and checks
 * content.json first, then packs each named bundle folder through CollectBundle and SourceFile,
 * and reads every written bundle back for its digest and size. Those digests, the dependency map
 * and the name lists by use pile up during that loop, and the manifest bundle, the two catalogue
 * replies and the configuration are made from them afterwards. RemoteConfig.json comes last
 * because it holds the digests of everything before it. Faults are thrown, so the first one ends
 * the build.
 */
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "ContentTool.h"
#include "content/ContentRecords.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/mesh/Gltf.h"
#include "platform/net/BundleWriter.h"
#include "platform/net/Sha256.h"
#include "shared/PlayerDataRecords.h"

namespace sw::contenttool {

namespace {

namespace stdfs = std::filesystem;

// One entry of the Bundles array. The name is also the folder read from the source and the file
// written to the output, and the use decides which list of the configuration the bundle lands in.
struct SourceBundle {
  std::string name;
  std::string use;  // world, part, texture, other
  std::vector<std::string> dependencies;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The kind of a file by the folder it lies in, and its asset name.
BundleFile SourceFile(const stdfs::path& root, const stdfs::path& file) {
  // The generic form has forward slashes on every platform, so the search for '/' below works on
  // Windows too. Textures/wood/oak.png gives the top folder Textures and the asset name oak.png;
  // the subfolder survives in the path alone. A file lying directly in the root has no slash, so
  // its own name becomes the top folder and it ends in the throw.
  const std::string relative = stdfs::relative(file, root).generic_string();
  const std::string top = relative.substr(0, relative.find('/'));
  const std::string fileName = file.filename().string();
  const std::string stem = file.stem().string();
  BundleFile out;
  out.path = relative;
  if (top == "Scenes") {
    out.kind = AssetKind::Scene;
    // Scenes, templates and lists go by the name without extension, while the other folders keep
    // it. Lists and Texts are both of kind Text, so the folder decides whether a.json is found as
    // "a" or as "a.json".
    out.name = stem;
  } else if (top == "Templates") {
    out.kind = AssetKind::Template;
    out.name = stem;
  } else if (top == "Lists") {
    out.kind = AssetKind::Text;
    out.name = stem;
  } else if (top == "Texts") {
    out.kind = AssetKind::Text;
    out.name = fileName;
  } else if (top == "Textures") {
    out.kind = AssetKind::Texture;
    out.name = fileName;
  } else if (top == "Meshes") {
    out.kind = AssetKind::Mesh;
    out.name = fileName;
  } else if (top == "Sounds") {
    out.kind = AssetKind::Sound;
    out.name = fileName;
  } else {
    throw std::runtime_error(
        "'" + file.string() +
        "' is in no known folder (Scenes, Templates, Lists, Texts, Textures, Meshes, Sounds)");
  }
  // The bytes are packed exactly as read. The parses that follow drop their results: they are
  // there to throw now on a scene, template, text or mesh that cannot be read.
  out.bytes = fs::ReadBytes(file.string());
  if (out.kind == AssetKind::Scene || out.kind == AssetKind::Template || out.kind == AssetKind::Text)
    ParseJson(std::string(out.bytes.begin(), out.bytes.end()), "'" + file.string() + "'");
  if (out.kind == AssetKind::Mesh) LoadGltfFromBytes(out.bytes, file.string());  // a mesh the game can read
  return out;
}

std::vector<BundleFile> CollectBundle(const stdfs::path& folder) {
  if (!stdfs::is_directory(folder))
    throw std::runtime_error("bundle folder '" + folder.string() + "' is missing");
  std::vector<stdfs::path> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
    // Asked before is_regular_file, which follows links and would accept a link to a file.
    if (entry.is_symlink())
      throw std::runtime_error("'" + entry.path().string() + "' is a link; bundles take files only");
    if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
      files.push_back(entry.path());
  }
  // Directory iteration has no specified order. Sorting gives the bundle the same asset order for
  // the same files.
  std::sort(files.begin(), files.end());
  std::vector<BundleFile> out;
  for (const auto& f : files) out.push_back(SourceFile(folder, f));
  return out;
}

Json EntryList(const std::vector<std::pair<std::string, std::size_t>>& bundles) {
  Json list = Json::array();
  for (const auto& [name, size] : bundles) {
    AssetBundleEntry entry;
    entry.version = 1;
    // The record's size is an int, so anything above 2147483647 bytes is entered as that number
    // instead of wrapping to a negative one.
    entry.size = static_cast<int>(std::min<std::size_t>(size, 0x7fffffff));
    // The address is the bare bundle name, not a full URL.
    entry.address = name;
    list.push_back(ToJsonValue(entry));
  }
  return list;
}

}  // namespace

void Build(const BuildOptions& options) {
  const stdfs::path source(options.source);
  const std::string description = fs::Join(options.source, "content.json");
  const Json content = ParseJson(fs::ReadText(description), "'" + description + "'");
  // A missing key yields null here, so absent and wrongly typed values fail the same test.
  // is_object has to come first, because value() throws on anything but an object.
  if (!content.is_object() || !content.value("Manifest", Json()).is_string() ||
      !content.value("Bundles", Json()).is_array())
    throw std::runtime_error("'" + description + "' should have a string Manifest and an array Bundles");
  const std::string manifestName = content["Manifest"].get<std::string>();
  if (auto p = ContentNameProblem(manifestName); !p.empty())
    throw std::runtime_error("the manifest name '" + manifestName + "' " + p);

  std::vector<SourceBundle> bundles;
  // The manifest bundle is written into the same folder as the others. Starting the set with its
  // name makes a bundle of that name count as a duplicate, where it would otherwise be
  // overwritten.
  std::set<std::string> names{manifestName};
  for (const Json& b : content["Bundles"]) {
    SourceBundle bundle;
    bundle.name = b.value("Name", "");
    bundle.use = b.value("Use", "other");
    if (auto p = ContentNameProblem(bundle.name); !p.empty())
      throw std::runtime_error("bundle name '" + bundle.name + "' " + p);
    if (!names.insert(bundle.name).second)
      throw std::runtime_error("bundle '" + bundle.name + "' is named twice");
    if (bundle.use != "world" && bundle.use != "part" && bundle.use != "texture" && bundle.use != "other")
      throw std::runtime_error("bundle '" + bundle.name + "': Use must be world, part, texture or other");
    for (const Json& d : b.value("Dependencies", Json::array()))
      bundle.dependencies.push_back(d.get<std::string>());
    bundles.push_back(std::move(bundle));
  }
  // A second pass, once all names are known, lets a bundle depend on one listed after it. The
  // manifest name is in the set as well, so it has to be refused by its own test.
  for (const auto& b : bundles)
    for (const auto& d : b.dependencies)
      if (!names.count(d) || d == manifestName)
        throw std::runtime_error("bundle '" + b.name + "' depends on '" + d + "', which is not built here");

  fs::CreateDirectories(options.out);
  Json hashes = Json::object();
  Json dependencyMap = Json::object();
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::pair<std::string, std::size_t>> worldEntries, partEntries;
  for (const auto& b : bundles) {
    const std::string out = fs::Join(options.out, b.name);
    WriteBundle(out, b.name, CollectBundle(source / b.name));
    // Digest and size are taken from the file on disk, so they describe what will be served rather
    // than what was meant to be written.
    const auto bytes = fs::ReadBytes(out);
    hashes[b.name] = Sha256Hex(bytes);
    dependencyMap[b.name] = b.dependencies;
    // The use was checked against the four known words above, and these are the same keys
    // stringList asks for below.
    lists[b.use].push_back(b.name);
    if (b.use == "world") worldEntries.emplace_back(b.name, bytes.size());
    if (b.use == "part") partEntries.emplace_back(b.name, bytes.size());
  }
  // This has to wait for the loop, which fills the map. A bundle without dependencies still
  // appears, with an empty array.
  const std::string manifestText = WriteJson(Json{{"Bundles", dependencyMap}}, true);
  const std::string manifestOut = fs::Join(options.out, manifestName);
  WriteBundle(manifestOut, manifestName,
              {{std::string(kDependencyManifestAsset), AssetKind::Text, "AssetBundleManifest.json",
                Bytes(manifestText)}});
  // The manifest bundle gets a digest like any other; Check looks it up in the same table.
  hashes[manifestName] = Sha256Hex(fs::ReadBytes(manifestOut));

  // The world list: checked as the game reads it, its level bundles among the world bundles.
  const std::string worldsSource = fs::Join(options.source, content.value("Worlds", "worlds.json"));
  const std::string worlds = fs::ReadText(worldsSource);
  const Progress progress = ReadRecord<Progress>(worlds, "'" + worldsSource + "'");
  // A level with an empty bundle name passes. If no bundle has the use world, the lookup creates
  // an empty list and any level that does name a bundle is refused.
  for (const auto& w : progress.Worlds)
    for (const auto& l : w.Levels)
      if (!l.AssetBundleName.empty() &&
          std::find(lists["world"].begin(), lists["world"].end(), l.AssetBundleName) == lists["world"].end())
        throw std::runtime_error("level '" + l.Name + "' names the bundle '" + l.AssetBundleName +
                                 "', which is no world bundle built here");
  // The text goes out as it was read, not rewritten from the parsed record, and ProgressFileSHA256
  // below is taken over this same text.
  fs::WriteTextAtomic(fs::Join(options.out, "worlds.json"), worlds);
  fs::WriteTextAtomic(fs::Join(options.out, "GetNewerFilesInfo.json"),
                      WriteJson(EntryList(worldEntries), true));
  fs::WriteTextAtomic(fs::Join(options.out, "GetAvailablePartBundles.json"),
                      WriteJson(EntryList(partEntries), true));

  // Gives JSON as text, to be stored as a string inside the configuration: bundles a and b become
  // {"Strings":["a","b"]}. A use without bundles gives an empty array, so all four keys are
  // present.
  auto stringList = [&](const std::string& use) { return WriteJson(Json{{"Strings", lists[use]}}); };
  // Trailing slashes go, so that adding "/worlds.json" leaves a single slash between the two.
  std::string server = options.serverUrl;
  while (!server.empty() && server.back() == '/') server.pop_back();
  Json config = Json::object();
  config["WorldBundleNames"] = stringList("world");
  config["PartBundleNames"] = stringList("part");
  config["TextureBundleNames"] = stringList("texture");
  config["OtherBundleNames"] = stringList("other");
  config["ManifestBundleName"] = manifestName;
  config["DLCServerURL"] = server;
  // Without a server address both URLs stay empty, which is the state in which Serve puts in its
  // own.
  config["ProgressFileURL"] = server.empty() ? "" : server + "/worlds.json";
  // Again JSON text within a string, so a reader has to parse it a second time, as Check does.
  config["BundleSHA256"] = WriteJson(hashes);
  config["ProgressFileSHA256"] = Sha256Hex(worlds);
  if (content.contains("DiscordLink")) config["DiscordLink"] = content["DiscordLink"];
  fs::WriteTextAtomic(fs::Join(options.out, "RemoteConfig.json"), WriteJson(config, true));
}

}  // namespace sw::contenttool
