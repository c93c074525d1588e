#pragma once
// A fresh, provisioned data folder, a loopback content server, and a small downloadable world to
// publish on it: a dependency manifest, a shared bundle, a level bundle, a part bundle with one
// lift part and a texture bundle with one paint, the world list and the configuration with every
// digest. Tests change one piece to make it hostile, then run the fetcher frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/BundleDownloadUI.h"
#include "content/BundleFetcher.h"
#include "content/ContentConfig.h"
#include "content/ContentRecords.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/net/BundleWriter.h"
#include "platform/net/Http.h"
#include "platform/net/Sha256.h"
#include "platform/render/Texture.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "support/LoopbackServer.h"
#include "support/ResetAll.h"

namespace sw::test {

inline std::vector<std::uint8_t> ToBytes(std::string_view text) {
  return {text.begin(), text.end()};
}

inline std::string LiftButtonText(const std::string& templateName, const std::string& bundle) {
  auto text = *Resources::LoadText("PartButtons/LiftPartButtons", "L_PaperWing");
  Json json = ParseJson(text, "L_PaperWing");
  json["PlanePartButtonData"]["PlanePartData"]["TemplateName"] = templateName;
  json["PlanePartButtonData"]["PlanePartData"]["AssetBundleName"] = bundle;
  json["PlanePartButtonData"]["NameText"] = "Float Wing";
  return WriteJson(json);
}

struct PublishedContent {
  std::map<std::string, std::vector<BundleFile>> bundles;  // by name
  std::vector<std::string> worlds{"IslandsLevels"}, parts{"IslandsParts"}, textures{"IslandsPaint"},
      others{"IslandsShared"};
  std::string manifest = "Manifest";
  std::string worldList;
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll(folder.Path());
    Log::SetEchoToStderr(false);
    FirstTimeLaunchSequence::LaunchReset();
    ContentConfig::SetServer(server.Url());
    content = StandardContent();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Log::SetEchoToStderr(true);
    ResetAll();
  }

  static std::vector<std::uint8_t> Png(int w, int h, Color32 fill) {
    return Texture(w, h, fill, "p").EncodePng();
  }

  PublishedContent StandardContent() {
    PublishedContent c;
    c.bundles["Manifest"] = {
        {"AssetBundleManifest", AssetKind::Text, "AssetBundleManifest.json",
         ToBytes(R"({"Bundles": {"IslandsLevels": ["IslandsShared"], "IslandsParts": ["IslandsShared"],
                   "IslandsShared": [], "IslandsPaint": []}})")}};
    c.bundles["IslandsShared"] = {{"Note", AssetKind::Text, "Texts/Note.json", ToBytes(R"({"Strings":[]})")}};
    c.bundles["IslandsLevels"] = {
        {"Level3-1", AssetKind::Scene, "Scenes/Level3-1.json", ToBytes(R"({"objects": []})")},
        {"Level3-2", AssetKind::Scene, "Scenes/Level3-2.json", ToBytes(R"({"objects": []})")}};
    std::vector<BundleFile> parts;
    for (const char* list :
         {"spButtons", "tpButtons", "rpButtons", "rwrdPlanes", "premadePlaneButtons", "premadePlanes"})
      parts.push_back(
          {list, AssetKind::Text, std::string("Lists/") + list + ".json", ToBytes(R"({"Strings":[]})")});
    parts.push_back({"lpButtons", AssetKind::Text, "Lists/lpButtons.json",
                     ToBytes(R"({"Strings":["L_FloatWing.json"]})")});
    parts.push_back({"L_FloatWing.json", AssetKind::Text, "Files/L_FloatWing.json",
                     ToBytes(LiftButtonText("FloatWing", "IslandsParts"))});
    parts.push_back({"FloatWing", AssetKind::Template, "Templates/PlaneParts/FloatWing.json",
                     ToBytes(*Resources::LoadText("Templates/PlaneParts", "PaperWing"))});
    c.bundles["IslandsParts"] = parts;
    c.bundles["IslandsPaint"] = {
        {"Sand.png", AssetKind::Texture, "Textures/Sand.png", Png(4, 2, {200, 180, 120, 255})}};
    c.worldList = R"({"Worlds": [{"Name": "Islands", "Levels": [
        {"Name": "Level3-1", "AssetBundleName": "IslandsLevels", "DisplayName": "Lagoon"},
        {"Name": "Level3-2", "AssetBundleName": "IslandsLevels", "DisplayName": "Reef"}]}]})";
    return c;
  }

  std::vector<std::uint8_t> BundleBytes(const std::string& name, const std::vector<BundleFile>& files) {
    const std::string path = folder.File(".bundle-" + name);
    WriteBundle(path, name, files);
    auto bytes = fs::ReadBytes(path);
    fs::Delete(path);
    return bytes;
  }

  // Serves the content: every bundle at /<name>, the world list, and the configuration with each
  // digest. `bodies` replaces what is served under a name (the digest stays that of the honest
  // bundle unless `digests` names another).
  void Publish(std::map<std::string, LoopbackAnswer> bodies = {},
               std::map<std::string, std::string> digests = {}, Json extraConfig = Json::object()) {
    Json hashes = Json::object();
    for (const auto& [name, files] : content.bundles) {
      const auto bytes = BundleBytes(name, files);
      hashes[name] = Sha256Hex(bytes);
      LoopbackAnswer answer;
      answer.body.assign(bytes.begin(), bytes.end());
      server.Set("/" + Http::Escape(name), answer);
    }
    server.Set("/worlds.json", content.worldList);
    for (auto& [path, answer] : bodies) server.Set(path, answer);
    for (auto& [name, digest] : digests) hashes[name] = digest;
    auto list = [](const std::vector<std::string>& names) { return WriteJson(Json{{"Strings", names}}); };
    Json config = {
        {"WorldBundleNames", list(content.worlds)},
        {"PartBundleNames", list(content.parts)},
        {"TextureBundleNames", list(content.textures)},
        {"OtherBundleNames", list(content.others)},
        {"ManifestBundleName", content.manifest},
        {"DLCServerURL", server.Url()},
        {"ProgressFileURL", server.Url("/worlds.json")},
        {"ProgressFileSHA256", digests.count("worlds") ? digests["worlds"] : Sha256Hex(content.worldList)},
        {"BundleSHA256", WriteJson(hashes)}};
    for (auto& [k, v] : extraConfig.items()) config[k] = v;
    server.Set("/RemoteConfig.json", WriteJson(config));
  }

  // A start-up scene of its own: the fetcher, with the download window when asked for.
  BundleFetcher& StartFetcher(bool withWindow = false) {
    Scene& scene = Engine::Get().ResetScene("ContentTest");
    BundleDownloadUI* ui = nullptr;
    if (withWindow) {
      SceneObject* window = scene.Instantiate(Templates::Get("Templates/UI/BundleDownload"));
      ui = window->GetComponent<BundleDownloadUI>();
    }
    BundleFetcher* fetcher = scene.CreateObject("BundleFetcher")->AddComponent<BundleFetcher>();
    fetcher->bundleDownloadUI = ui;
    fetcher->nextSceneName = "";
    fetcher->stallSeconds = 1;
    fetcher->retrySeconds = 0;
    return *fetcher;
  }

  // How long a test waits at most for the loopback server's answers: only a failing test waits it
  // out, and a machine busy with builds under the sanitizers can take well over 20 s.
  static constexpr double kPatienceSeconds = 120;

  // Frames until the update has finished (or the connection message is up and stays).
  void Run(BundleFetcher& fetcher, double seconds = kPatienceSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fetcher.UpdateFinished() && std::chrono::steady_clock::now() < end) Frame();
    ASSERT_TRUE(fetcher.UpdateFinished()) << "the update did not finish";
  }
  void Frame() {
    Engine::Get().Frame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }

  std::string Data(std::string_view relative) { return PersistentDirectory::File(relative); }
  std::string BundlePath(std::string_view name) { return fs::Join(Data("AssetBundles"), name); }

  // Every file under the data folder (relative paths) but the log and the preference store.
  std::set<std::string> AllFiles() {
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path())) {
      if (!e.is_regular_file()) continue;
      const std::string rel = std::filesystem::relative(e.path(), folder.Path()).string();
      if (rel.find("preferences.sqlite") == 0 || rel == "skywright.log") continue;
      files.insert(rel);
    }
    return files;
  }

  TempFolder folder;
  LoopbackServer server;
  PublishedContent content;
};

}  // namespace sw::test
