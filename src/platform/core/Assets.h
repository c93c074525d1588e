#pragma once
// Where scenes, templates and other named texts come from: asset sources added at run time
// (loaded bundles) are asked first, newest first, then the built-in resources folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::string SourceName() const = 0;
  // The text of `name` in `folder` ("Scenes", "Templates/PlaneParts"), or nothing.
  virtual std::optional<std::string> LoadText(std::string_view folder, std::string_view name) const = 0;
  // The bytes of the file `name` in `folder` ("Meshes", "Sounds"), or nothing.
  virtual std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view /*folder*/,
                                                             std::string_view /*name*/) const {
    return std::nullopt;
  }
};

// A file found in an added source, with the name of the source for messages.
struct SourcedBytes {
  std::vector<std::uint8_t> bytes;
  std::string sourceName;
};

class Assets {
 public:
  static void AddSource(std::shared_ptr<AssetSource> source);
  static void RemoveSource(const AssetSource* source);
  static void ClearSources();
  // Looks in the added sources, then the built-in resources.
  static std::optional<std::string> LoadText(std::string_view folder, std::string_view name);
  static bool Exists(std::string_view folder, std::string_view name);
  // The file from the added sources only, newest first; the caller falls back to the resources
  // itself (a mesh file in the resources may name buffer files beside it).
  static std::optional<SourcedBytes> LoadBytesFromSources(std::string_view folder, std::string_view name);
  // Counts every source added or removed, so that caches of what the sources held can tell when
  // to forget it.
  static std::uint64_t Generation();
};

}  // namespace sw
