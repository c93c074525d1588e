// The start-up downloads against a real server on the loopback: what a fresh device fetches and
// stores, what a later start fetches again, and each way the server or the content can be bad —
// after which nothing lies outside the bundle and data folders, nothing is half-unpacked, the
// player's progress and planes are as they were, and the other downloads still finish.
#include <gtest/gtest.h>

#include "content/AssetBundleManager.h"
#include "content/BundleDownloadUI.h"
#include "content/BundleStorage.h"
#include "content/ContentFixture.h"
#include "platform/core/Engine.h"
#include "platform/net/RawZip.h"
#include "platform/ui/Button.h"
#include "shared/GlobalNames.h"
#include "shared/RemoteConfigValues.h"
#include "shared/TextureFile.h"

namespace sw {
namespace {

using test::ContentTest;
using test::LoopbackAnswer;

bool HasWorld(const Progress& p, std::string_view name) {
  return std::any_of(p.Worlds.begin(), p.Worlds.end(), [&](const WorldData& w) { return w.Name == name; });
}

TEST_F(ContentTest, AFreshDeviceFetchesStoresUnpacksAndMerges) {
  // Some progress of the player's own, which the merge must keep.
  PlayerDataPersistence::Instance().SetLevelToComplete("Level1-1");
  Publish();
  BundleFetcher& fetcher = StartFetcher(true);
  BundleDownloadUI* ui = fetcher.bundleDownloadUI.Get();
  ASSERT_NE(ui, nullptr);
  Run(fetcher);

  for (const char* id :
       {"Manifest", "Available Worlds", "IslandsShared", "IslandsLevels", "IslandsParts", "IslandsPaint"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(fetcher.downloadResults.count(id));
    EXPECT_TRUE(fetcher.downloadResults[id]);
    ASSERT_TRUE(ui->downloadStatusPanels.count(id));
  }
  EXPECT_TRUE(ui->IsOpen());  // there were bundles to fetch
  EXPECT_EQ(ui->HeaderText(), "Finished!");
  EXPECT_TRUE(ui->confirmButton->interactable);
  for (const char* bundle : {"Manifest", "IslandsShared", "IslandsLevels", "IslandsParts", "IslandsPaint"})
    EXPECT_TRUE(fs::Exists(BundlePath(bundle))) << bundle;
  // The part's catalogue file and the paint as a texture file of 4 × 2 × 4 bytes.
  EXPECT_TRUE(fs::Exists(Data("PartButtons/LiftPartButtons/L_FloatWing.json")));
  EXPECT_EQ(fs::ReadBytes(Data("Textures/Sand")).size(), 32u);
  // The new world joined the worlds the player had, whose progress stays.
  const Progress progress = PlayerDataPersistence::Instance().GetProgress();
  EXPECT_TRUE(HasWorld(progress, "Meadows"));
  EXPECT_TRUE(HasWorld(progress, "Canyons"));
  EXPECT_TRUE(HasWorld(progress, "Islands"));
  EXPECT_TRUE(PlayerDataPersistence::HasCompletedLevel(progress, "Level1-1"));
  EXPECT_EQ(PlayerDataPersistence::GetLevelData(progress, "Level3-1").AssetBundleName, "IslandsLevels");
  EXPECT_EQ(test::TempFolder::Entries(Data("AssetBundles")).size(), 5u);  // nothing hidden left behind

  // Continue opens the next scene and closes the window.
  fetcher.nextSceneName = "MainMenu";
  ui->confirmButton->Click();
  EXPECT_EQ(Engine::Get().PendingScene(), "MainMenu");
}

TEST_F(ContentTest, ALaterStartFetchesOnlyTheManifestAndWorldListWithTheWindowClosed) {
  Publish();
  Run(StartFetcher());
  const auto before = server.Requests().size();
  BundleFetcher& again = StartFetcher(true);
  Run(again);
  const auto requests = server.Requests();
  std::vector<std::string> asked(requests.begin() + static_cast<long>(before), requests.end());
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"/Manifest", "/RemoteConfig.json", "/worlds.json"}));
  EXPECT_FALSE(again.bundleDownloadUI->IsOpen());
  // With the window never opened, the fetcher moves on by itself.
  EXPECT_EQ(again.downloadResults.size(), 2u);
}

TEST_F(ContentTest, ABundleNameWithAnExtensionIsFetchedOnEveryStart) {
  content.bundles["Extra.zip"] = {{"Note", AssetKind::Text, "Note.json", test::ToBytes("{}")}};
  content.others.push_back("Extra.zip");
  Publish();
  Run(StartFetcher());
  EXPECT_TRUE(fs::Exists(BundlePath("Extra.zip")));
  const auto before = server.Requests().size();
  Run(StartFetcher());
  const auto requests = server.Requests();
  EXPECT_NE(std::find(requests.begin() + static_cast<long>(before), requests.end(), "/Extra.zip"),
            requests.end());
}

TEST_F(ContentTest, WithoutAServerTheWindowAsksForAConnectionAndLetsThePlayerGoOn) {
  ContentConfig::SetServer("http://127.0.0.1:1");
  BundleFetcher& fetcher = StartFetcher(true);
  BundleDownloadUI* ui = fetcher.bundleDownloadUI.Get();
  // The refused connection is seen on the network thread; on a busy machine that takes a while.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
  const std::string asked = "Internet connection required to update game";
  for (int frames = 0; frames < 50 || (ui->HeaderText() != asked && std::chrono::steady_clock::now() < end);
       ++frames)
    Frame();
  EXPECT_TRUE(ui->IsOpen());
  EXPECT_EQ(ui->HeaderText(), asked);
  EXPECT_TRUE(ui->confirmButton->interactable);
  EXPECT_FALSE(fetcher.UpdateRunning());
}

TEST_F(ContentTest, ACachedConfigurationThenTheServersAnswer) {
  Publish();
  Run(StartFetcher());  // leaves the cached configuration
  // The next start has the cache: the connection message first, then the update runs.
  fs::Delete(BundlePath("IslandsPaint"));
  RemoteConfig::Get().Reset();
  ContentConfig::Prepare();
  BundleFetcher& fetcher = StartFetcher(true);
  BundleDownloadUI* ui = fetcher.bundleDownloadUI.Get();
  std::vector<std::string> headers;
  const auto note = [&headers, ui] {
    if (headers.empty() || headers.back() != ui->HeaderText()) headers.push_back(ui->HeaderText());
  };
  // Heard after the fetcher's own listener, so each answer's header is seen even when the cached
  // and the server's answers arrive in the same frame (a quick loopback server does that).
  const Subscription answers =
      RemoteConfig::Get().FetchCompleted.Subscribe([&note](const ConfigResponse&) { note(); });
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatienceSeconds);
  while (!fetcher.UpdateFinished() && std::chrono::steady_clock::now() < end) {
    Frame();
    note();
  }
  ASSERT_GE(headers.size(), 2u);
  EXPECT_EQ(headers.front(), "Internet connection required to update game");
  EXPECT_EQ(headers.back(), "Finished!");
  EXPECT_TRUE(fetcher.downloadResults["IslandsPaint"]);
}

// The values the rest of the game reads (the community link) come from whichever answer is in
// use: none before any, the server's, and the cached copy on a later start without a connection.
TEST_F(ContentTest, TheConfigurationsValuesReachTheGamesStore) {
  const std::string key(GlobalNames::RemoteConfigDiscordLink);
  Publish({}, {}, Json{{key, "https://chat.example.org/skywright"}, {"Count", 3}});
  EXPECT_EQ(RemoteConfigValues::GetString(key), "");
  Run(StartFetcher());
  EXPECT_EQ(RemoteConfigValues::GetString(key), "https://chat.example.org/skywright");
  EXPECT_EQ(RemoteConfigValues::GetString("Count"), "3");  // a value that is no string, as its text

  RemoteConfigValues::Clear();
  RemoteConfig::Get().Reset();
  ContentConfig::SetServer("http://127.0.0.1:1");
  StartFetcher();
  Frame();  // the fetcher starts
  for (int i = 0; i < 50 && RemoteConfig::Get().Fetching(); ++i) Frame();
  EXPECT_EQ(RemoteConfig::Get().Origin(), ConfigOrigin::Cached);
  EXPECT_EQ(RemoteConfigValues::GetString(key), "https://chat.example.org/skywright");
}

// One bad download: only its line fails, the others finish, "Finished!" is reached, no file of its
// name is stored and nothing else changes.
TEST_F(ContentTest, EachBadDownloadFailsAloneAndLeavesNothing) {
  using test::RawZip;
  const std::string hostileManifest = test::OneAssetManifest("IslandsParts", "a.txt", 1);
  const auto hostile = RawZip({{"bundle.json", hostileManifest}, {"a.txt", "x"}, {"../../evil", "x"}});
  const std::string hostileText(hostile.begin(), hostile.end());
  auto answer = [](std::string body, int status = 200) {
    LoopbackAnswer a;
    a.body = std::move(body);
    a.status = status;
    return a;
  };
  LoopbackAnswer stalled = answer(std::string(100000, 'x'));
  stalled.sendBytes = 100;
  stalled.stall = true;
  LoopbackAnswer truncated = answer(std::string(100000, 'x'));
  truncated.sendBytes = 100;

  struct Case {
    std::string name;
    std::string bundle;  // the download expected to fail
    std::map<std::string, LoopbackAnswer> bodies;
    std::map<std::string, std::string> digests;
  };
  const std::vector<Case> cases = {
      {"404", "IslandsParts", {{"/IslandsParts", answer("gone", 404)}}, {}},
      {"500", "IslandsPaint", {{"/IslandsPaint", answer("oops", 500)}}, {}},
      {"stall mid-body", "IslandsLevels", {{"/IslandsLevels", stalled}}, {}},
      {"truncated body", "IslandsShared", {{"/IslandsShared", truncated}}, {}},
      {"not a zip",
       "IslandsParts",
       {{"/IslandsParts", answer("junk")}},
       {{"IslandsParts", Sha256Hex(std::string_view("junk"))}}},
      {"hostile entry",
       "IslandsParts",
       {{"/IslandsParts", answer(hostileText)}},
       {{"IslandsParts", Sha256Hex(hostileText)}}},
      {"digest does not match", "IslandsPaint", {}, {{"IslandsPaint", std::string(64, 'a')}}},
      {"no digest listed", "IslandsLevels", {}, {{"IslandsLevels", ""}}},
      {"world list not JSON",
       "Available Worlds",
       {{"/worlds.json", answer("<html>")}},
       {{"worlds", Sha256Hex(std::string_view("<html>"))}}},
      {"world list lies about its digest", "Available Worlds", {}, {{"worlds", std::string(64, 'b')}}},
      {"world list 404", "Available Worlds", {{"/worlds.json", answer("", 404)}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ResetAll(folder.Path());
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
      std::filesystem::remove_all(entry);
    FirstTimeLaunchSequence::LaunchReset();
    ContentConfig::SetServer(server.Url());
    const std::string playerData = fs::ReadText(Data("PlayerData.json"));
    Publish(c.bodies, c.digests);
    BundleFetcher& fetcher = StartFetcher(true);
    Run(fetcher);
    EXPECT_FALSE(fetcher.downloadResults[c.bundle]);
    for (const auto& [id, ok] : fetcher.downloadResults)
      if (id != c.bundle) {
        EXPECT_TRUE(ok) << id;
      }
    EXPECT_EQ(fetcher.bundleDownloadUI->HeaderText(), "Finished!");
    if (c.bundle != "Available Worlds") {
      EXPECT_FALSE(fs::Exists(BundlePath(c.bundle)));
    } else {
      EXPECT_EQ(fs::ReadText(Data("PlayerData.json")), playerData);
    }
    for (const auto& file : AllFiles()) {
      EXPECT_EQ(file.find(".unpack"), std::string::npos) << file;
      EXPECT_EQ(file.find("evil"), std::string::npos) << file;
    }
    EXPECT_FALSE(fs::Exists(folder.Path() + "/../evil"));
    if (c.bundle == "IslandsParts") {
      EXPECT_FALSE(fs::Exists(Data("PartButtons/LiftPartButtons/L_FloatWing.json")));
    }
  }
}

// Names from the configuration are plain file names or their line fails.
TEST_F(ContentTest, NamesThatAreNotPlainFileNamesAreRefused) {
  content.others = {"../escape", "a/b", "C:drive", "..", ""};
  Publish();
  server.Set("/..%2Fescape", "x");
  BundleFetcher& fetcher = StartFetcher();
  Run(fetcher);
  for (const auto& name : content.others) EXPECT_FALSE(fetcher.downloadResults[name]) << name;
  EXPECT_TRUE(fetcher.downloadResults["IslandsLevels"]);
  EXPECT_FALSE(fs::Exists(Data("escape")));
  EXPECT_FALSE(fs::Exists(folder.Path() + "/../escape"));
}

TEST_F(ContentTest, LyingConfigurationValuesFetchNothingOfThatList) {
  Publish({}, {},
          Json{{"WorldBundleNames", "{not json"}, {"PartBundleNames", "[1,2]"}, {"BundleSHA256", "nope"}});
  BundleFetcher& fetcher = StartFetcher();
  Run(fetcher);
  EXPECT_FALSE(fetcher.downloadResults.count("IslandsLevels"));
  EXPECT_FALSE(fetcher.downloadResults.count("IslandsParts"));
  EXPECT_FALSE(fetcher.downloadResults["IslandsPaint"]);  // no digest can be read
  EXPECT_TRUE(fetcher.downloadResults["Available Worlds"]);
}

}  // namespace
}  // namespace sw
