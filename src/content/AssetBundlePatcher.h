#pragma once
// The catalogue protocol of the content server: which bundles it offers, and downloading a chosen
// list of them. Not part of the start-up flow (BundleFetcher is).
//
// Both catalogue requests are a POST of the form field "userVersion" = "0"; the reply is a JSON
// array of AssetBundleEntry. An entry whose address is not a plain relative path ending in a plain
// file name is dropped with an error in the log. Downloads are checked against the SHA-256 the
// configuration lists for the file's name, as the start-up downloads are, and stored atomically
// under that name in the folder given.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentRecords.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Service.h"

namespace sw {

class HttpRequest;

class AssetBundlePatcher : public Component {
 public:
  SW_COMPONENT(AssetBundlePatcher)

  using ListCallback = std::function<void(const std::vector<AssetBundleEntry>& entries, bool success)>;
  using DoneCallback = std::function<void(bool success)>;

  std::string serverAddress;  // "" = the content server in use, else DatabaseGlobalNames' default
  float requestTimeoutSeconds = 30;
  float downloadTimeoutSeconds = 600;

  void Reflect(FieldVisitor& v) override;

  void GetAvailableSceneBundles(ListCallback callback);
  void GetAvailablePartBundles(ListCallback callback);
  void DownloadBundles(std::vector<AssetBundleEntry> bundleInfos, std::string savePath,
                       DoneCallback callback);

  Routine GetAvailableBundlesRoutine(ListCallback callback, std::string phpAddress);
  Routine DownloadBundlesRoutine(std::vector<AssetBundleEntry> bundleInfos, std::string savePath,
                                 DoneCallback callback);
  // No transfer error, no HTTP error, and a code of 0 (no answer yet) or 200.
  static bool NoErrorOccured(const HttpRequest& request);
  // Parses a catalogue reply, dropping entries with unusable addresses. Throws RecordError for a
  // reply that is not an array of entries.
  static std::vector<AssetBundleEntry> ParseCatalogueReply(std::string_view body);
  // The file-name part of an address (after its last '/').
  static std::string FileNameOf(std::string_view address);

  std::string Server() const;
};

}  // namespace sw
