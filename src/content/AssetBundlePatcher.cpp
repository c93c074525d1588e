/*
 * Asks the content server for its catalogue of scene or part bundles and downloads a list of
 * entries into a folder. The public calls only start routines, which wait frame by frame and
 * report through a callback. Catalogue entries pass ParseCatalogueReply before the caller sees
 * them, and addresses are checked again before a download, since that list comes from the caller.
 * Each file is checked against its digest before it is written.
 */
#include "content/AssetBundlePatcher.h"

#include "content/BundleStorage.h"
#include "content/ContentConfig.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "platform/net/Http.h"
#include "platform/net/RemoteConfig.h"

namespace sw {

SW_REGISTER_COMPONENT(AssetBundlePatcher)

namespace {

// The configuration value is a JSON object from file name to digest. An absent value, malformed
// JSON, an unlisted name and a digest that is not a string all give "", which the caller passes on
// to CheckDownload.
std::string DigestFor(std::string_view name) {
  const std::string text = RemoteConfig::Get().GetString(ContentKeys::BundleSHA256);
  if (text.empty()) return "";
  try {
    const Json json = ParseJson(text, "configuration value 'BundleSHA256'");
    const auto it = json.is_object() ? json.find(std::string(name)) : json.end();
    return json.is_object() && it != json.end() && it->is_string() ? it->get<std::string>() : "";
  } catch (const RecordError&) {
    return "";
  }
}

// The address as a URL path: each segment percent-encoded.
std::string EncodedPath(std::string_view address) {
  std::string out;
  std::size_t start = 0;
  // The slashes must stay as they are, so the segments are escaped one by one: "parts/a b" gives
  // "parts", then '/' and "a%20b". The test is <= so that the empty segment after a final slash is
  // visited too and "parts/" keeps its slash.
  while (start <= address.size()) {
    const auto slash = address.find('/', start);
    const auto end = slash == std::string_view::npos ? address.size() : slash;
    if (!out.empty()) out += '/';
    out += Http::Escape(address.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace

void AssetBundlePatcher::Reflect(FieldVisitor& v) {
  v("serverAddress", serverAddress);
  v("requestTimeoutSeconds", requestTimeoutSeconds);
  v("downloadTimeoutSeconds", downloadTimeoutSeconds);
}

// The first address that is not empty wins: the component's own field, then the configured server,
// then the built-in default.
std::string AssetBundlePatcher::Server() const {
  if (!serverAddress.empty()) return serverAddress;
  if (std::string chosen = ContentConfig::Server(); !chosen.empty()) return chosen;
  return std::string(DatabaseGlobalNames::DefaultServerAddress);
}

void AssetBundlePatcher::GetAvailableSceneBundles(ListCallback callback) {
  StartRoutine(GetAvailableBundlesRoutine(
      std::move(callback), Http::JoinUrl(Server(), DatabaseGlobalNames::GetNewerFilesInfoPath)));
}

void AssetBundlePatcher::GetAvailablePartBundles(ListCallback callback) {
  StartRoutine(GetAvailableBundlesRoutine(
      std::move(callback), Http::JoinUrl(Server(), DatabaseGlobalNames::GetAvailablePartBundlesPath)));
}

void AssetBundlePatcher::DownloadBundles(std::vector<AssetBundleEntry> bundleInfos, std::string savePath,
                                         DoneCallback callback) {
  StartRoutine(DownloadBundlesRoutine(std::move(bundleInfos), std::move(savePath), std::move(callback)));
}

bool AssetBundlePatcher::NoErrorOccured(const HttpRequest& request) {
  if (request.NetworkError() || request.HttpError()) return false;
  return request.ResponseCode() == 0 || request.ResponseCode() == 200;
}

// Without a slash the whole address is the name; with a slash at the end the name is empty.
std::string AssetBundlePatcher::FileNameOf(std::string_view address) {
  const auto slash = address.rfind('/');
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

std::vector<AssetBundleEntry> AssetBundlePatcher::ParseCatalogueReply(std::string_view body) {
  // The reply is a bare array while the record reader fills an object with the field Items, so
  // "[...]" becomes {"Items":[...]}.
  const std::string wrapped = "{\"Items\":" + std::string(body) + "}";
  const Json json = ParseJson(wrapped, "catalogue reply");
  if (!json["Items"].is_array()) throw RecordError("the catalogue reply should be an array of entries");
  AssetBundleEntryList list;
  FromJsonValue(json, list, "catalogue reply");
  std::vector<AssetBundleEntry> kept;
  for (auto& entry : list.Items) {
    const std::string name = FileNameOf(entry.address);
    // The address is later joined to the server's URL, so it has to be relative. Refusing ':' also
    // drops full URLs such as those starting with "http:".
    const bool safePath = !entry.address.empty() && entry.address.front() != '/' &&
                          entry.address.find(':') == std::string::npos &&
                          fs::IsSafeRelativePath(entry.address);
    if (!safePath || !ContentNameProblem(name).empty()) {
      Log::Error("the catalogue offers the address '" + entry.address +
                 "', which is not a plain path; it is skipped");
      continue;
    }
    kept.push_back(std::move(entry));
  }
  return kept;
}

// The parameters are taken by value because the routine goes on after its caller has returned.
// Each way out calls the callback once, with an empty list on failure.
Routine AssetBundlePatcher::GetAvailableBundlesRoutine(ListCallback callback, std::string phpAddress) {
  HttpOptions options;
  options.timeoutSeconds = requestTimeoutSeconds;
  // 4 << 20 is 4,194,304 bytes, the most a catalogue reply may take.
  options.maxBodyBytes = std::size_t{4} << 20;
  auto request =
      Http::PostForm(phpAddress, {{std::string(DatabaseGlobalNames::FormNameUserVersion), "0"}}, options);
  while (!request->Done()) co_await NextFrame();
  if (!request->Succeeded()) {
    Log::Error("the catalogue at '" + phpAddress + "' did not answer: " + request->ErrorText());
    callback({}, false);
    co_return;
  }
  std::vector<AssetBundleEntry> entries;
  try {
    entries = ParseCatalogueReply(request->Text());
  } catch (const std::exception& e) {
    Log::Error(std::string("the catalogue reply is not used: ") + e.what());
    callback({}, false);
    co_return;
  }
  // Outside the try block, so an exception from the callback is not logged as a bad reply.
  callback(entries, true);
}

// Files are fetched one after another and the first failure ends the run with false; files stored
// before it stay in the folder. An empty list reports true at once.
Routine AssetBundlePatcher::DownloadBundlesRoutine(std::vector<AssetBundleEntry> bundleInfos,
                                                   std::string savePath, DoneCallback callback) {
  for (const auto& entry : bundleInfos) {
    const std::string name = FileNameOf(entry.address);
    if (!ContentNameProblem(name).empty() || !fs::IsSafeRelativePath(entry.address)) {
      Log::Error("the address '" + entry.address + "' is not a plain path; nothing more is downloaded");
      callback(false);
      co_return;
    }
    HttpOptions options;
    options.timeoutSeconds = downloadTimeoutSeconds;
    auto request = Http::Get(Http::JoinUrl(Server(), EncodedPath(entry.address)), options);
    while (!request->Done()) co_await NextFrame();
    if (!request->Succeeded()) {
      Log::Error("'" + entry.address + "' could not be downloaded: " + request->ErrorText());
      callback(false);
      co_return;
    }
    try {
      const auto bytes = request->TakeBody();
      // The check throws on a bad file, so it has to come before the folder is created and
      // anything is written. The digest is looked up by file name, not by the whole address.
      BundleStorage::CheckDownload(name, bytes, DigestFor(name));
      fs::CreateDirectories(savePath);
      fs::WriteBytesAtomic(fs::Join(savePath, name), bytes);
    } catch (const std::exception& e) {
      Log::Error("'" + entry.address + "' is not stored: " + e.what());
      callback(false);
      co_return;
    }
  }
  callback(true);
}

}  // namespace sw
