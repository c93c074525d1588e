#pragma once
// Planes passed on as one file: "<Name>.skyplane" in the data folder's Shared/ folder, where the
// player can reach it (copy it off the phone, send it to a friend, drop a friend's file there).
//
// The file is a zip archive in the bundle form (platform/net/Bundle.h, bundle name "SharedPlane"):
//   bundle.json          the archive's list of entries
//   share.json           {"Format": "skyplane", "FormatVersion": 1, "PlaneName": "Hawk"}
//   plane.json           the plane file, as SavedPlanes/<Name>.json holds it
//   Textures/<name>      each texture the plane's parts (and its picture) name, raw RGBA pixels
//
// Reading one back refuses the whole file, with one SharingError that says what is wrong, when
// the archive breaks any of the bundle rules (paths that leave the folder, links, more entries,
// bytes or compression than a plane can need), when the format version is not one this game
// reads, when the plane file fails the plane file checks, when a texture is missing, of the wrong
// size or not named by the plane, or when anything else is in it. Nothing is written until the
// whole file has been read and checked.
//
// Importing then prices the plane by the player's own shop (each part's Cost is the shop's, so
// a shared file cannot mint money when the plane is sold), refuses parts the player has not won,
// lists the parts still to be bought with crystals, and saves the plane with the money taken in
// one journalled change. Textures are stored under fresh names unless the same pixels are
// already there, so an import never replaces a texture file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/PlaneRecords.h"
#include "shared/TextureFile.h"

namespace sw {

// A shared file that cannot be made or taken in; the message is the one the player reads.
class SharingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kSharedFolder = "Shared";
inline constexpr std::string_view kSharedPlaneExtension = ".skyplane";
inline constexpr std::string_view kSharedRunExtension = ".skyrun";
inline constexpr std::string_view kSharedPlaneBundleName = "SharedPlane";
inline constexpr int kSharedPlaneFormat = 1;
// The most distinct textures one shared plane carries (each part may wear its own), and the most
// bytes its archive and its entries together may hold.
inline constexpr std::size_t kMaxSharedTextures = 512;
inline constexpr std::uint64_t kMaxSharedPlaneBytes = std::uint64_t{96} << 20;
// The longest file name (without extension) the Shared folder gets.
inline constexpr std::size_t kMaxSharedFileNameLength = 48;

// Shared/ in the data folder (created when missing).
std::string SharedFolderPath();
// A file name (no extension) made safe from any name: ASCII letters, digits, '-' and '_' kept,
// spaces and '.' become '_', everything else dropped, at most kMaxSharedFileNameLength
// characters, never starting with '.' or '_' runs only; `fallback` when nothing is left.
std::string SafeSharedFileName(std::string_view name, std::string_view fallback = "Plane");
// The .skyplane and .skyrun files of the Shared folder, sorted.
std::vector<std::string> ListSharedFiles();

// A shared plane as read and checked: the plane file and every texture it names, by name.
struct SharedPlane {
  PlaneTreeJsonFormat plane;
  std::vector<std::pair<std::string, TexturePixels>> textures;
};

// The archive of `plane`, its textures read from `texturesFolder` (the persistent Textures
// folder in the game). Throws SharingError when the plane or a texture cannot be read.
std::vector<std::uint8_t> SharedPlaneBytes(const PlaneTreeJsonFormat& plane,
                                           const std::string& texturesFolder);
// Reads and checks a .skyplane file's bytes; `what` ("Hawk.skyplane") starts every message.
// Throws SharingError. Writes nothing.
SharedPlane ReadSharedPlane(std::span<const std::uint8_t> bytes, std::string_view what);
// The same from a file (at most kMaxSharedPlaneBytes).
SharedPlane ReadSharedPlaneFile(const std::string& path);

// Writes SavedPlanes/<planeName>.json with its textures as Shared/<safe name>.skyplane, replacing
// an earlier share of the same name atomically, and returns the file's path.
std::string SharePlane(std::string_view planeName);

// A part of a shared plane that the player's shop sells for crystals not yet paid.
struct PartToBuy {
  std::string nameText;  // the shop's name of the part
  std::string productID;
  int productCost = 0;  // crystals
};

// A shared plane read and matched against the player's shop, ready to be saved.
struct PlaneImport {
  std::string fileName;  // "Hawk.skyplane", for messages
  SharedPlane shared;    // each part's Cost and AssetBundleName are the shop's
  float price = 0;       // dollars: the shop's price of all its parts
  std::vector<PartToBuy> toBuy;
  bool nameTaken = false;  // a saved plane of its name exists
  int CrystalsToBuy() const;
};

// Reads the file and matches its parts with the shop. Throws SharingError for a damaged or
// hostile file and for parts the player has not won (or that this game's shop does not have).
PlaneImport PrepareImport(const std::string& path);
// The first of Name2, Name3, ... that no saved plane uses.
std::string FreePlaneName(std::string_view planeName);
// Buys the parts still to be bought, with crystals, through the shop's purchase. Throws
// SharingError (nothing bought) when the crystals are too few.
void BuyPartsToImport(PlaneImport& import);
// Saves the plane as SavedPlanes/<saveAs>.json (replacing a plane of that name when there is one)
// and takes its price from the money, as one change. The active plane is not touched (the saved
// planes list is refreshed by the caller). Throws
// SharingError, with nothing written and no money taken, when parts are still to be bought, the
// money is too little, the name is not a plane name or a file cannot be written.
void SaveImportedPlane(const PlaneImport& import, const std::string& saveAs);

}  // namespace sw
