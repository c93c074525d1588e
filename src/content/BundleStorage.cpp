/*
 * Turns downloaded bytes into files of the persistent folder. A single bundle passes through
 * CheckDownload and OpenDownloaded, then goes either straight to Store or to one of the two unpack
 * methods, which call Store themselves as their last step. The file in the bundle folder is
 * therefore the record that a bundle is complete, and a failed unpack removes it. The world list
 * takes another path: it is parsed, its names are checked, and it is merged with the stored
 * progress and handed to PlayerDataPersistence.
 */
#include "content/BundleStorage.h"

#include <unistd.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "content/ContentRecords.h"
#include "plane/BuiltInTexture.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/net/Sha256.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "shared/TextureFile.h"

namespace sw {

namespace {

// Turns the text from ContentNameProblem into an exception, with `what` opening the message: the
// bundle name "../x" gives "bundle '../x' holds a path separator; only plain file names are used".
// It has to run before the name is joined to a folder.
void RequirePlainName(std::string_view name, std::string_view what) {
  if (const std::string problem = ContentNameProblem(name); !problem.empty())
    throw ContentError(std::string(what) + " '" + std::string(name) + "' " + problem +
                       "; only plain file names are used");
}

// Parses the text with the reader for its kind and drops the record; only the exception a reader
// throws matters. The switch has no default, so a new Check value needs a case here or its files
// pass unread.
void CheckListedFile(PartBundleList::Check check, std::string_view text, std::string_view fileName) {
  using C = PartBundleList::Check;
  switch (check) {
    case C::Structural:
      ReadCatalogueFile<StructuralPartButtonData>(text, fileName);
      break;
    case C::Lift:
      ReadCatalogueFile<LiftPartButtonData>(text, fileName);
      break;
    case C::Thrust:
      ReadCatalogueFile<ThrustPartButtonData>(text, fileName);
      break;
    case C::Rudder:
      ReadCatalogueFile<RudderPartButtonData>(text, fileName);
      break;
    case C::PremadeButton:
      ReadCatalogueFile<PremadePlaneButtonData>(text, fileName);
      break;
    case C::Plane:
      ReadPlaneFile(text, fileName);
      break;
  }
}

// A hidden folder in the persistent folder for one unpack, empty when it starts; on the same file
// system as the data folders, so the final renames are single steps.
class StagingFolder {
 public:
  // The path depends on the bundle's name alone, for example ".unpack-wings", so two unpacks of
  // one bundle must not overlap: the second would delete the first one's files.
  explicit StagingFolder(std::string_view bundleName)
      : path_(PersistentDirectory::File(".unpack-" + std::string(bundleName))) {
    fs::DeleteDirectory(path_);  // what an unpack killed half-way left
    fs::CreateDirectories(path_);
  }
  ~StagingFolder() {
    // An exception leaving a destructor would end the program, so a failed delete is only logged.
    // The next unpack of the same bundle deletes the leftover.
    try {
      fs::DeleteDirectory(path_);
    } catch (const std::exception& e) {
      Log::Warning(std::string("the staging folder of an unpack stays: ") + e.what());
    }
  }
  // A copy would delete the folder while the original still uses it.
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Both ends of one later rename, as full paths.
struct StagedFile {
  std::string staged;
  std::string destination;
};

// The staged files are flushed to the disk together, renamed into place one by one, and the
// renames flushed too, before the bundle file that says "unpacked" is written.
void MoveIntoPlace(const std::string& stagingFolder, const std::vector<StagedFile>& files) {
  if (files.empty()) return;
  // The contents must reach the disk before the final names do; otherwise a power cut could leave
  // a final name on an incomplete file.
  fs::FlushFileSystem(stagingFolder);
  // There is no way back from here: if a rename throws, the files already renamed stay, and the
  // caller removes the bundle file so that the unpack is repeated.
  for (const auto& f : files) fs::Rename(f.staged, f.destination);
  fs::FlushFileSystem(PersistentDirectory::Path());
}

}  // namespace

// Built once, on first use. The position in the table also names the staging subfolder:
// "spButtons" uses "0", "premadePlanes" uses "6".
const std::vector<PartBundleList>& PartBundleLists() {
  using C = PartBundleList::Check;
  static const std::vector<PartBundleList> lists = {
      {"spButtons", GlobalNames::StructuralButtonsRelativePath, C::Structural},
      {"lpButtons", GlobalNames::LiftButtonsRelativePath, C::Lift},
      {"tpButtons", GlobalNames::ThrustButtonsRelativePath, C::Thrust},
      {"rpButtons", GlobalNames::RudderButtonsRelativePath, C::Rudder},
      {"rwrdPlanes", GlobalNames::SavedRewardedPlanesRelativePath, C::Plane},
      {"premadePlaneButtons", GlobalNames::PremadePlaneButtonsRelativePath, C::PremadeButton},
      {"premadePlanes", GlobalNames::SavedPremadePlanesRelativePath, C::Plane},
  };
  return lists;
}

std::string BundleStorage::Folder() {
  return GlobalNames::AssetBundleLocalPath(PersistentDirectory::Path());
}

std::vector<std::string> BundleStorage::GetLocalAssetBundleNames() {
  std::vector<std::string> names;
  for (const std::string& file : fs::List(Folder())) names.push_back(WithoutExtension(file));
  return names;
}

// Duplicates in `remote` are kept: remote {a, b, a} with local {b} gives {a, a}.
std::vector<std::string> BundleStorage::FindNotDownloadedBundles(const std::vector<std::string>& remote,
                                                                 const std::vector<std::string>& local) {
  std::vector<std::string> missing;
  for (const auto& name : remote)
    if (std::find(local.begin(), local.end(), name) == local.end()) missing.push_back(name);
  return missing;
}

void BundleStorage::CheckDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                                  std::string_view digest) {
  RequirePlainName(name, "bundle");
  // A missing digest is told apart from a wrong one, so the message points at the configuration
  // and not at the download.
  if (digest.empty())
    throw ContentError("bundle '" + std::string(name) +
                       "' has no SHA-256 in the configuration; it is not used");
  if (!Sha256Matches(bytes, digest))
    throw ContentError("bundle '" + std::string(name) + "' does not match its SHA-256 (" +
                       std::to_string(bytes.size()) + " bytes arrived); it is not used");
}

std::shared_ptr<Bundle> BundleStorage::OpenDownloaded(std::string_view name,
                                                      std::vector<std::uint8_t> bytes) {
  RequirePlainName(name, "bundle");
  // The bytes are moved into the bundle, so a caller that stores or unpacks them later needs its
  // own copy for the span those methods take.
  return Bundle::OpenBytes(std::move(bytes), "downloaded bundle '" + std::string(name) + "'", name);
}

void BundleStorage::Store(std::string_view name, std::span<const std::uint8_t> bytes) {
  RequirePlainName(name, "bundle");
  // The first bundle ever stored finds no folder yet.
  fs::CreateDirectories(Folder());
  fs::WriteBytesAtomic(fs::Join(Folder(), name), bytes);
}

void BundleStorage::Remove(std::string_view name) {
  // Returns quietly where the other methods throw, because it runs while another error is being
  // handled. Store refuses such names too, so there is no file to delete.
  if (!ContentNameProblem(name).empty()) return;
  const std::string path = fs::Join(Folder(), name);
  if (fs::Exists(path) && !fs::IsDirectory(path)) fs::Delete(path);
}

// Works in two phases: the loop reads, checks and stages every file of every list, and only then
// is anything renamed. One bad file in the last list thus stops the unpack before a data folder
// changes.
void BundleStorage::UnpackPartBundle(const Bundle& bundle, std::span<const std::uint8_t> bytes) {
  try {
    const std::string& p = PersistentDirectory::Path();
    StagingFolder staging(bundle.Name());
    std::vector<StagedFile> staged;
    // Holds full target paths across all lists, so one name may appear in two lists with different
    // folders but not twice for the same folder.
    std::set<std::string> destinations;
    int index = 0;
    for (const auto& list : PartBundleLists()) {
      const std::string what = "bundle '" + bundle.Name() + "' list '" + std::string(list.listName) + "'";
      // A list that is absent is an error, while a list whose text is empty simply names no files.
      if (!bundle.Find(list.listName, AssetKind::Text))
        throw ContentError("bundle '" + bundle.Name() + "' has no list '" + std::string(list.listName) + "'");
      StringList names;
      try {
        names = ParseStringList(bundle.ReadText(list.listName, AssetKind::Text), what);
      } catch (const RecordError& e) {
        // Rethrown as ContentError, so a malformed list is reported with the same type as a bad
        // name.
        throw ContentError(e.what());
      }
      const std::string destination = fs::Join(p, list.destination);
      // Numbered subfolders keep files of the same name from different lists apart while they are
      // staged.
      const std::string stagedFolder = fs::Join(staging.Path(), std::to_string(index++));
      fs::CreateDirectories(stagedFolder);
      for (const std::string& name : names.Strings) {
        RequirePlainName(name, what + ": the file");
        const std::string target = fs::Join(destination, name);
        if (!destinations.insert(target).second) throw ContentError(what + " names '" + name + "' twice");
        const std::string text = bundle.ReadText(name, AssetKind::Text);
        CheckListedFile(list.check, text, name);
        const std::string stagedPath = fs::Join(stagedFolder, name);
        fs::WriteText(stagedPath, text);
        staged.push_back({stagedPath, target});
      }
    }
    // Renaming needs its target folder to exist. This waits until every file has passed, and it
    // also creates the folders of empty lists.
    for (const auto& list : PartBundleLists()) fs::CreateDirectories(fs::Join(p, list.destination));
    MoveIntoPlace(staging.Path(), staged);
    Store(bundle.Name(), bytes);
  } catch (...) {
    // Remove gets its own try so that its failure is logged and cannot replace the unpack's error;
    // the throw below, outside the inner handler, passes on the original one.
    try {
      Remove(bundle.Name());
    } catch (const std::exception& e) {
      Log::Error("bundle '" + bundle.Name() + "' cannot be removed after its failed unpack: " + e.what());
    }
    throw;
  }
}

// Follows the same two phases as UnpackPartBundle, but the bundle's own textures serve as the
// list. A bundle without textures moves nothing and is still stored.
void BundleStorage::UnpackTextures(const Bundle& bundle, std::span<const std::uint8_t> bytes) {
  try {
    const std::string destination = GlobalNames::SavedTexturesPath(PersistentDirectory::Path());
    StagingFolder staging(bundle.Name());
    std::vector<StagedFile> staged;
    std::set<std::string> names;
    for (const BundleAsset* asset : bundle.AllOfKind(AssetKind::Texture)) {
      // The extension goes before the checks, so "grass.png" and "grass.jpg" both become "grass"
      // and are refused as duplicates below.
      const std::string name = WithoutExtension(asset->name);
      RequirePlainName(name, "bundle '" + bundle.Name() + "' texture");
      if (const std::string problem = TextureNameProblem(name); !problem.empty())
        throw ContentError("bundle '" + bundle.Name() + "' texture '" + name + "': " + problem);
      if (!names.insert(name).second)
        throw ContentError("bundle '" + bundle.Name() + "' holds two textures named '" + name + "'");
      const auto png = bundle.ReadBytes(asset->name, AssetKind::Texture);
      // Decoding checks the picture and also yields what is saved: the file gets the bare RGBA
      // bytes, not the encoded picture.
      const TexturePixels pixels =
          DecodeBuiltInTexture(png, "bundle '" + bundle.Name() + "' texture '" + name + "'");
      fs::WriteBytes(fs::Join(staging.Path(), name), pixels.rgba);
      staged.push_back({fs::Join(staging.Path(), name), fs::Join(destination, name)});
    }
    fs::CreateDirectories(destination);
    MoveIntoPlace(staging.Path(), staged);
    Store(bundle.Name(), bytes);
  } catch (...) {
    try {
      Remove(bundle.Name());
    } catch (const std::exception& e) {
      Log::Error("bundle '" + bundle.Name() + "' cannot be removed after its failed unpack: " + e.what());
    }
    throw;
  }
}

// `levels` starts with every level name in the list and grows with each stored level kept, so no
// stored level is added under a name already present. Example: stored A{1,2}, B{3} and list
// A{1,4}, C{3} give A{1,4,2}, B{}, C{3}: level 2 returns to A, level 3 now belongs to C, and B
// stays although empty.
Progress BundleStorage::MergeWorldList(const Progress& stored, Progress downloaded) {
  // Worlds keep the order the player knows; the list's new worlds follow.
  std::unordered_set<std::string> levels;
  for (const auto& world : downloaded.Worlds)
    for (const auto& level : world.Levels) levels.insert(level.Name);
  Progress merged;
  std::vector<bool> taken(downloaded.Worlds.size(), false);
  for (const auto& oldWorld : stored.Worlds) {
    const auto it = std::find_if(downloaded.Worlds.begin(), downloaded.Worlds.end(),
                                 [&](const WorldData& w) { return w.Name == oldWorld.Name; });
    if (it == downloaded.Worlds.end()) {
      // A kept world keeps only the levels no world of the list has taken over.
      WorldData kept = oldWorld;
      std::erase_if(kept.Levels, [&](const LevelData& l) { return levels.count(l.Name) > 0; });
      for (const auto& l : kept.Levels) levels.insert(l.Name);
      merged.Worlds.push_back(std::move(kept));
      continue;
    }
    taken[static_cast<std::size_t>(it - downloaded.Worlds.begin())] = true;
    // Copied, not moved, because later searches still compare the names in `downloaded`.
    WorldData world = *it;
    for (const auto& oldLevel : oldWorld.Levels) {
      // Also skips a stored level that the list has moved to another world.
      if (levels.count(oldLevel.Name)) continue;
      world.Levels.push_back(oldLevel);
      levels.insert(oldLevel.Name);
    }
    merged.Worlds.push_back(std::move(world));
  }
  for (std::size_t i = 0; i < downloaded.Worlds.size(); ++i)
    if (!taken[i]) merged.Worlds.push_back(std::move(downloaded.Worlds[i]));
  return merged;
}

void BundleStorage::UpdateWorldsInPlayerProgress(std::string_view worldsJson) {
  Progress downloaded;
  try {
    const Json json = ParseJson(worldsJson, "world list");
    // Tested explicitly so that an object without "Worlds" is refused and not taken for an empty
    // list.
    if (!json.is_object() || !json.contains("Worlds") || !json["Worlds"].is_array())
      throw RecordError("the world list should be {\"Worlds\": [...]}");
    FromJsonValue(json, downloaded, "world list");
  } catch (const RecordError& e) {
    throw ContentError(e.what());
  }
  for (const auto& world : downloaded.Worlds) {
    RequirePlainName(world.Name, "world");
    for (const auto& level : world.Levels) {
      RequirePlainName(level.Name, "level");
      // An empty bundle name is allowed for a level; only a given one must be a plain file name.
      if (!level.AssetBundleName.empty()) RequirePlainName(level.AssetBundleName, "level bundle");
    }
  }
  auto& store = PlayerDataPersistence::Instance();
  store.PatchProgress(MergeWorldList(store.GetProgress(), std::move(downloaded)));
}

}  // namespace sw
