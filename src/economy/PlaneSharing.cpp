/*
 * Packs a saved plane and its textures into one archive, and turns such an archive back into a
 * saved plane. SharePlane loads the plane file, SharedPlaneBytes builds the archive, and the bytes
 * go into the Shared folder. The way back has three steps that pass one PlaneImport along:
 * PrepareImport reads, checks and prices the file, BuyPartsToImport empties its toBuy list, and
 * SaveImportedPlane refuses to run until that list is empty. The later steps lean on the checks in
 * ReadSharedPlane, for instance that each worn texture has its pixels in the textures list.
 */
#include "economy/PlaneSharing.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "economy/MoneyText.h"
#include "economy/ShopCatalogue.h"
#include "economy/WorkshopUi.h"
#include "plane/PartId.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ChangeJournal.h"
#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/RecordText.h"
#include "platform/core/Storage.h"
#include "platform/net/Bundle.h"
#include "platform/net/BundleWriter.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlaneFileValidation.h"

namespace sw {

namespace {

// Asset names and entry paths are part of the file format: writer and reader both use these
// constants, so changing one makes files already shared unreadable.
constexpr std::string_view kShareAsset = "Share";
constexpr std::string_view kShareEntry = "share.json";
constexpr std::string_view kPlaneAsset = "Plane";
constexpr std::string_view kPlaneEntry = "plane.json";
constexpr std::string_view kShareFormatName = "skyplane";
constexpr std::uint64_t kMaxSharedPlaneFileBytes = std::uint64_t{8} << 20;  // the plane file in it
// The share record is a few short fields, so 4 KiB is ample; the check runs before the text is
// parsed.
constexpr std::uint64_t kMaxShareManifestBytes = 4096;
// Above what deflate can reach (about 1032:1): a higher ratio is an entry built to explode.
constexpr double kMaxSharedCompressionRatio = 1100;

BundleLimits SharedPlaneLimits() {
  BundleLimits limits;
  // Four bytes per RGBA pixel at the largest side allowed. This cap has to fit a texture, so it is
  // far too loose for the two text entries, which ReadSharedPlane holds to their own limits.
  limits.maxEntryBytes = static_cast<std::uint64_t>(kMaxTextureSide * kMaxTextureSide * 4);
  limits.maxTotalBytes = kMaxSharedPlaneBytes;
  limits.maxEntries = kMaxSharedTextures + 3;  // the textures, the plane, the share record, bundle.json
  limits.maxCompressionRatio = kMaxSharedCompressionRatio;
  return limits;
}

std::string TextureEntry(std::string_view name) {
  return "Textures/" + std::string(name);
}

// Every texture the plane wears, with the size its records give, in part order; the picture
// (ButtonIconName) last, as an icon.
struct NamedTexture {
  std::string name;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// Lists each worn texture once, with the size given by the first part that wears it. Later parts
// may claim another size for the same name; CheckTextureUses is what catches that on reading.
std::vector<NamedTexture> TexturesOf(const PlaneTreeJsonFormat& plane) {
  std::vector<NamedTexture> out;
  std::set<std::string, std::less<>> seen;
  for (const PlanePartData& part : plane.PlaneParts) {
    const PartPresentationData& p = part.PartPresentationData;
    // The insert doubles as the duplicate test: it fails for a name already listed, so the first
    // wearer's size stands.
    if (p.TextureName.empty() || !seen.insert(p.TextureName).second) continue;
    out.push_back({p.TextureName, p.TextureWidth, p.TextureHeight});
  }
  return out;
}

// The parts of a plane named by its texture, for checking each use against the pixels.
void CheckTextureUses(const PlaneTreeJsonFormat& plane, const std::string& name, const TexturePixels& pixels,
                      std::string_view what) {
  for (const PlanePartData& part : plane.PlaneParts) {
    const PartPresentationData& p = part.PartPresentationData;
    if (p.TextureName != name) continue;
    // The pixels were decoded at the first wearer's size, so a part that disagrees with them
    // disagrees with that wearer too.
    if (p.TextureWidth != pixels.width || p.TextureHeight != pixels.height || p.TextureBpp != kTextureBpp)
      throw SharingError(std::string(what) + ": the texture '" + name + "' is worn at two different sizes.");
  }
}

std::string ShareQuoted(std::string_view s) {
  return "'" + std::string(s) + "'";
}

}  // namespace

std::string SharedFolderPath() {
  const std::string path = fs::Join(UtilsPersistence::PersistentPath(), kSharedFolder);
  fs::CreateDirectories(path);
  return path;
}

// Builds the name byte by byte, so a character outside ASCII loses all its bytes. "My plane v1.2"
// becomes "My_plane_v1_2". Different names can end up the same: "a b" and "a.b" both give "a_b".
std::string SafeSharedFileName(std::string_view name, std::string_view fallback) {
  std::string out;
  for (char c : name) {
    if (out.size() >= kMaxSharedFileNameLength) break;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter || c == '-' || c == '_') {
      out += c;
    } else if (c == ' ' || c == '.') {
      // Skipped at the start and after another '_', so leading spaces vanish and a run of spaces
      // or dots leaves a single '_'.
      if (!out.empty() && out.back() != '_') out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  // Reached for a name such as "..." or one made only of dropped characters or underscores, which
  // the loop above has stripped to nothing.
  if (out.empty()) return std::string(fallback);
  return out;
}

std::vector<std::string> ListSharedFiles() {
  const std::string folder = SharedFolderPath();
  std::vector<std::string> out = fs::List(folder, "*" + std::string(kSharedPlaneExtension));
  // The temporary vector lives until the loop ends, so its strings can be moved out. The sort
  // afterwards mixes both kinds of file into one order by name.
  for (std::string& f : fs::List(folder, "*" + std::string(kSharedRunExtension))) out.push_back(std::move(f));
  std::sort(out.begin(), out.end());
  return out;
}

// Builds the entry list in memory, then has WriteBundle make the archive on disk and reads it back
// as bytes. Work is done on a copy of the plane because the picture's name may have to be cleared,
// and the caller's plane must stay as it was.
std::vector<std::uint8_t> SharedPlaneBytes(const PlaneTreeJsonFormat& plane,
                                           const std::string& texturesFolder) {
  const std::string& name = plane.PlanePresentationData.PlaneName;
  std::vector<BundleFile> files;
  Json share = Json::object();
  share["Format"] = std::string(kShareFormatName);
  share["FormatVersion"] = kSharedPlaneFormat;
  // For people looking into the archive: ReadSharedPlane takes the name from the plane file and
  // does not read this field.
  share["PlaneName"] = name;
  const std::string shareText = WriteJson(share, true);
  files.push_back({std::string(kShareAsset), AssetKind::Text, std::string(kShareEntry),
                   std::vector<std::uint8_t>(shareText.begin(), shareText.end())});
  PlaneTreeJsonFormat copy = plane;
  std::vector<NamedTexture> textures = TexturesOf(copy);
  // The picture goes along when it is there; a plane without its picture is shared without one.
  std::string& icon = copy.PlanePresentationData.ButtonIconName;
  // A picture is optional, so a bad name or an unreadable file only costs the plane its picture. A
  // worn texture that cannot be read stops the sharing instead.
  if (!icon.empty()) {
    // A name that is both picture and worn would be refused by ReadSharedPlane, so the picture is
    // given up and the texture travels as a worn one.
    const bool alsoWorn =
        std::any_of(textures.begin(), textures.end(), [&](const NamedTexture& t) { return t.name == icon; });
    std::optional<TexturePixels> picture;
    if (!alsoWorn && TextureNameProblem(icon).empty()) {
      try {
        // The reader decodes the picture at this same fixed icon size, since the plane file holds
        // no size for it.
        picture = ReadTextureFile(texturesFolder, icon, WorkshopUi::kIconSize, WorkshopUi::kIconSize);
      } catch (const std::exception& e) {
        Log::Info("sharing " + name + " without its picture: " + e.what());
      }
    }
    if (picture)
      files.push_back({icon, AssetKind::Texture, TextureEntry(icon), std::move(picture->rgba)});
    else
      icon.clear();
  }
  if (textures.size() > kMaxSharedTextures)
    throw SharingError(name + " wears " + std::to_string(textures.size()) +
                       " textures; a shared plane carries " + std::to_string(kMaxSharedTextures) +
                       " at most.");
  try {
    // Checked after the icon may have been cleared, so what is validated is the very record that
    // is written below.
    ValidatePlaneTree(copy, name + ".json");
    for (const NamedTexture& t : textures) {
      // Reading with the recorded size makes a texture file that does not match the plane fail
      // here, on the sharer's side, and not at the friend who imports it.
      TexturePixels pixels = ReadTextureFile(texturesFolder, t.name, t.width, t.height);
      files.push_back({t.name, AssetKind::Texture, TextureEntry(t.name), std::move(pixels.rgba)});
    }
  } catch (const std::exception& e) {
    throw SharingError(name + " cannot be shared: " + e.what());
  }
  const std::string planeText = WriteRecordText(copy);
  files.push_back({std::string(kPlaneAsset), AssetKind::Text, std::string(kPlaneEntry),
                   std::vector<std::uint8_t>(planeText.begin(), planeText.end())});
  // The archive is made in a scratch file beside the Shared folder's others and read back.
  const std::string scratch = fs::Join(SharedFolderPath(), ".share-" + NewPartID() + ".zip");
  try {
    WriteBundle(scratch, std::string(kSharedPlaneBundleName), files);
    // Read back under the same byte cap that ReadSharedPlaneFile uses.
    std::vector<std::uint8_t> bytes = fs::ReadBytes(scratch, static_cast<std::size_t>(kMaxSharedPlaneBytes));
    fs::Delete(scratch);
    return bytes;
  } catch (const std::exception& e) {
    // The scratch file may not exist if WriteBundle failed early, hence the test before deleting.
    if (fs::Exists(scratch)) fs::Delete(scratch);
    throw SharingError(name + " cannot be shared: " + e.what());
  }
}

// Checks from the outside in: archive limits, the set of entries, format version, plane file, then
// textures. The version is looked at before the plane file is parsed, so a file from a newer game
// gets the advice to update and not a confusing parse error.
SharedPlane ReadSharedPlane(std::span<const std::uint8_t> bytes, std::string_view whatView) {
  const std::string what(whatView);
  std::shared_ptr<Bundle> bundle;
  try {
    bundle = Bundle::OpenBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), what,
                               kSharedPlaneBundleName, SharedPlaneLimits());
  } catch (const BundleError& e) {
    throw SharingError(std::string(e.what()) + ".");
  }
  const BundleAsset* shareAsset = bundle->Find(kShareAsset, AssetKind::Text);
  const BundleAsset* planeAsset = bundle->Find(kPlaneAsset, AssetKind::Text);
  // Both pointers are used without further tests from here on.
  if (shareAsset == nullptr || planeAsset == nullptr)
    throw SharingError(what + " is not a shared plane: it has no share record or no plane file.");
  if (shareAsset->size > kMaxShareManifestBytes)
    throw SharingError(what + ": its share record is too large.");
  if (planeAsset->size > kMaxSharedPlaneFileBytes)
    throw SharingError(what + ": its plane file is too large.");
  // Compares addresses, not names, so only the two assets found above pass; any other asset that
  // is not a texture is refused. Surplus textures are caught at the end, once the wanted names are
  // known.
  for (const BundleAsset& a : bundle->Assets())
    if (a.kind != AssetKind::Texture && &a != shareAsset && &a != planeAsset)
      throw SharingError(what + " holds " + ShareQuoted(a.name) + ", which is no part of a shared plane.");

  SharedPlane out;
  std::string planeName;
  try {
    const Json share = ParseJson(bundle->ReadText(kShareAsset, AssetKind::Text), what + " share record");
    // The order matters: each field is tested for presence and type before it is read, so a
    // malformed record gives this message and not a JSON exception.
    if (!share.is_object() || !share.contains("Format") || share["Format"] != kShareFormatName ||
        !share.contains("FormatVersion") || !share["FormatVersion"].is_number_integer())
      throw SharingError(what + " is not a shared plane: its share record has no skyplane format version.");
    const auto version = share["FormatVersion"].get<std::int64_t>();
    if (version > kSharedPlaneFormat)
      throw SharingError(what + " was made by a newer version of the game (format " +
                         std::to_string(version) + "); update the game to import it.");
    if (version < 1)
      throw SharingError(what + " has an unknown format version " + std::to_string(version) + ".");
    out.plane = ReadPlaneFile(bundle->ReadText(kPlaneAsset, AssetKind::Text), what);
  } catch (const SharingError&) {
    throw;
  } catch (const std::exception& e) {
    // Other exceptions may or may not end their message with a full stop; one is added only when
    // it is missing.
    throw SharingError(std::string(e.what()) + (std::string_view(e.what()).ends_with(".") ? "" : "."));
  }
  planeName = out.plane.PlanePresentationData.PlaneName;
  // The name later becomes part of a file path in PrepareImport, so it has to pass before anything
  // uses it.
  if (!IsValidPlaneName(planeName))
    throw SharingError(what + ": the plane's name " + ShareQuoted(planeName) + " is not letters and digits.");

  std::vector<NamedTexture> named = TexturesOf(out.plane);
  const std::string& icon = out.plane.PlanePresentationData.ButtonIconName;
  // Added last so that the duplicate test in the loop below can only fail on the picture.
  if (!icon.empty()) named.push_back({icon, WorkshopUi::kIconSize, WorkshopUi::kIconSize});
  std::set<std::string, std::less<>> wanted;
  try {
    for (const NamedTexture& t : named) {
      // TexturesOf already returns distinct names, so a failed insert means the picture's name is
      // also worn by a part.
      if (!wanted.insert(t.name).second)
        throw SharingError(what + ": the texture " + ShareQuoted(t.name) +
                           " is both the picture and worn by a part.");
      if (bundle->Find(t.name, AssetKind::Texture) == nullptr)
        throw SharingError(what + ": the texture " + ShareQuoted(t.name) + " is missing.");
      TexturePixels pixels =
          TextureFromBytes(bundle->ReadBytes(t.name, AssetKind::Texture), t.name, t.width, t.height);
      // The picture is skipped because no part wears it; the duplicate test above has just ruled
      // that out.
      if (t.name != icon) CheckTextureUses(out.plane, t.name, pixels, what);
      out.textures.emplace_back(t.name, std::move(pixels));
    }
  } catch (const SharingError&) {
    // Passed on unchanged: SharingError is itself a std::exception, and the handler below would
    // put the file name and a full stop on the message a second time.
    throw;
  } catch (const std::exception& e) {
    throw SharingError(what + ": " + e.what() + ".");
  }
  // The reverse of the loop above: each wanted texture was present, and now each present texture
  // must be wanted.
  for (const BundleAsset* a : bundle->AllOfKind(AssetKind::Texture))
    if (!wanted.contains(a->name))
      throw SharingError(what + " holds the texture " + ShareQuoted(a->name) +
                         ", which the plane does not wear.");
  return out;
}

SharedPlane ReadSharedPlaneFile(const std::string& path) {
  // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken as
  // the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = fs::ReadBytes(path, static_cast<std::size_t>(kMaxSharedPlaneBytes));
  } catch (const std::exception& e) {
    throw SharingError(name + " cannot be read: " + e.what());
  }
  return ReadSharedPlane(bytes, name);
}

// The whole archive is built before the target is touched, so a plane that cannot be shared leaves
// an earlier share in place.
std::string SharePlane(std::string_view planeName) {
  PlaneTreeJsonFormat plane;
  try {
    plane =
        PlaneTreePersistence::Instance().LoadPlaneTreeJson(UtilsPersistence::SavedPlanesPath(), planeName);
  } catch (const std::exception& e) {
    throw SharingError(std::string(planeName) + " cannot be shared: " + e.what());
  }
  const std::vector<std::uint8_t> bytes = SharedPlaneBytes(plane, UtilsPersistence::SavedTexturesPath());
  const std::string path =
      fs::Join(SharedFolderPath(), SafeSharedFileName(planeName) + std::string(kSharedPlaneExtension));
  try {
    fs::WriteBytesAtomic(path, bytes);
  } catch (const std::exception& e) {
    throw SharingError(std::string(planeName) + " cannot be shared: " + e.what());
  }
  Log::Info("shared " + std::string(planeName) + " as " + path);
  return path;
}

int PlaneImport::CrystalsToBuy() const {
  // Crystals only; the dollar price of the parts is kept apart in PlaneImport::price. It drops to
  // 0 once BuyPartsToImport has cleared the list.
  int total = 0;
  for (const PartToBuy& p : toBuy) total += p.productCost;
  return total;
}

namespace {

// The shop's entries by template name: the first entry of a template, and whether any entry of
// it can be placed now.
struct ShopPart {
  const char* kind = "";  // the shop's folder: what the part is
  // Points into the shop container passed to AddShopParts, which must outlive the map. It starts
  // as the template's first entry and moves to an entry that can be placed now when there is one.
  const PlanePartButtonData* entry = nullptr;
  bool available = false;
  const PlanePartButtonData* unlockedForCrystals = nullptr;  // won, not bought
};

// Called once per shop list on the same map, so the kind recorded for a template is that of the
// first list holding it.
template <class Entries>
void AddShopParts(const Entries& entries, const char* kind, const PreferenceIntLookup& prefs,
                  std::map<std::string, ShopPart, std::less<>>& out) {
  for (const auto& e : entries) {
    const PlanePartButtonData& d = e.PlanePartButtonData;
    ShopPart& part = out[d.PlanePartData.TemplateName];
    if (part.entry == nullptr) {
      part.entry = &d;
      part.kind = kind;
    }
    // Three outcomes per template: available, won but still to be paid for in crystals, or
    // neither. PrepareImport takes them in that order, so a locked entry does not matter when
    // another entry of the same template is available.
    if (IsAvailable(d, prefs)) {
      part.available = true;
      part.entry = &d;
    } else if (d.Unlocked && part.unlockedForCrystals == nullptr) {
      part.unlockedForCrystals = &d;
    }
  }
}

constexpr const char* kBodyKind = "body";
constexpr const char* kWingKind = "wing";
constexpr const char* kRudderKind = "rudder";
constexpr const char* kEngineKind = "engine";

}  // namespace

// Changes nothing on disk or in the player's data; it only fills the PlaneImport. Cost and bundle
// name of each part are overwritten with the shop's, and a part the shop lacks, sells as another
// kind or has not unlocked stops the import.
PlaneImport PrepareImport(const std::string& path) {
  PlaneImport import;
  import.fileName = path.substr(path.find_last_of('/') + 1);
  import.shared = ReadSharedPlaneFile(path);
  PlaneTreeJsonFormat& plane = import.shared.plane;
  const std::string& planeName = plane.PlanePresentationData.PlaneName;

  // Must stay alive as long as the parts map, whose entries point into it.
  const PartButtonsJsonContainer shop = LoadPartButtons();
  const PreferenceIntLookup prefs = PlayerDataPersistence::StoredPreferences();
  std::map<std::string, ShopPart, std::less<>> parts;
  AddShopParts(shop.StructuralPartButtons, kBodyKind, prefs, parts);
  AddShopParts(shop.LiftPartButtons, kWingKind, prefs, parts);
  AddShopParts(shop.RudderPartButtons, kRudderKind, prefs, parts);
  AddShopParts(shop.ThrustPartButtons, kEngineKind, prefs, parts);
  // What the file says each part is: the kind list that names it.
  std::map<std::string, const char*, std::less<>> kinds;
  for (const auto& k : plane.StructuralParts) kinds[k.PartID] = kBodyKind;
  for (const auto& k : plane.LiftParts) kinds[k.PartID] = kWingKind;
  for (const auto& k : plane.RudderParts) kinds[k.PartID] = kRudderKind;
  for (const auto& k : plane.ThrustParts) kinds[k.PartID] = kEngineKind;

  // Product IDs already put on the buying list. Two wings of one locked product at 20 crystals
  // give a single entry of 20, while each wing still adds its own dollar cost to the price.
  std::set<std::string, std::less<>> listed;
  for (PlanePartData& part : plane.PlaneParts) {
    const auto it = parts.find(part.TemplateName);
    if (it == parts.end())
      throw SharingError(
          planeName + " uses the part " + ShareQuoted(part.TemplateName) +
          ", which this game's shop does not have (it may come with content not downloaded yet).");
    const ShopPart& shopPart = it->second;
    const auto kind = kinds.find(part.PartID);
    // The text for a part missing from the four lists matches no shop kind, so such a part is
    // refused by the comparison below.
    const std::string_view fileKind = kind == kinds.end() ? "part of no kind" : kind->second;
    if (fileKind != shopPart.kind)
      throw SharingError(import.fileName + " lists the " + shopPart.entry->NameText + " as a " +
                         std::string(fileKind) + "; the shop sells it as a " + shopPart.kind + ".");
    const PlanePartButtonData* priced = shopPart.entry;
    if (!shopPart.available) {
      if (shopPart.unlockedForCrystals == nullptr)
        throw SharingError(planeName + " uses the " + shopPart.entry->NameText +
                           ", which you have not won yet. Win it in a level to import this plane.");
      // Prices the part by the entry about to be unlocked, which need not be the template's first
      // one.
      priced = shopPart.unlockedForCrystals;
      if (listed.insert(priced->ProductID).second)
        import.toBuy.push_back({priced->NameText, priced->ProductID, priced->ProductCost});
    }
    // The file's own figure is discarded: sale values are worked out from Cost, so a made-up one
    // would turn into money.
    part.Cost = priced->PlanePartData.Cost;
    part.AssetBundleName = priced->PlanePartData.AssetBundleName;
    import.price += part.Cost;
  }
  import.nameTaken =
      fs::Exists(PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), planeName));
  return import;
}

// Starts at 2 because the plain name counts as the first: with Hawk2 already saved, "Hawk" gives
// "Hawk3". The name is not reserved, so it holds only until another plane is saved under it.
std::string FreePlaneName(std::string_view planeName) {
  const std::string folder = UtilsPersistence::SavedPlanesPath();
  for (int n = 2;; ++n) {
    const std::string name = std::string(planeName) + std::to_string(n);
    if (!fs::Exists(PlaneTreePersistence::PlaneFilePath(folder, name))) return name;
  }
}

void BuyPartsToImport(PlaneImport& import) {
  if (import.toBuy.empty()) return;
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  const int cost = import.CrystalsToBuy();
  // The whole sum is tested before the first purchase, so too few crystals cannot leave the player
  // with half of the parts.
  if (!store.CanAffordCrystals(cost))
    throw SharingError("The parts cost " + std::to_string(cost) + " crystals; you have " +
                       std::to_string(store.GetCrystalsCurrency()) + ".");
  for (const PartToBuy& part : import.toBuy)
    if (!store.IsProductUnlocked(part.productID))
      store.BuyProductWithCrystals(part.productID, part.productCost);
  import.toBuy.clear();
}

// Writes the textures first, under names no saved plane refers to yet, then the plane file
// together with the payment. The plane therefore never points at a texture that has not been
// written, and a failure before or in the last step only leaves new texture files to remove.
void SaveImportedPlane(const PlaneImport& import, const std::string& saveAs) {
  if (!import.toBuy.empty()) throw SharingError("Buy the plane's locked parts before importing it.");
  if (!IsValidPlaneName(saveAs)) throw SharingError(ShareQuoted(saveAs) + " is not a plane name.");
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  // Tested before any texture is written, so the common refusal gets a clear message and needs no
  // clean-up.
  if (!store.CanAffordMoney(import.price))
    throw SharingError(import.shared.plane.PlanePresentationData.PlaneName + " costs " +
                       FormatDollars(import.price) + "; you have " + FormatDollars(store.GetPlayerMoney()) +
                       ".");

  PlaneTreeJsonFormat plane = import.shared.plane;
  // Set inside the record as well as in the path, so that the plane's name and its file name
  // agree.
  plane.PlanePresentationData.PlaneName = saveAs;
  // Textures: kept by name where the same pixels are there already, else written under a fresh
  // name; every file written is taken back if the plane cannot be saved.
  const std::string folder = UtilsPersistence::SavedTexturesPath();
  std::map<std::string, std::string, std::less<>> renamed;
  // Holds only files created by this call. A texture that was already there is not listed, so
  // taking back cannot delete one that another plane uses.
  std::vector<std::string> written;
  auto takeBack = [&] {
    for (const std::string& name : written) {
      try {
        fs::Delete(fs::Join(folder, name));
      } catch (const std::exception& e) {
        // Logged and not thrown, so the remaining files are still removed and the player gets the
        // original error.
        Log::Error("import: '" + name + "' could not be taken back: " + e.what());
      }
    }
  };
  try {
    for (const auto& [name, pixels] : import.shared.textures) {
      bool same = false;
      try {
        same = fs::Exists(fs::Join(folder, name)) &&
               ReadTextureFile(folder, name, pixels.width, pixels.height) == pixels;
      } catch (const std::exception&) {
        // A file that exists but cannot be read at this size counts as different; it is left alone
        // and the pixels get a fresh name.
        same = false;
      }
      if (same) {
        renamed[name] = name;
        continue;
      }
      const std::string fresh = NewPartID();
      WriteTextureFile(folder, fresh, pixels);
      written.push_back(fresh);
      renamed[name] = fresh;
    }
    for (PlanePartData& part : plane.PlaneParts) {
      std::string& t = part.PartPresentationData.TextureName;
      // ReadSharedPlane has put every worn texture and the picture into shared.textures, so at()
      // finds them; if one were absent it would throw and the written files would be taken back.
      if (!t.empty()) t = renamed.at(t);
    }
    std::string& icon = plane.PlanePresentationData.ButtonIconName;
    if (!icon.empty()) icon = renamed.at(icon);
    const std::string text = WriteRecordText(plane);
    // The result is dropped on purpose; the call matters because it throws when the new text fails
    // the plane file checks.
    ReadPlaneFile(text, saveAs + ".json");  // what is written reads back
    const std::string path = PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), saveAs);
    // Money and plane file go in as one journalled change, so there is no state with the price
    // paid and no plane, or the reverse. It comes last because nothing after it may fail and
    // trigger takeBack on textures in use.
    store.AdjustPlayerMoneyWith(-import.price, {ChangeJournal::WriteStep(path, text)}, "Importing " + saveAs);
  } catch (const std::exception& e) {
    takeBack();
    throw SharingError(saveAs + " could not be imported: " + std::string(e.what()));
  }
  // Not announced as a saved plane: that announcement means the active plane was bought.
  Log::Info("imported " + import.fileName + " as " + saveAs);
}

}  // namespace sw
