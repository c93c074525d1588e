#pragma once
// Writes bundles (the bundle builder and tests): the manifest and the asset files in one zip
// archive, replaced atomically.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Bundle.h"

namespace sw {

struct BundleFile {
  std::string name;  // asset name, a plain file name
  AssetKind kind = AssetKind::Text;
  std::string path;  // entry in the archive
  std::vector<std::uint8_t> bytes;
};

// Writes the bundle `name` with its manifest to `path` (the folder must exist): a temporary file
// beside it is filled, closed and renamed over `path`. Throws BundleError for a name or an entry
// path the reader would refuse, and IoError when the file cannot be written.
void WriteBundle(const std::string& path, const std::string& name, const std::vector<BundleFile>& files);

// The manifest text WriteBundle stores.
std::string BundleManifestText(const std::string& name, const std::vector<BundleFile>& files);

}  // namespace sw
