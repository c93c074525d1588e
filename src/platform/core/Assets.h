#pragma once
// Where scenes, templates and other named texts come from: asset sources added at run time
// (loaded bundles) are asked first, newest first, then the built-in resources folder.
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
};

class Assets {
 public:
  static void AddSource(std::shared_ptr<AssetSource> source);
  static void RemoveSource(const AssetSource* source);
  static void ClearSources();
  // Looks in the added sources, then the built-in resources.
  static std::optional<std::string> LoadText(std::string_view folder, std::string_view name);
  static bool Exists(std::string_view folder, std::string_view name);
};

}  // namespace sw
