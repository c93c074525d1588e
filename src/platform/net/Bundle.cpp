/*
 * Opens a zip archive held in memory as a bundle of named, typed assets and hands out their bytes
 * on request, and also parses a separate list of which bundle needs which. OpenFile loads the file
 * and passes it to OpenBytes, which checks the archive's entries, then its manifest, and fills the
 * asset list before a caller gets the bundle. The lookups then search that list by kind and name
 * or by path, and reads go through ReadEntry, which unpacks the entry again on each call. The
 * archive reads straight from the bundle's own byte buffer, so the buffer must stay in place as
 * long as the archive is open. Failures while opening or reading are reported as BundleError.
 */
#include "platform/net/Bundle.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/Record.h"
#include "platform/core/Storage.h"

namespace sw {

namespace {

// 4 MiB (4,194,304 bytes). It applies besides the caller's limits because the manifest is unpacked
// whole and parsed during opening.
constexpr std::uint64_t kMaxManifestBytes = std::uint64_t{4} << 20;

// The cast is unchecked: the pointer must be the zip_t* that OpenBytes stored in archive_.
zip_t* Zip(void* archive) {
  return static_cast<zip_t*>(archive);
}

// "" when the entry name is acceptable, else why not.
std::string EntryNameProblem(std::string_view name) {
  if (name.empty()) return "has an empty name";
  if (name.front() == '/') return "has an absolute path";
  // Refuses any name with a colon in second place, so both "C:/x" and "a:b" fail.
  if (name.size() >= 2 && name[1] == ':') return "has a drive prefix";
  if (!fs::IsSafeRelativePath(name)) return "has a '..', '\\' or NUL in its path";
  return "";
}

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Scene:
      return "scene";
    case AssetKind::Template:
      return "template";
    case AssetKind::Text:
      return "text";
    case AssetKind::Texture:
      return "texture";
    case AssetKind::Mesh:
      return "mesh";
    case AssetKind::Sound:
      return "sound";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "text";
}

// Compares against AssetKindName, so the two directions cannot disagree on spelling. The match is
// exact, case included. A new kind must be added to this list as well as to the switch, or
// manifests that use it are refused as unknown.
std::optional<AssetKind> ParseAssetKind(std::string_view name) {
  for (AssetKind k : {AssetKind::Scene, AssetKind::Template, AssetKind::Text, AssetKind::Texture,
                      AssetKind::Mesh, AssetKind::Sound})
    if (AssetKindName(k) == name) return k;
  return std::nullopt;
}

// The archive is null when OpenBytes threw before opening it. Closing it here, in the destructor
// body, comes before the members are destroyed, so bytes_ still exists while libzip lets go of it.
Bundle::~Bundle() {
  if (archive_ != nullptr) zip_discard(Zip(archive_));
}

std::shared_ptr<Bundle> Bundle::OpenFile(const std::string& path, std::string_view expectedName,
                                         const BundleLimits& limits) {
  std::vector<std::uint8_t> bytes;
  try {
    // The size limit is passed to the read itself, and OpenBytes checks it again for callers that
    // bring their own bytes.
    bytes = fs::ReadBytes(path, static_cast<std::size_t>(limits.maxTotalBytes));
  } catch (const IoError& e) {
    throw BundleError(std::string("bundle ") + e.what());
  }
  return OpenBytes(std::move(bytes), "bundle '" + path + "'", expectedName, limits);
}

std::shared_ptr<Bundle> Bundle::OpenBytes(std::vector<std::uint8_t> bytes, std::string_view whatView,
                                          std::string_view expectedName, const BundleLimits& limits) {
  const std::string what(whatView);
  if (bytes.size() > limits.maxTotalBytes) throw BundleError(what + " is larger than the bundle limit");
  if (bytes.empty()) throw BundleError(what + " is empty, not a zip archive");
  // From here on the shared_ptr owns the half-built bundle, so a throw further down runs the
  // destructor and closes whatever has been opened.
  std::shared_ptr<Bundle> bundle(new Bundle());
  bundle->what_ = what;
  bundle->bytes_ = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer: it only borrows bytes_. The bytes must therefore be
  // moved into the bundle before this call and must not be resized or replaced afterwards.
  zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    throw BundleError(what + " cannot be read");
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive == nullptr) {
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    const std::string why = zip_error_strerror(&error);
    // A failed open leaves the source with the caller. After a successful one the archive owns it,
    // and freeing it here would free it twice.
    zip_source_free(source);
    zip_error_fini(&error);
    throw BundleError(what + " is not a zip archive (" + why + ")");
  }
  zip_error_fini(&error);
  // Handed over before the checks start, so that each throw below also closes the archive.
  bundle->archive_ = archive;

  // Every entry is checked, listed in the manifest or not: a bundle with one hostile entry is
  // refused whole.
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries)
    throw BundleError(what + " has more than " + std::to_string(limits.maxEntries) + " entries");
  std::uint64_t total = 0;
  // Entry name to unpacked size. It exposes repeated names now and is what the manifest's paths
  // and sizes are compared with later.
  std::map<std::string, std::uint64_t, std::less<>> sizes;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip sets a bit in st.valid for each field it filled in, so a field is used only after its
    // bit has been tested.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      throw BundleError(what + ": entry " + std::to_string(i) + " cannot be read");
    const std::string name = st.name;
    const std::string entry = what + ": entry '" + name + "' ";
    if (auto problem = EntryNameProblem(name); !problem.empty()) throw BundleError(entry + problem);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) ==
            0 &&
        opsys == ZIP_OPSYS_UNIX) {
      // For entries made on Unix the upper 16 bits hold the file mode. A mode of 0100644 masks to
      // S_IFREG and passes, 0120777 masks to S_IFLNK and is refused, and 0 means no type was
      // recorded and is accepted.
      const unsigned mode = (attributes >> 16) & S_IFMT;
      if (mode == S_IFLNK) throw BundleError(entry + "is a link");
      if (mode != 0 && mode != S_IFREG && mode != S_IFDIR) throw BundleError(entry + "is not a plain file");
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      throw BundleError(entry + "is encrypted");
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
      throw BundleError(entry + "uses a compression this game cannot read");
    if (!(st.valid & ZIP_STAT_SIZE)) throw BundleError(entry + "declares no size");
    if (st.size > limits.maxEntryBytes)
      throw BundleError(entry + "declares " + std::to_string(st.size) + " bytes, over the limit of " +
                        std::to_string(limits.maxEntryBytes));
    // A limit of 0 or less turns this check off, and empty entries skip it. With a limit of 100,
    // an entry of 1000 bytes packed into 5 is refused because 1000 > 500. Multiplying instead of
    // dividing also copes with a packed size of 0, which refuses any non-empty entry.
    if (limits.maxCompressionRatio > 0 && st.size > 0) {
      if (!(st.valid & ZIP_STAT_COMP_SIZE)) throw BundleError(entry + "declares no stored size");
      if (static_cast<double>(st.size) > limits.maxCompressionRatio * static_cast<double>(st.comp_size))
        throw BundleError(entry + "inflates " + std::to_string(st.size) + " bytes from " +
                          std::to_string(st.comp_size) + ", more than a packed file can");
    }
    total += st.size;
    if (total > limits.maxTotalBytes)
      throw BundleError(what + ": its entries declare more than the limit of " +
                        std::to_string(limits.maxTotalBytes) + " bytes");
    // Entries are opened by name later, so with a repeated name it would be unclear which one had
    // been measured.
    if (!sizes.emplace(name, st.size).second) throw BundleError(entry + "appears twice");
  }

  const auto manifestIt = sizes.find(kBundleManifestEntry);
  if (manifestIt == sizes.end())
    throw BundleError(what + " has no manifest '" + std::string(kBundleManifestEntry) + "'");
  if (manifestIt->second > kMaxManifestBytes) throw BundleError(what + ": its manifest is too large");
  // The manifest is not an asset of its own, so a temporary record lets it go through ReadEntry
  // with the same size checks as the rest.
  const BundleAsset manifestEntry{"", AssetKind::Text, std::string(kBundleManifestEntry), manifestIt->second};
  const auto manifestBytes = bundle->ReadEntry(manifestEntry);
  const std::string manifestWhat = what + " manifest";
  Json manifest;
  try {
    manifest =
        ParseJson(std::string_view(reinterpret_cast<const char*>(manifestBytes.data()), manifestBytes.size()),
                  manifestWhat);
  } catch (const RecordError& e) {
    throw BundleError(e.what());
  }
  if (!manifest.is_object() || !manifest.contains("Name") || !manifest["Name"].is_string() ||
      !manifest.contains("Assets") || !manifest["Assets"].is_array())
    throw BundleError(manifestWhat + " should be an object with a string 'Name' and an array 'Assets'");
  bundle->name_ = manifest["Name"].get<std::string>();
  if (!fs::IsPlainFileName(bundle->name_))
    throw BundleError(manifestWhat + ": the name '" + bundle->name_ + "' is not a plain file name");
  // An empty expectedName accepts whatever name the manifest gives.
  if (!expectedName.empty() && bundle->name_ != expectedName)
    throw BundleError(manifestWhat + " names the bundle '" + bundle->name_ + "', not '" +
                      std::string(expectedName) + "'");
  // Keyed by kind and name together, as Find looks assets up: a texture and a mesh may share a
  // name, two textures may not.
  std::set<std::pair<int, std::string>> seen;
  const auto& list = manifest["Assets"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& a = list[i];
    const std::string at = manifestWhat + ": Assets[" + std::to_string(i) + "]";
    // Size must be parsed as an unsigned integer, so -1 and 12.0 are both refused.
    if (!a.is_object() || !a.contains("Name") || !a["Name"].is_string() || !a.contains("Kind") ||
        !a["Kind"].is_string() || !a.contains("Path") || !a["Path"].is_string() || !a.contains("Size") ||
        !a["Size"].is_number_unsigned())
      throw BundleError(at + " should have a string Name, Kind and Path and a whole Size");
    BundleAsset asset;
    asset.name = a["Name"].get<std::string>();
    asset.path = a["Path"].get<std::string>();
    asset.size = a["Size"].get<std::uint64_t>();
    const auto kind = ParseAssetKind(a["Kind"].get<std::string>());
    if (!kind) throw BundleError(at + ": the kind '" + a["Kind"].get<std::string>() + "' is not known");
    asset.kind = *kind;
    if (!fs::IsPlainFileName(asset.name))
      throw BundleError(at + ": '" + asset.name + "' is not a plain file name");
    const auto entry = sizes.find(asset.path);
    // A path found in sizes has already passed the entry checks above. The manifest may not list
    // itself. Archive entries it leaves out are not an error, but they never become assets.
    if (entry == sizes.end() || asset.path == kBundleManifestEntry)
      throw BundleError(at + ": the file '" + asset.path + "' is not in the archive");
    if (entry->second != asset.size)
      throw BundleError(at + ": the manifest says " + std::to_string(asset.size) + " bytes, the archive " +
                        std::to_string(entry->second));
    if (!seen.emplace(static_cast<int>(asset.kind), asset.name).second)
      throw BundleError(at + ": the " + std::string(AssetKindName(asset.kind)) + " '" + asset.name +
                        "' is listed twice");
    bundle->assets_.push_back(std::move(asset));
  }
  return bundle;
}

// Uses only the path and size of the asset. The whole buffer is allocated from that size before
// reading, so the size must already have been held against the limits, as OpenBytes does.
std::vector<std::uint8_t> Bundle::ReadEntry(const BundleAsset& asset) const {
  zip_t* archive = Zip(archive_);
  zip_file_t* file = zip_fopen(archive, asset.path.c_str(), 0);
  if (file == nullptr)
    throw BundleError(what_ + ": '" + asset.path + "' cannot be opened (" + zip_strerror(archive) + ")");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(asset.size));
  std::size_t got = 0;
  // One byte more than declared is asked for, so an entry that inflates beyond its size shows.
  std::uint8_t extra = 0;
  bool failed = false;
  // zip_fread may return fewer bytes than asked for, hence the loop. A result of 0 means the entry
  // ended early, which the size comparison below reports; a negative one is a read error.
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // Skipped after a failure, so the first error is the one described. For an empty entry the loop
  // never runs and this is the only read.
  const zip_int64_t beyond = failed ? 0 : zip_fread(file, &extra, 1);
  // The text belongs to the open file, so it must be copied before zip_fclose.
  const std::string why = zip_file_strerror(file);
  zip_fclose(file);
  if (failed || beyond < 0) throw BundleError(what_ + ": '" + asset.path + "' is damaged (" + why + ")");
  if (got != out.size() || beyond != 0)
    throw BundleError(what_ + ": '" + asset.path + "' does not hold the size it declares");
  return out;
}

// The pointer refers into assets_, so it is good only while the bundle lives. Null means no such
// asset.
const BundleAsset* Bundle::Find(std::string_view name, AssetKind kind) const {
  for (const auto& a : assets_)
    if (a.kind == kind && a.name == name) return &a;
  return nullptr;
}

// Results keep the manifest's order and, like Find's, point into the bundle.
std::vector<const BundleAsset*> Bundle::AllOfKind(AssetKind kind) const {
  std::vector<const BundleAsset*> out;
  for (const auto& a : assets_)
    if (a.kind == kind) out.push_back(&a);
  return out;
}

std::vector<std::uint8_t> Bundle::ReadBytes(std::string_view name, AssetKind kind) const {
  const BundleAsset* asset = Find(name, kind);
  if (asset == nullptr)
    throw BundleError(what_ + " has no " + std::string(AssetKindName(kind)) + " '" + std::string(name) + "'");
  return ReadEntry(*asset);
}

// The bytes are copied unchanged, with no check of their encoding. The kind only selects the
// asset, so any kind can be read this way.
std::string Bundle::ReadText(std::string_view name, AssetKind kind) const {
  const auto bytes = ReadBytes(name, kind);
  return std::string(bytes.begin(), bytes.end());
}

// Looks up by archive path rather than asset name, among the three text-like kinds only. If the
// joined path is "levels/one", it matches "levels/one" or "levels/one.json", and whichever the
// manifest lists first wins. A missing file gives nullopt, while a damaged one still throws.
std::optional<std::string> Bundle::TextAt(std::string_view folder, std::string_view name) const {
  const std::string base = fs::Join(folder, name);
  for (const auto& a : assets_) {
    if (a.kind != AssetKind::Scene && a.kind != AssetKind::Template && a.kind != AssetKind::Text) continue;
    if (a.path == base || a.path == base + ".json") {
      const auto bytes = ReadEntry(a);
      return std::string(bytes.begin(), bytes.end());
    }
  }
  return std::nullopt;
}

// A dependency need not have an entry of its own under Bundles; AllDependencies then treats it as
// having none.
DependencyManifest DependencyManifest::Parse(std::string_view text, std::string_view whatView) {
  const std::string what(whatView);
  Json json;
  try {
    json = ParseJson(text, what);
  } catch (const RecordError& e) {
    throw BundleError(e.what());
  }
  if (!json.is_object() || !json.contains("Bundles") || !json["Bundles"].is_object())
    throw BundleError(what + " should be an object with an object 'Bundles'");
  DependencyManifest manifest;
  for (const auto& [name, deps] : json["Bundles"].items()) {
    if (!fs::IsPlainFileName(name)) throw BundleError(what + ": '" + name + "' is not a plain file name");
    if (!deps.is_array()) throw BundleError(what + ": Bundles." + name + " should be an array of names");
    std::vector<std::string> list;
    for (const auto& d : deps) {
      if (!d.is_string() || !fs::IsPlainFileName(d.get<std::string>()))
        throw BundleError(what + ": Bundles." + name + " holds something that is not a plain file name");
      list.push_back(d.get<std::string>());
    }
    manifest.direct_.emplace_back(name, std::move(list));
  }
  return manifest;
}

// Walks breadth first, so direct dependencies come before indirect ones. With A: [B, C], B: [D]
// and C: [D, A], asking for A gives B, C, D: D is reported once, and A is left out because seen
// starts with it, which also ends cycles. An unknown name gives an empty list. Dependencies can
// follow the bundles that need them, so this is not a load order.
std::vector<std::string> DependencyManifest::AllDependencies(std::string_view name) const {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen{std::string(name)};
  std::vector<std::string> queue{std::string(name)};
  // Indexed because the body appends to queue, which may reallocate and would invalidate
  // iterators.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const auto it =
        std::find_if(direct_.begin(), direct_.end(), [&](const auto& e) { return e.first == queue[i]; });
    if (it == direct_.end()) continue;
    for (const auto& d : it->second) {
      if (!seen.insert(d).second) continue;
      out.push_back(d);
      queue.push_back(d);
    }
  }
  return out;
}

}  // namespace sw
