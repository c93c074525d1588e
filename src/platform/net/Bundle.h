#pragma once
// Asset bundles: zip archives holding a manifest ("bundle.json") and the asset files it names.
//
//   {"Name": "IslandsLevels",
//    "Assets": [{"Name": "Level3-1", "Kind": "scene", "Path": "Scenes/Level3-1.json", "Size": 5120}, ...]}
//
// Kinds: scene, template, text, texture, mesh, sound. Bundles come from the network, so an archive
// is opened defensively and refused whole, with a BundleError naming the fault, when any entry
// has an absolute path, a ".." or a '\\' in its name, is a link, is encrypted or declares more
// than the entry limit (64 MiB) or a compression ratio over the limit (when one is set), when the entries
// together declare more than the bundle limit (256 MiB), or when the manifest lies: an asset whose file is
// missing or whose size differs, a name that is not a plain file name, a kind not known, an asset named
// twice, a bundle name that is not the one asked for. Reading an asset checks its bytes against the archive's
// CRC.
//
// An opened bundle keeps its archive in memory: the file may be replaced while it is in use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class BundleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AssetKind { Scene, Template, Text, Texture, Mesh, Sound };
std::string_view AssetKindName(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);

struct BundleLimits {
  std::uint64_t maxEntryBytes = std::uint64_t{64} << 20;   // declared size of one entry
  std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;  // all entries together, and the archive
  std::size_t maxEntries = 20000;
  // Declared size over stored size of one entry; 0 = not checked. Deflate cannot pass about
  // 1032:1, so a higher ratio is an entry made to inflate far beyond its archive (a zip bomb).
  double maxCompressionRatio = 0;
};

struct BundleAsset {
  std::string name;  // plain file name, unique per kind
  AssetKind kind = AssetKind::Text;
  std::string path;  // entry in the archive ("Scenes/Level3-1.json")
  std::uint64_t size = 0;
};

inline constexpr std::string_view kBundleManifestEntry = "bundle.json";

class Bundle {
 public:
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  // Opens and checks a bundle. `expectedName` (when not empty) must be the manifest's name.
  static std::shared_ptr<Bundle> OpenFile(const std::string& path, std::string_view expectedName = "",
                                          const BundleLimits& limits = {});
  static std::shared_ptr<Bundle> OpenBytes(std::vector<std::uint8_t> bytes, std::string_view what,
                                           std::string_view expectedName = "",
                                           const BundleLimits& limits = {});

  const std::string& Name() const { return name_; }
  const std::vector<BundleAsset>& Assets() const { return assets_; }
  const BundleAsset* Find(std::string_view name, AssetKind kind) const;
  std::vector<const BundleAsset*> AllOfKind(AssetKind kind) const;
  // The asset's bytes; BundleError when there is no such asset or it does not read back whole.
  std::vector<std::uint8_t> ReadBytes(std::string_view name, AssetKind kind) const;
  std::string ReadText(std::string_view name, AssetKind kind) const;
  // The text of the entry at `folder`/`name` or `folder`/`name`.json, when the manifest lists it
  // as a scene, template or text.
  std::optional<std::string> TextAt(std::string_view folder, std::string_view name) const;

 private:
  Bundle() = default;
  std::vector<std::uint8_t> ReadEntry(const BundleAsset& asset) const;
  std::string what_;
  std::string name_;
  std::vector<BundleAsset> assets_;
  std::vector<std::uint8_t> bytes_;
  void* archive_ = nullptr;
};

// The dependency manifest: for each bundle, the bundles it needs directly.
//   {"Bundles": {"IslandsLevels": ["IslandsShared"], "IslandsShared": []}}
class DependencyManifest {
 public:
  // Throws BundleError for text that is not this form or names that are not plain file names.
  static DependencyManifest Parse(std::string_view text, std::string_view what);
  // Every bundle `name` depends on, directly or not, nearest first, each once, never `name`
  // itself (a cycle ends where it closes). Unknown names have none.
  std::vector<std::string> AllDependencies(std::string_view name) const;
  const std::vector<std::pair<std::string, std::vector<std::string>>>& Direct() const { return direct_; }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> direct_;
};

// The asset holding the dependency manifest inside the manifest bundle.
inline constexpr std::string_view kDependencyManifestAsset = "AssetBundleManifest";

}  // namespace sw
