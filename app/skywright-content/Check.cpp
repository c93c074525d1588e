/*
 * Examines a built content folder and gathers its faults as lines of text instead of stopping at
 * the first. The configuration is read first, since it supplies the bundle names and digests;
 * without it nothing else can be looked up. Then come the four bundle lists, the manifest bundle,
 * the world list and the two catalogue replies, each step catching its own exceptions so that the
 * later ones still run. The world list has to follow the bundle lists, because its levels are
 * compared with the world bundle names gathered there.
 */
#include <algorithm>

#include "ContentTool.h"
#include "content/BundleStorage.h"
#include "content/ContentRecords.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/mesh/Gltf.h"
#include "platform/net/Bundle.h"
#include "platform/net/RemoteConfig.h"
#include "platform/net/Sha256.h"
#include "shared/PlayerDataRecords.h"

namespace sw::contenttool {

std::vector<std::string> Check(const std::string& folder) {
  std::vector<std::string> problems;
  auto problem = [&](std::string text) { problems.push_back(std::move(text)); };
  Json config;
  try {
    config =
        RemoteConfig::ParseConfig(fs::ReadText(fs::Join(folder, "RemoteConfig.json")), "RemoteConfig.json");
  } catch (const std::exception& e) {
    problem(e.what());
    return problems;
  }
  // A missing key and a value that is not a string both come back as an empty string, leaving the
  // complaint to whoever uses the value.
  auto value = [&](std::string_view key) {
    const auto it = config.find(std::string(key));
    return it != config.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  // If the text does not parse, this stays an empty object. The bundles are still opened, with an
  // empty string as their expected digest.
  Json hashes = Json::object();
  try {
    hashes = ParseJson(value(ContentKeys::BundleSHA256), "BundleSHA256");
    if (!hashes.is_object()) throw RecordError("BundleSHA256 should be an object of digests");
  } catch (const std::exception& e) {
    problem(e.what());
  }

  std::vector<std::string> worldBundles;
  // Returns the open bundle, or null after a problem has been noted, so a caller need not report
  // null again. The use "part" brings extra checks; the other words, "manifest" among them, bring
  // none.
  auto checkBundle = [&](const std::string& name, std::string_view use) -> std::shared_ptr<Bundle> {
    if (auto p = ContentNameProblem(name); !p.empty()) {
      problem("bundle name '" + name + "' " + p);
      return nullptr;
    }
    const std::string path = fs::Join(folder, name);
    try {
      const auto bytes = fs::ReadBytes(path);
      const std::string digest = hashes.value(name, "");
      // A wrong digest is noted but does not end the check: the same bytes are still opened, so
      // faults inside the bundle show up in the same run.
      if (!Sha256Matches(bytes, digest))
        problem("bundle '" + name + "' does not match its SHA-256 in RemoteConfig.json");
      auto bundle = Bundle::OpenBytes(bytes, "bundle '" + name + "'", name);
      // Meshes read whole, as the game reads them.
      for (const BundleAsset* mesh : bundle->AllOfKind(AssetKind::Mesh)) {
        // The inner try confines a bad mesh to one line of the report, and the remaining meshes
        // are still read.
        try {
          LoadGltfFromBytes(bundle->ReadBytes(mesh->name, AssetKind::Mesh), mesh->name);
        } catch (const std::exception& e) {
          problem("bundle '" + name + "': " + e.what());
        }
      }
      if (use == "part") {
        for (const auto& list : PartBundleLists()) {
          if (!bundle->Find(list.listName, AssetKind::Text)) {
            problem("part bundle '" + name + "' has no list '" + std::string(list.listName) + "'");
            continue;
          }
          // A list that does not parse throws to the outer catch, which ends the check of this
          // bundle. A list that is absent is skipped above, and the next one is examined.
          const auto names =
              ParseStringList(bundle->ReadText(list.listName, AssetKind::Text), std::string(list.listName));
          for (const auto& file : names.Strings) {
            if (auto p = ContentNameProblem(file); !p.empty())
              problem("part bundle '" + name + "' list '" + std::string(list.listName) + "': '" + file +
                      "' " + p);
            else if (!bundle->Find(file, AssetKind::Text))
              problem("part bundle '" + name + "' lists '" + file + "', which it does not hold");
          }
        }
      }
      return bundle;
    } catch (const std::exception& e) {
      problem(e.what());
      return nullptr;
    }
  };
  struct ListKey {
    std::string_view key;
    std::string_view use;
  };
  // The try lies inside the loop, so one unreadable list costs its own names and the other three
  // are still checked.
  for (const ListKey& k :
       {ListKey{ContentKeys::WorldBundleNames, "world"}, ListKey{ContentKeys::PartBundleNames, "part"},
        ListKey{ContentKeys::TextureBundleNames, "texture"},
        ListKey{ContentKeys::OtherBundleNames, "other"}}) {
    try {
      for (const auto& name : ParseStringList(value(k.key), std::string(k.key)).Strings) {
        checkBundle(name, k.use);
        // Added whatever checkBundle returned. A level that names a damaged world bundle is
        // therefore not reported a second time as naming an unknown one.
        if (k.use == "world") worldBundles.push_back(name);
      }
    } catch (const std::exception& e) {
      problem(e.what());
    }
  }
  const std::string manifestName = value(ContentKeys::ManifestBundleName);
  if (manifestName.empty()) {
    problem("RemoteConfig.json names no ManifestBundleName");
  } else if (auto manifest = checkBundle(manifestName, "manifest")) {
    try {
      // The parsed manifest is dropped; what counts is whether parsing throws.
      DependencyManifest::Parse(manifest->ReadText(kDependencyManifestAsset, AssetKind::Text),
                                "the dependency manifest");
    } catch (const std::exception& e) {
      problem(e.what());
    }
  }
  try {
    const std::string worlds = fs::ReadText(fs::Join(folder, "worlds.json"));
    // The digest is compared over the text as bytes, before parsing, and a mismatch does not keep
    // the levels from being checked.
    if (!Sha256Matches(std::span(reinterpret_cast<const std::uint8_t*>(worlds.data()), worlds.size()),
                       value(ContentKeys::ProgressFileSHA256)))
      problem("worlds.json does not match ProgressFileSHA256");
    const Progress progress = ReadRecord<Progress>(worlds, "worlds.json");
    for (const auto& w : progress.Worlds)
      for (const auto& l : w.Levels)
        if (!l.AssetBundleName.empty() &&
            std::find(worldBundles.begin(), worldBundles.end(), l.AssetBundleName) == worldBundles.end())
          problem("level '" + l.Name + "' names the bundle '" + l.AssetBundleName +
                  "', which is no world bundle");
  } catch (const std::exception& e) {
    problem(e.what());
  }
  // Just the outer array is tested here; the entries are not compared with the bundles.
  for (const char* reply : {"GetNewerFilesInfo.json", "GetAvailablePartBundles.json"}) {
    try {
      const Json json = ParseJson(fs::ReadText(fs::Join(folder, reply)), reply);
      if (!json.is_array()) problem(std::string(reply) + " should be an array of entries");
    } catch (const std::exception& e) {
      problem(e.what());
    }
  }
  return problems;
}

}  // namespace sw::contenttool
