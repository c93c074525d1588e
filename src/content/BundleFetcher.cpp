/*
 * Runs the start-up update: fetches the configuration, downloads the bundles it lists that are not
 * yet stored, and moves on to the next scene. A successful answer from the server leads to
 * BeginUpdate, which starts the download routines side by side; any other answer opens the window
 * and lets the player continue without an update. The routines share downloadIDs, the list of
 * downloads still awaited. Each reports to OnDownloadCompleted, and the report that empties the
 * list ends the update.
 */
#include "content/BundleFetcher.h"

#include "content/BundleDownloadUI.h"
#include "content/BundleStorage.h"
#include "content/ContentConfig.h"
#include "content/ContentRecords.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/net/Sha256.h"
#include "platform/ui/Button.h"
#include "shared/EventAggregator.h"
#include "shared/RemoteConfigValues.h"

namespace sw {

SW_REGISTER_COMPONENT(BundleFetcher)

namespace {

// A malformed list is logged and counts as empty, so the other lists are still fetched.
StringList ReadBundleList(std::string_view key) {
  const std::string text = RemoteConfig::Get().GetString(key);
  try {
    return ParseStringList(text, "configuration value '" + std::string(key) + "'");
  } catch (const RecordError& e) {
    Log::Error(std::string(e.what()) + "; no bundle of that list is fetched");
    return {};
  }
}

// An absent value, malformed JSON, an unlisted name and a digest that is not a string all give an
// empty digest.
std::string ConfiguredDigest(std::string_view key, std::string_view name) {
  const std::string text = RemoteConfig::Get().GetString(key);
  if (text.empty()) return "";
  try {
    const Json json = ParseJson(text, "configuration value '" + std::string(key) + "'");
    if (!json.is_object()) return "";
    const auto it = json.find(std::string(name));
    return it != json.end() && it->is_string() ? it->get<std::string>() : "";
  } catch (const RecordError&) {
    return "";
  }
}

}  // namespace

void BundleFetcher::Reflect(FieldVisitor& v) {
  v("bundleDownloadUI", bundleDownloadUI);
  v("nextSceneName", nextSceneName);
  v("bundleTimeoutSeconds", bundleTimeoutSeconds);
  v("textTimeoutSeconds", textTimeoutSeconds);
  v("stallSeconds", stallSeconds);
  v("retrySeconds", retrySeconds);
}

void BundleFetcher::Awake() {
  Service<BundleFetcher>::Awake();
  ContentConfig::Prepare();
  // Subscribed here because Start begins the fetch, and its answer must find the handler in place.
  configSubscription_ = RemoteConfig::Get().FetchCompleted.Subscribe(this, &BundleFetcher::OnConfigsFetched);
}

void BundleFetcher::Start() {
  if (BundleDownloadUI* ui = Ui()) {
    ui->CloseUI();
    if (Button* b = ui->confirmButton.Get())
      continueSubscription_ = b->onClick.Subscribe([this] { Continue(); }, this);
  }
  RemoteConfig::Get().Fetch();  // the configuration service needs no user or app attributes
}

// The fetch is polled every frame; its outcome comes back through FetchCompleted to
// OnConfigsFetched.
void BundleFetcher::Update() {
  RemoteConfig::Get().Poll();
}

BundleDownloadUI* BundleFetcher::Ui() const {
  return bundleDownloadUI.Get();
}

void BundleFetcher::CopyValuesToStore() {
  // Whatever the answer (defaults, the cached copy, the server's), the store holds what is in use.
  const RemoteConfig& config = RemoteConfig::Get();
  // Cleared first, so that a key the new values no longer hold does not linger. Null values are
  // left out, and values that are not an object leave the store empty.
  RemoteConfigValues::Clear();
  const Json& values = config.Values();
  if (!values.is_object()) return;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!it->is_null()) RemoteConfigValues::SetString(it.key(), config.GetString(it.key()));
}

// Only a successful answer from the server starts the update. Defaults or a cached copy still
// reach the store, but open the window with the continue button enabled.
void BundleFetcher::OnConfigsFetched(const ConfigResponse& response) {
  CopyValuesToStore();
  if (response.origin == ConfigOrigin::Remote && response.status == ConfigRequestStatus::Success) {
    configSubscription_.Reset();  // later answers are not ours to act on
    // A retry still waiting from an earlier failure would fetch the configuration again in the
    // middle of the update.
    CancelInvoke("Refetch");
    Invoke("InvokeRemoteConfigsFetched", 1, [this] { InvokeRemoteConfigsFetched(); });
    BeginUpdate();
    return;
  }
  if (BundleDownloadUI* ui = Ui()) {
    ui->OpenUI();
    ui->SetHeaderText(ConnectionHeader);
  }
  windowOpened_ = true;
  EnableContinueButton(true);
  // At most one retry is pending at a time, and a retrySeconds of 0 or less turns retries off.
  if (response.status == ConfigRequestStatus::Failed && retrySeconds > 0 && !IsInvoking("Refetch"))
    Invoke("Refetch", retrySeconds, [] { RemoteConfig::Get().Fetch(); });
}

void BundleFetcher::InvokeRemoteConfigsFetched() {
  EventAggregator::Instance().RemoteConfigsFetchedEvent.Invoke();
}

std::string BundleFetcher::GetManifestBundleName() const {
  return RemoteConfig::Get().GetString(ContentKeys::ManifestBundleName);
}

std::vector<std::string> BundleFetcher::GetLocalAssetBundleNames() {
  return BundleStorage::GetLocalAssetBundleNames();
}

std::vector<std::string> BundleFetcher::FindNotDownloadedBundles(const std::vector<std::string>& remote,
                                                                 const std::vector<std::string>& local) {
  return BundleStorage::FindNotDownloadedBundles(remote, local);
}

// Collects the IDs of all downloads, decides whether the window is needed, and only then starts
// the routines. It also undoes what an earlier failed answer left behind: the open window and the
// enabled button.
void BundleFetcher::BeginUpdate() {
  windowOpened_ = false;
  if (BundleDownloadUI* ui = Ui()) {
    ui->CloseUI();
    ui->SetHeaderText(DownloadingHeader);
  }
  EnableContinueButton(false);
  const std::string manifest = GetManifestBundleName();
  const std::string server = RemoteConfig::Get().GetString(ContentKeys::DLCServerURL);
  const std::string worldsUrl = RemoteConfig::Get().GetString(ContentKeys::ProgressFileURL);
  const auto local = GetLocalAssetBundleNames();

  // A name listed twice, or listed as the manifest too, is fetched once, under its first list.
  std::vector<std::string> ids;
  // The manifest and the world list are fetched without a look at the local files, so these IDs
  // come first and do not depend on what is stored.
  if (!manifest.empty()) ids.push_back(manifest);
  ids.emplace_back(WorldListID);
  // Returns the names of one list that are not stored locally, adding each to ids as it goes, so a
  // later list sees the names taken by earlier ones.
  auto missing = [&](std::string_view key) {
    std::vector<std::string> out;
    for (const auto& name : FindNotDownloadedBundles(ReadBundleList(key).Strings, local)) {
      if (std::find(ids.begin(), ids.end(), name) != ids.end()) {
        Log::Warning("bundle '" + name + "' is listed twice in the configuration; it is fetched once");
        continue;
      }
      ids.push_back(name);
      out.push_back(name);
    }
    return out;
  };
  // The order of these calls decides how a repeated name is handled: one listed under both other
  // and part bundles is stored as it is, not unpacked.
  const auto other = missing(ContentKeys::OtherBundleNames);
  const auto worlds = missing(ContentKeys::WorldBundleNames);
  const auto parts = missing(ContentKeys::PartBundleNames);
  const auto textures = missing(ContentKeys::TextureBundleNames);

  updateStarted_ = true;
  // All IDs must be registered before a routine starts. A bad name is reported without any wait,
  // and with a partial list that report could end the update too early.
  CreateDownloadIDs(ids);
  // Counts whether there is more than the fixed downloads. With a manifest those are two, so ids
  // of size 2 keeps the window closed and size 3 opens it; without a manifest the limit is 1.
  if (ids.size() > (manifest.empty() ? 1u : 2u)) {
    if (BundleDownloadUI* ui = Ui()) ui->OpenUI();
    windowOpened_ = true;
  }
  if (!manifest.empty()) StartRoutine(DownloadBundles({manifest}, server, BundleUse::AsIs));
  StartRoutine(DownloadBundles(other, server, BundleUse::AsIs));
  StartRoutine(DownloadBundles(worlds, server, BundleUse::AsIs));
  StartRoutine(DownloadBundles(parts, server, BundleUse::Part));
  StartRoutine(DownloadBundles(textures, server, BundleUse::Texture));
  StartRoutine(DownloadText(worldsUrl, std::string(WorldListID)));
}

void BundleFetcher::CreateDownloadIDs(const std::vector<std::string>& ids) {
  downloadIDs = ids;
  if (BundleDownloadUI* ui = Ui())
    for (const auto& id : ids) ui->CreateDownloadStatusUI(id, id);
}

// Works through its list one bundle at a time. A failure is logged and the next name still gets
// its turn.
Routine BundleFetcher::DownloadBundles(std::vector<std::string> bundleNames, std::string serverUrl,
                                       BundleUse use) {
  for (const std::string& name : bundleNames) {
    bool success = false;
    if (const std::string problem = ContentNameProblem(name); !problem.empty()) {
      Log::Error("bundle name '" + name + "' from the configuration " + problem + "; it is not downloaded");
    } else if (serverUrl.empty()) {
      Log::Error("bundle '" + name + "' cannot be downloaded: the configuration names no server");
    } else {
      HttpOptions options;
      options.timeoutSeconds = bundleTimeoutSeconds;
      options.stallSeconds = stallSeconds;
      auto request = Http::Get(Http::JoinUrl(serverUrl, Http::Escape(name)), options);
      while (!request->Done()) {
        // The window is looked up anew each frame, as it may be gone after a wait.
        if (BundleDownloadUI* ui = Ui()) ui->SetProgress(name, request->Progress());
        co_await NextFrame();
      }
      if (!request->Succeeded()) {
        Log::Error("bundle '" + name + "' could not be downloaded: " + request->ErrorText());
      } else {
        try {
          auto bytes = request->TakeBody();
          // The digest check and the opening both come before the switch, so a file that fails
          // either throws before anything is stored or unpacked.
          BundleStorage::CheckDownload(name, bytes, ConfiguredDigest(ContentKeys::BundleSHA256, name));
          auto bundle = BundleStorage::OpenDownloaded(name, bytes);
          switch (use) {
            case BundleUse::AsIs:
              BundleStorage::Store(name, bytes);
              break;
            case BundleUse::Part:
              BundleStorage::UnpackPartBundle(*bundle, bytes);
              break;
            case BundleUse::Texture:
              BundleStorage::UnpackTextures(*bundle, bytes);
              break;
          }
          success = true;
        } catch (const std::exception& e) {
          Log::Error("bundle '" + name + "' is not used: " + e.what());
        }
      }
    }
    // Reached for each name, whatever happened above. An ID that is never reported would stay in
    // downloadIDs and keep the continue button disabled.
    OnDownloadCompleted(name, success);
  }
}

Routine BundleFetcher::DownloadText(std::string url, std::string downloadID) {
  bool success = false;
  HttpOptions options;
  options.timeoutSeconds = textTimeoutSeconds;
  options.stallSeconds = stallSeconds;
  // The limit is 4 << 20, or 4,194,304 bytes.
  options.maxBodyBytes = std::size_t{4} << 20;
  auto request = Http::Get(url, options);
  while (!request->Done()) {
    if (BundleDownloadUI* ui = Ui()) ui->SetProgress(downloadID, request->Progress());
    co_await NextFrame();
  }
  if (!request->Succeeded()) {
    Log::Error("the world list could not be downloaded from '" + url + "': " + request->ErrorText());
  } else {
    try {
      // The world list is used only when a digest is configured and matches; it has to be verified
      // before UpdateWorldsInPlayerProgress merges it into the player's progress.
      const std::string digest = RemoteConfig::Get().GetString(ContentKeys::ProgressFileSHA256);
      if (digest.empty()) throw ContentError("the configuration gives no SHA-256 of the world list");
      if (!Sha256Matches(request->Body(), digest))
        throw ContentError("the world list does not match its SHA-256");
      BundleStorage::UpdateWorldsInPlayerProgress(request->Text());
      success = true;
    } catch (const std::exception& e) {
      Log::Error(std::string("the world list is not used: ") + e.what());
    }
  }
  OnDownloadCompleted(downloadID, success);
}

// Records the result and strikes the ID off the awaited list. With two IDs left, the first report
// returns early and the second runs the ending. An ID reported again is no longer found, so the
// ending does not run twice.
void BundleFetcher::OnDownloadCompleted(const std::string& downloadID, bool success) {
  downloadResults[downloadID] = success;
  if (BundleDownloadUI* ui = Ui()) ui->OnDownloadComplete(downloadID, success);
  const auto it = std::find(downloadIDs.begin(), downloadIDs.end(), downloadID);
  if (it == downloadIDs.end()) return;
  downloadIDs.erase(it);
  if (!downloadIDs.empty()) return;
  // The ending is the same when some downloads failed: the player may go on either way.
  if (BundleDownloadUI* ui = Ui()) ui->ShowFinished(FinishedHeader);
  EnableContinueButton(true);
  // Listeners are told before Continue can ask for the next scene.
  UpdateCompleted.Invoke();
  // If the window never opened there is no button to press, so the update goes on by itself.
  if (!windowOpened_) Continue();
}

void BundleFetcher::EnableContinueButton(bool enabled) {
  if (BundleDownloadUI* ui = Ui()) ui->EnableConfirmButton(enabled);
}

// Called by the button and by the end of the update; the flag lets only the first call through, so
// the next scene is requested once. With no scene name set, it just closes the window.
void BundleFetcher::Continue() {
  if (continued_) return;
  continued_ = true;
  if (BundleDownloadUI* ui = Ui()) ui->CloseUI();
  if (!nextSceneName.empty()) Engine::Get().LoadScene(nextSceneName);
}

}  // namespace sw
