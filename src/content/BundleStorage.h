#pragma once
// Where downloaded bundles are kept and what is taken out of them.
//
// The bundle folder is AssetBundles in the persistent folder; a bundle is stored under exactly its
// name. Every step here stages first and gives its result its final name last:
//   - a downloaded bundle is checked against the digest the configuration lists for it, opened
//     and checked as a bundle (platform/net/Bundle.h), and only then written to its name,
//     atomically; a download that fails anywhere leaves no file of that name, so it is fetched
//     again next time;
//   - a part or texture bundle is unpacked before its bundle file is stored: every file is read,
//     checked (catalogue files, plane files, pictures) and written into a hidden staging folder;
//     then each is renamed into its data folder and the bundle file is written. A failure before
//     the renames leaves the data folders as they were, and no bundle file, so the next start
//     tries again.
// Names from the configuration, from a bundle's lists and texture names are plain file names or
// refused (ContentNameProblem): nothing is ever written outside the bundle folder and the data
// folders.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Bundle.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PartBundleList {
  std::string_view listName;     // the text asset holding the StringList
  std::string_view destination;  // folder relative to the persistent folder
  enum class Check { Structural, Lift, Thrust, Rudder, PremadeButton, Plane } check;
};
// The seven lists of a part bundle, in the order they are read and copied.
const std::vector<PartBundleList>& PartBundleLists();

class BundleStorage {
 public:
  static std::string Folder();
  // Names of the bundles stored, each without its extension; hidden files (an atomic write's
  // temporary) are not bundles.
  static std::vector<std::string> GetLocalAssetBundleNames();
  // The remote names, in order, that are not among the local ones (exact comparison).
  static std::vector<std::string> FindNotDownloadedBundles(const std::vector<std::string>& remote,
                                                           const std::vector<std::string>& local);

  // Throws ContentError unless `name` is a plain file name and the bytes hash to `digest`.
  static void CheckDownload(std::string_view name, std::span<const std::uint8_t> bytes,
                            std::string_view digest);
  // Opens the downloaded bytes as the bundle `name` (BundleError when refused).
  static std::shared_ptr<Bundle> OpenDownloaded(std::string_view name, std::vector<std::uint8_t> bytes);
  // Writes the bundle file, replacing the old one in one step.
  static void Store(std::string_view name, std::span<const std::uint8_t> bytes);

  // Copies the part bundle's listed files into their data folders (staged, see above), then
  // stores the bundle. Throws with the reason; the old bundle file, if any, is then deleted.
  static void UnpackPartBundle(const Bundle& bundle, std::span<const std::uint8_t> bytes);
  // Writes every texture of the bundle as a texture file of its name without extension into the
  // Textures folder (staged), then stores the bundle. Throws as UnpackPartBundle does.
  static void UnpackTextures(const Bundle& bundle, std::span<const std::uint8_t> bytes);
  // Deletes the bundle file (a failed unpack), if there is one.
  static void Remove(std::string_view name);

  // The downloaded world list joined with what the player has: the stored worlds in their order,
  // each as the list now defines it (or as stored when the list lacks it), every stored level the
  // list lacks added back to its world, then the list's new worlds. So a list that is empty, or
  // drops worlds or levels, never loses progress; worlds and levels it adds come in.
  static Progress MergeWorldList(const Progress& stored, Progress downloaded);
  // Parses the world list (a Progress record) and merges it into the stored progress through
  // PlayerDataPersistence::PatchProgress. Throws for text that is not a world list; the stored
  // progress is then unchanged.
  static void UpdateWorldsInPlayerProgress(std::string_view worldsJson);
};

}  // namespace sw
