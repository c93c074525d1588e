#pragma once
// Fetches downloadable content at start-up.
//
// When it starts it asks the remote configuration (ContentConfig) what exists. On a fresh answer
// from the server it downloads the dependency manifest and the world list (every time) and every
// listed bundle the bundle folder lacks, one list at a time each, the lists side by side, all on
// the main thread through routines that wait a frame between looks at their request. Each
// download's line in the window fills and turns green or red; the window opens only when there
// is a bundle to fetch. Every downloaded bundle is checked against the SHA-256 the configuration
// lists for it, opened as a bundle, unpacked where it is a part or texture bundle, and stored
// under its name only then (BundleStorage); the world list, checked against its own digest, is
// merged into the player's progress. Without a fresh answer the window says that a connection is
// needed and lets the player go on; a later answer starts the update.
//
// When everything is done and the window was never opened, or when the player presses continue,
// `nextSceneName` is opened.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/core/Service.h"
#include "platform/net/RemoteConfig.h"

namespace sw {

class BundleDownloadUI;

class BundleFetcher : public Service<BundleFetcher> {
 public:
  SW_COMPONENT(BundleFetcher)

  // The attributes a configuration request may carry; the game sends none.
  struct UserAttributes {};
  struct AppAttributes {};
  enum class BundleUse { AsIs, Part, Texture };

  static constexpr std::string_view WorldListID = "Available Worlds";
  static constexpr std::string_view DownloadingHeader = "Downloading Updates...";
  static constexpr std::string_view FinishedHeader = "Finished!";
  static constexpr std::string_view ConnectionHeader = "Internet connection required to update game";

  ObjectRef<BundleDownloadUI> bundleDownloadUI;
  std::string nextSceneName = "MainMenu";  // "" opens none
  float bundleTimeoutSeconds = 600;        // a whole bundle download
  float textTimeoutSeconds = 300;          // the world list
  int stallSeconds = 30;                   // s without a byte before a download fails
  float retrySeconds = 15;                 // a failed configuration fetch is asked again after this

  std::vector<std::string> downloadIDs;         // downloads still running
  std::map<std::string, bool> downloadResults;  // finished downloads: ID -> success

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // Every answer of the configuration first fills RemoteConfigValues with the values in use.
  void OnConfigsFetched(const ConfigResponse& response);
  static void CopyValuesToStore();
  void InvokeRemoteConfigsFetched();
  std::string GetManifestBundleName() const;
  static std::vector<std::string> GetLocalAssetBundleNames();
  static std::vector<std::string> FindNotDownloadedBundles(const std::vector<std::string>& remote,
                                                           const std::vector<std::string>& local);
  // Downloads the bundles one after the other, checks, stores (and for parts and textures unpacks)
  // each, and reports each to OnDownloadCompleted; a failure does not stop the list.
  Routine DownloadBundles(std::vector<std::string> bundleNames, std::string serverUrl, BundleUse use);
  // Downloads the world list, checks its digest and merges it into the progress.
  Routine DownloadText(std::string url, std::string downloadID);
  void CreateDownloadIDs(const std::vector<std::string>& ids);
  void OnDownloadCompleted(const std::string& downloadID, bool success);
  void EnableContinueButton(bool enabled);
  // Opens `nextSceneName` (the continue button).
  void Continue();

  bool UpdateRunning() const { return updateStarted_ && !downloadIDs.empty(); }
  bool UpdateFinished() const { return updateStarted_ && downloadIDs.empty(); }
  // Raised when the last download of an update has finished.
  Event<> UpdateCompleted;

 private:
  BundleDownloadUI* Ui() const;
  void BeginUpdate();
  Subscription configSubscription_;
  Subscription continueSubscription_;
  bool updateStarted_ = false;
  bool windowOpened_ = false;
  bool continued_ = false;
};

}  // namespace sw
