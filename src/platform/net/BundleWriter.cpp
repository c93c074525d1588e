/*
 * Builds a bundle archive in a temporary file and puts it in place with a rename, so a failed
 * write leaves what was at the target path untouched. WriteBundle checks every name and path
 * before it creates anything, takes the manifest text from BundleManifestText, then adds the
 * manifest and the files to the zip. The entry data is handed over by pointer and read when the
 * archive is closed.
 */
#include "platform/net/BundleWriter.h"

#include <unistd.h>
#include <zip.h>

#include "platform/core/Record.h"
#include "platform/core/Storage.h"

namespace sw {

std::string BundleManifestText(const std::string& name, const std::vector<BundleFile>& files) {
  Json manifest = Json::object();
  manifest["Name"] = name;
  Json assets = Json::array();
  for (const auto& f : files) {
    Json a = Json::object();
    a["Name"] = f.name;
    a["Kind"] = std::string(AssetKindName(f.kind));
    a["Path"] = f.path;
    // Taken from the bytes themselves, so it matches the stored entry; the reader refuses a size
    // that differs.
    a["Size"] = static_cast<std::uint64_t>(f.bytes.size());
    assets.push_back(std::move(a));
  }
  manifest["Assets"] = std::move(assets);
  return WriteJson(manifest, true);
}

void WriteBundle(const std::string& path, const std::string& name, const std::vector<BundleFile>& files) {
  if (!fs::IsPlainFileName(name)) throw BundleError("bundle name '" + name + "' is not a plain file name");
  for (const auto& f : files) {
    if (!fs::IsPlainFileName(f.name))
      throw BundleError("asset name '" + f.name + "' is not a plain file name");
    // The manifest's own entry name is refused as well, since entries are added with overwrite and
    // such an asset would replace the manifest.
    if (f.path.empty() || f.path.front() == '/' || !fs::IsSafeRelativePath(f.path) ||
        f.path == kBundleManifestEntry)
      throw BundleError("asset path '" + f.path + "' cannot be stored in a bundle");
  }
  const std::string manifest = BundleManifestText(name, files);
  // Process id and counter keep temporary names apart between processes and between calls: process
  // 812 writing "a.zip" for the first time uses "a.zip.812-1.part".
  static int counter = 0;
  const std::string temp =
      path + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
  int error = 0;
  zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) throw IoError(path, "cannot be created as a bundle");
  auto add = [&](const std::string& entry, const void* data, std::size_t size) {
    // The final 0 leaves the buffer with the caller: `manifest` and `files` must stay alive and
    // unchanged until zip_close.
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (source == nullptr ||
        zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      // A successful add hands the source to the archive; after a failed one it is still ours to
      // free.
      if (source != nullptr) zip_source_free(source);
      const std::string why = zip_strerror(archive);
      zip_discard(archive);
      fs::Delete(temp);
      throw IoError(path, "cannot take the entry '" + entry + "' (" + why + ")");
    }
  };
  add(std::string(kBundleManifestEntry), manifest.data(), manifest.size());
  for (const auto& f : files) add(f.path, f.bytes.data(), f.bytes.size());
  // A failed close leaves the archive open, so it still has to be discarded, after its error text
  // is copied.
  if (zip_close(archive) != 0) {
    const std::string why = zip_strerror(archive);
    zip_discard(archive);
    if (fs::Exists(temp)) fs::Delete(temp);
    throw IoError(path, "cannot be written (" + why + ")");
  }
  try {
    fs::Rename(temp, path);
  } catch (...) {
    if (fs::Exists(temp)) fs::Delete(temp);
    throw;
  }
}

}  // namespace sw
