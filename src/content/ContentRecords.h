#pragma once
// The records and names of downloadable content: the string lists of the remote configuration
// and of part bundles, the catalogue protocol's entries, the configuration keys, and the check
// every name from outside passes before a path is built from it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"

namespace sw {

// {"Strings": [...]}: the bundle lists of the configuration and the list texts of a part bundle.
struct StringList {
  std::vector<std::string> Strings;
  SW_RECORD(Strings)
};

// One entry of the catalogue protocol's replies. `version`, `size` and `progress` are carried,
// not interpreted.
struct AssetBundleEntry {
  int version = 0;
  int size = 0;
  std::string address;  // the bundle's path on the server
  std::string progress;
  SW_RECORD(version, size, address, progress)
};

struct AssetBundleEntryList {
  std::vector<AssetBundleEntry> Items;
  SW_RECORD(Items)
};

// Keys of the remote configuration.
struct ContentKeys {
  static constexpr std::string_view WorldBundleNames = "WorldBundleNames";
  static constexpr std::string_view PartBundleNames = "PartBundleNames";
  static constexpr std::string_view TextureBundleNames = "TextureBundleNames";
  static constexpr std::string_view OtherBundleNames = "OtherBundleNames";
  static constexpr std::string_view ManifestBundleName = "ManifestBundleName";
  static constexpr std::string_view DLCServerURL = "DLCServerURL";
  static constexpr std::string_view ProgressFileURL = "ProgressFileURL";
  // {"<bundle name>": "<SHA-256, 64 hex digits>", ...}: every bundle is checked against it before
  // it is stored or unpacked; a bundle the object does not list is refused.
  static constexpr std::string_view BundleSHA256 = "BundleSHA256";
  // SHA-256 of the world list at ProgressFileURL; without it the world list is refused.
  static constexpr std::string_view ProgressFileSHA256 = "ProgressFileSHA256";
};

// Fixed names of the catalogue protocol.
struct DatabaseGlobalNames {
  static constexpr std::string_view DefaultServerAddress = "http://127.0.0.1:8642";
  static constexpr std::string_view GetNewerFilesInfoPath = "/GetNewerFilesInfo.php";
  static constexpr std::string_view GetAvailablePartBundlesPath = "/GetAvailablePartBundles.php";
  static constexpr std::string_view FormNameUserVersion = "userVersion";
};

// "" when `name` can be used as one file name inside a folder, else why not: empty, ".", "..",
// a '/' or '\\', a NUL or another control character, a drive prefix ("C:").
std::string ContentNameProblem(std::string_view name);

// A configuration value as a StringList: "" (a missing key) is the empty list. Throws RecordError
// for text that is not the list's JSON.
StringList ParseStringList(std::string_view text, const std::string& what);

// The name without its extension (the text from the last '.' on, unless the name starts there).
std::string WithoutExtension(std::string_view name);

}  // namespace sw
