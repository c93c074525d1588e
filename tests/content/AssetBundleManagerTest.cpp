// Loading bundles where they are used: one level bundle at a time, dependencies once, templates
// and level scenes from bundles through the game's links, failures recorded and reported.
#include <gtest/gtest.h>

#include "content/AssetBundleManager.h"
#include "content/AssetBundlePatcher.h"
#include "content/ContentFixture.h"
#include "plane/UtilsPersistence.h"
#include "platform/net/LoadedBundles.h"
#include "progress/LevelBundleLink.h"

namespace sw {
namespace {

using test::ContentTest;
using test::ToBytes;

class ManagerTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    fs::CreateDirectories(Data("AssetBundles"));
    for (const auto& [name, files] : content.bundles) WriteBundle(BundlePath(name), name, files);
    content.bundles["OtherLevels"] = {
        {"Level9-1", AssetKind::Scene, "Scenes/Level9-1.json", ToBytes(R"({"objects": []})")}};
    WriteBundle(BundlePath("OtherLevels"), "OtherLevels", content.bundles["OtherLevels"]);
    RemoteConfig::Get().SetCachePath(Data("RemoteConfig.json"));
    fs::WriteTextAtomic(Data("RemoteConfig.json"), R"({"ManifestBundleName": "Manifest"})");
    Engine::Get().ResetScene("Workshop");
  }
};

TEST_F(ManagerTest, OneLevelBundleAtATimeWithItsDependencies) {
  auto& manager = AssetBundleManager::Instance();
  EXPECT_FALSE(Engine::Get().CanLoadScene("Level3-1"));
  manager.LoadSceneBundle("IslandsLevels");
  EXPECT_TRUE(manager.IsSceneBundleLoaded("IslandsLevels"));
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsShared"));  // its dependency, from the manifest
  EXPECT_TRUE(Engine::Get().CanLoadScene("Level3-1"));
  const auto loaded = LoadedBundles::Names();
  manager.LoadSceneBundle("IslandsLevels");  // twice loads once
  EXPECT_EQ(LoadedBundles::Names(), loaded);
  manager.LoadSceneBundle("OtherLevels");  // another one takes its place
  EXPECT_FALSE(manager.IsSceneBundleLoaded("IslandsLevels"));
  EXPECT_FALSE(AssetBundleManager::IsBundleLoaded("IslandsLevels"));
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsShared"));  // other bundles stay
  EXPECT_FALSE(Engine::Get().CanLoadScene("Level3-1"));
  EXPECT_TRUE(Engine::Get().CanLoadScene("Level9-1"));
}

TEST_F(ManagerTest, APartTemplateFromABundleLoadsItAndItsDependencyOnce) {
  const SceneObject& part = UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
  EXPECT_FALSE(part.Children().empty());
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsParts"));
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsShared"));
  const auto loaded = LoadedBundles::Names();
  UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
  EXPECT_EQ(LoadedBundles::Names(), loaded);
  EXPECT_THROW(UtilsPersistence::LoadPlanePartTemplate("NoSuchPart", "IslandsParts"), SceneFileError);
}

TEST_F(ManagerTest, ABundleThatCannotLoadIsAFailureNeverLoaded) {
  auto& manager = AssetBundleManager::Instance();
  fs::WriteText(BundlePath("Broken"), "not a zip");
  for (const char* name : {"Broken", "Absent", "../Manifest"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(manager.LoadAssetBundle(name), BundleError);
    EXPECT_FALSE(AssetBundleManager::IsBundleLoaded(name));
    EXPECT_TRUE(manager.failedBundles.count(name));
  }
  EXPECT_THROW(LevelBundleLink::LoadSceneBundle()("Broken"), BundleError);
  EXPECT_TRUE(manager.loadedSceneBundles.empty());
}

TEST_F(ManagerTest, WithoutAConfigurationNothingHasDependencies) {
  fs::Delete(Data("RemoteConfig.json"));
  RemoteConfig::Get().Reset();
  AssetBundleManager::ForgetManifest();
  auto& manager = AssetBundleManager::Instance();
  EXPECT_TRUE(manager.GetBundleDependencies("IslandsLevels").empty());
  manager.LoadSceneBundle("IslandsLevels");
  EXPECT_FALSE(AssetBundleManager::IsBundleLoaded("IslandsShared"));
}

TEST_F(ContentTest, TheCatalogueProtocolAsksWithTheFormFieldAndDropsBadAddresses) {
  server.Set("/GetNewerFilesInfo.php",
             R"([{"version": 1, "size": 10, "address": "bundles/IslandsLevels", "progress": ""},
                 {"version": 1, "size": 10, "address": "../escape", "progress": ""},
                 {"version": 1, "size": 10, "address": "/abs", "progress": ""}])");
  server.Set("/GetAvailablePartBundles.php", "not json");
  Scene& scene = Engine::Get().ResetScene("Patcher");
  auto* patcher = scene.CreateObject("Patcher")->AddComponent<AssetBundlePatcher>();
  std::vector<AssetBundleEntry> scenes;
  std::optional<bool> scenesOk, partsOk, downloadOk;
  patcher->GetAvailableSceneBundles([&](const auto& e, bool ok) {
    scenes = e;
    scenesOk = ok;
  });
  patcher->GetAvailablePartBundles([&](const auto&, bool ok) { partsOk = ok; });
  for (int i = 0; i < 2000 && (!scenesOk || !partsOk); ++i) Frame();
  ASSERT_TRUE(scenesOk && partsOk);
  EXPECT_TRUE(*scenesOk);
  EXPECT_FALSE(*partsOk);
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0].address, "bundles/IslandsLevels");
  for (const auto& post : server.Posts()) EXPECT_NE(post.find("?userVersion=0"), std::string::npos) << post;

  // Downloading: checked against the configuration's digest and stored under the file name.
  const auto bytes = BundleBytes("IslandsLevels", content.bundles["IslandsLevels"]);
  server.Set("/bundles/IslandsLevels", std::string(bytes.begin(), bytes.end()));
  RemoteConfig::Get().Reset();
  fs::WriteTextAtomic(
      Data("RemoteConfig.json"),
      WriteJson(Json{{"BundleSHA256", WriteJson(Json{{"IslandsLevels", Sha256Hex(bytes)}})}}));
  RemoteConfig::Get().SetCachePath(Data("RemoteConfig.json"));
  RemoteConfig::Get().UseCacheIfNoAnswer();
  patcher->DownloadBundles(scenes, Data("Patched"), [&](bool ok) { downloadOk = ok; });
  for (int i = 0; i < 2000 && !downloadOk; ++i) Frame();
  ASSERT_TRUE(downloadOk);
  EXPECT_TRUE(*downloadOk);
  EXPECT_EQ(fs::ReadBytes(Data("Patched/IslandsLevels")), bytes);
  downloadOk.reset();
  server.Set("/bundles/IslandsLevels", "tampered");
  patcher->DownloadBundles(scenes, Data("Patched2"), [&](bool ok) { downloadOk = ok; });
  for (int i = 0; i < 2000 && !downloadOk; ++i) Frame();
  ASSERT_TRUE(downloadOk);
  EXPECT_FALSE(*downloadOk);
  EXPECT_FALSE(fs::Exists(Data("Patched2/IslandsLevels")));
}

}  // namespace
}  // namespace sw
