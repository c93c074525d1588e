// Loading bundles where they are used: one level bundle at a time, dependencies once, templates
// and level scenes from bundles through the game's links, failures recorded and reported.
#include <gtest/gtest.h>

#include "content/AssetBundleManager.h"
#include "content/AssetBundlePatcher.h"
#include "content/ContentFixture.h"
#include "plane/UtilsPersistence.h"
#include "platform/mesh/Gltf.h"
#include "platform/mesh/MeshBuilder.h"
#include "platform/net/LoadedBundles.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "progress/LevelBundleLink.h"

namespace sw {
namespace {

using test::ContentTest;
using test::ToBytes;

// Runs the bundle manager, the part templates, the mesh library and the catalogue patcher against
// bundle files written to the test's data folder. SetUp lays down the fixture's bundles, one
// further level bundle and a cached configuration, after which the tests load bundles by name. A
// rewritten part bundle lets the mesh tests choose which mesh a part asks for and what its bundle
// holds. Loaded bundles, templates and meshes are kept between calls, so tests that loop over
// cases clear them before each round.
class ManagerTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    fs::CreateDirectories(Data("AssetBundles"));
    for (const auto& [name, files] : content.bundles) WriteBundle(BundlePath(name), name, files);
    // A second level bundle, so that a test can switch from one to another. It joins the map after
    // the loop has run and is therefore written separately.
    content.bundles["OtherLevels"] = {
        {"Level9-1", AssetKind::Scene, "Scenes/Level9-1.json", ToBytes(R"({"objects": []})")}};
    WriteBundle(BundlePath("OtherLevels"), "OtherLevels", content.bundles["OtherLevels"]);
    RemoteConfig::Get().SetCachePath(Data("RemoteConfig.json"));
    // Names the bundle that holds the manifest, from which dependencies are read.
    fs::WriteTextAtomic(Data("RemoteConfig.json"), R"({"ManifestBundleName": "Manifest"})");
    Engine::Get().ResetScene("Workshop");
  }
};

TEST_F(ManagerTest, OneLevelBundleAtATimeWithItsDependencies) {
  auto& manager = AssetBundleManager::Instance();
  // The scene must be unknown beforehand, or the later success would not show that the bundle
  // brought it.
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
  // Nothing loads the bundle explicitly here: asking for the template has to do it.
  const SceneObject& part = UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
  EXPECT_FALSE(part.Children().empty());
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsParts"));
  EXPECT_TRUE(AssetBundleManager::IsBundleLoaded("IslandsShared"));
  const auto loaded = LoadedBundles::Names();
  UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
  EXPECT_EQ(LoadedBundles::Names(), loaded);
  // The bundle is already loaded, so this failure concerns the missing template alone.
  EXPECT_THROW(UtilsPersistence::LoadPlanePartTemplate("NoSuchPart", "IslandsParts"), SceneFileError);
}

// The part bundle with FloatWing wearing the mesh `meshName`, and the mesh files given.
class BundleMeshTest : public ManagerTest {
 protected:
  // Takes the built-in PaperWing template, swaps in the requested mesh name and stores the result
  // as FloatWing in a copy of the fixture's files, so `content` stays unchanged. Call it before
  // the bundle is loaded, since it only rewrites the file on disk. A failed assertion here leaves
  // this helper, not the calling test.
  void WritePartBundle(const std::string& meshName, const std::vector<BundleFile>& meshes) {
    std::string text = *Resources::LoadText("Templates/PlaneParts", "PaperWing");
    // The quotes are part of the search text, so a longer name that merely starts the same way
    // does not match.
    const std::string builtIn = "\"Part_PaperWing\"";
    ASSERT_NE(text.find(builtIn), std::string::npos);
    text.replace(text.find(builtIn), builtIn.size(), "\"" + meshName + "\"");
    std::vector<BundleFile> files = content.bundles["IslandsParts"];
    for (auto& f : files)
      if (f.name == "FloatWing") f.bytes = ToBytes(text);
    files.insert(files.end(), meshes.begin(), meshes.end());
    WriteBundle(BundlePath("IslandsParts"), "IslandsParts", files);
  }
  static BundleFile MeshFile(const std::string& name, std::vector<std::uint8_t> bytes) {
    return {name, AssetKind::Mesh, "Meshes/" + name, std::move(bytes)};
  }
  // A box unlike any part: 3 × 0.2 × 5.
  static Mesh Slab() { return MeshBuilder::Box(Vec3(3, 0.2f, 5)); }
  // The lookup is called on a non-const object, hence the cast; callers still get a const
  // reference, which belongs to the part. Throwing on a missing renderer fails the test instead of
  // dereferencing null.
  static const MeshRenderer& Renderer(const SceneObject& part) {
    const MeshRenderer* r = const_cast<SceneObject&>(part).GetComponentInChildren<MeshRenderer>(true);
    if (!r) throw std::runtime_error("the part has no renderer");
    return *r;
  }
};

TEST_F(BundleMeshTest, APartFromABundleWearsTheMeshItsBundleServes) {
  // Both formats, named with and without the extension.
  const struct {
    const char* meshName;
    const char* file;
    GltfFormat format;
  } cases[] = {{"Part_FloatWing", "Part_FloatWing.glb", GltfFormat::Binary},
               {"Part_FloatWing", "Part_FloatWing.gltf", GltfFormat::Text},
               {"Part_FloatWing.glb", "Part_FloatWing.glb", GltfFormat::Binary}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Without both clears, a later round could be served the bundle or template of the round
    // before.
    LoadedBundles::Clear();
    Templates::ClearCache();
    WritePartBundle(c.meshName, {MeshFile(c.file, WriteGltfBytes(Slab(), c.format))});
    const SceneObject& part = UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
    const MeshRenderer& renderer = Renderer(part);
    ASSERT_TRUE(renderer.mesh);
    // The reference keeps the name as the template spells it, so the third case still ends in
    // ".glb".
    EXPECT_EQ(renderer.mesh.name, c.meshName);
    EXPECT_EQ(renderer.mesh.Get()->GetBounds(), Slab().GetBounds());
    EXPECT_EQ(renderer.mesh.Get()->TriangleCount(), Slab().TriangleCount());
  }
}

TEST_F(BundleMeshTest, ABundleMeshComesBeforeTheResourcesOnlyWhileItsBundleIsLoaded) {
  // The bounds are copied, so they can still be compared after the bundle has come and gone.
  const Bounds builtIn = MeshLibrary::Get("Part_PaperWing")->GetBounds();  // cached before the bundle
  WritePartBundle("Part_PaperWing",
                  {MeshFile("Part_PaperWing.glb", WriteGltfBytes(Slab(), GltfFormat::Binary))});
  AssetBundleManager::Instance().LoadAssetBundle("IslandsParts");
  EXPECT_EQ(MeshLibrary::Get("Part_PaperWing")->GetBounds(), Slab().GetBounds());
  LoadedBundles::Unload("IslandsParts", true);
  // The bundle's mesh must not linger under this name once its bundle is unloaded.
  EXPECT_EQ(MeshLibrary::Get("Part_PaperWing")->GetBounds(), builtIn);
}

TEST_F(BundleMeshTest, AMeshNoBundleHoldsFallsBackToTheResourcesOrFailsNamingIt) {
  WritePartBundle("Part_BroadWing", {});  // a built-in mesh: found in the resources
  const SceneObject& part = UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
  ASSERT_TRUE(Renderer(part).mesh);
  // Compares pointers: the part shares the library's own mesh and does not hold an equal copy.
  EXPECT_EQ(Renderer(part).mesh.Get(), MeshLibrary::Get("Part_BroadWing"));
  try {
    MeshLibrary::Get("Part_Nowhere");
    ADD_FAILURE() << "a mesh nobody has was found";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("no mesh named 'Part_Nowhere'"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(MeshLibrary::Exists("Part_Nowhere"));
}

TEST_F(BundleMeshTest, AHostileMeshAssetIsAClearErrorAndNeverWornHalfRead) {
  const std::vector<std::uint8_t> good = WriteGltfBytes(Slab(), GltfFormat::Binary);
  // The text form is parsed once so that a case can spoil one detail and leave the rest of the
  // slab valid.
  Json lying = ParseJson(
      [&] {
        const auto text = WriteGltfBytes(Slab(), GltfFormat::Text);
        return std::string(text.begin(), text.end());
      }(),
      "slab");
  const auto edited = [&](auto edit) {
    // Edits a copy, so no case sees the changes of another.
    Json j = lying;
    edit(j);
    return ToBytes(WriteJson(j));
  };
  // The two large counts reach different checks: 4000000000 exceeds the reader's limit, while
  // 1000000 is refused for running past the end of the data.
  const struct {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* mentions;
  } cases[] = {
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "not a readable glTF"},
      {"not a mesh", ToBytes("PK this is no glTF"), "not a readable glTF"},
      {"absurd count", edited([](Json& j) { j["accessors"][0]["count"] = 4000000000u; }),
       "more than the limit"},
      {"count past its data", edited([](Json& j) { j["accessors"][0]["count"] = 1000000; }), "past the end"},
      {"bad index", edited([](Json& j) {
         // Keeping only positions and cutting them to 3 leaves indices written for a whole box,
         // which has at least 8 corners, so some point beyond the last vertex.
         j["meshes"][0]["primitives"][0]["attributes"] = Json{{"POSITION", 0}};
         j["accessors"][0]["count"] = 3;
       }),
       "for 3 vertices"},
      {"buffer file outside", edited([](Json& j) { j["buffers"][0]["uri"] = "../../PlayerData.json"; }), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LoadedBundles::Clear();
    Templates::ClearCache();
    MeshLibrary::ClearCache();
    // Under the name of a built-in mesh: the broken one must not quietly become the built-in one.
    WritePartBundle("Part_PaperWing", {MeshFile("Part_PaperWing.glb", c.bytes)});
    const SceneObject& part = UtilsPersistence::LoadPlanePartTemplate("FloatWing", "IslandsParts");
    // Loading the template does not throw for a broken mesh; the renderer is just left without
    // one. The error itself appears when the library is asked directly.
    EXPECT_FALSE(Renderer(part).mesh) << "a broken mesh was worn";
    try {
      MeshLibrary::Get("Part_PaperWing");
      ADD_FAILURE() << "the broken mesh was read";
    } catch (const MeshError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Part_PaperWing.glb"), std::string::npos) << message;
      EXPECT_NE(message.find("bundle 'IslandsParts'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
  }
  // Only the bundles are cleared, not the mesh cache, so the earlier failure must not stick to the
  // name.
  LoadedBundles::Clear();
  EXPECT_TRUE(MeshLibrary::Get("Part_PaperWing")->IsValid());  // the built-in one again
}

TEST_F(ManagerTest, ABundleThatCannotLoadIsAFailureNeverLoaded) {
  auto& manager = AssetBundleManager::Instance();
  fs::WriteText(BundlePath("Broken"), "not a zip");
  // Three ways to fail: a file that is no archive, a file that does not exist, and a name that
  // leads out of the bundle folder.
  for (const char* name : {"Broken", "Absent", "../Manifest"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(manager.LoadAssetBundle(name), BundleError);
    EXPECT_FALSE(AssetBundleManager::IsBundleLoaded(name));
    // The failure is recorded under the name exactly as it was asked for.
    EXPECT_TRUE(manager.failedBundles.count(name));
  }
  EXPECT_THROW(LevelBundleLink::LoadSceneBundle()("Broken"), BundleError);
  // A level bundle that failed must not count as the current one.
  EXPECT_TRUE(manager.loadedSceneBundles.empty());
}

TEST_F(ManagerTest, WithoutAConfigurationNothingHasDependencies) {
  // The file, the configuration in memory and the remembered manifest all go, since dependencies
  // could still be found through one left in place.
  fs::Delete(Data("RemoteConfig.json"));
  RemoteConfig::Get().Reset();
  AssetBundleManager::ForgetManifest();
  auto& manager = AssetBundleManager::Instance();
  EXPECT_TRUE(manager.GetBundleDependencies("IslandsLevels").empty());
  // The level bundle itself still loads; only its dependency is no longer brought along.
  manager.LoadSceneBundle("IslandsLevels");
  EXPECT_FALSE(AssetBundleManager::IsBundleLoaded("IslandsShared"));
}

TEST_F(ContentTest, TheCatalogueProtocolAsksWithTheFormFieldAndDropsBadAddresses) {
  // Of these three entries only the first may reach the callback: the others climb out of the
  // folder or are absolute.
  server.Set("/GetNewerFilesInfo.php",
             R"([{"version": 1, "size": 10, "address": "bundles/IslandsLevels", "progress": ""},
                 {"version": 1, "size": 10, "address": "../escape", "progress": ""},
                 {"version": 1, "size": 10, "address": "/abs", "progress": ""}])");
  server.Set("/GetAvailablePartBundles.php", "not json");
  Scene& scene = Engine::Get().ResetScene("Patcher");
  auto* patcher = scene.CreateObject("Patcher")->AddComponent<AssetBundlePatcher>();
  std::vector<AssetBundleEntry> scenes;
  // Empty means no answer yet, which a plain bool could not tell from a failed one.
  std::optional<bool> scenesOk, partsOk, downloadOk;
  patcher->GetAvailableSceneBundles([&](const auto& e, bool ok) {
    scenes = e;
    scenesOk = ok;
  });
  patcher->GetAvailablePartBundles([&](const auto&, bool ok) { partsOk = ok; });
  // Answers arrive as frames run. The limit turns a missing answer into a failed assertion instead
  // of an endless loop.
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
  // The digest table is JSON text stored as a string inside the outer JSON, hence the nested
  // WriteJson.
  fs::WriteTextAtomic(
      Data("RemoteConfig.json"),
      WriteJson(Json{{"BundleSHA256", WriteJson(Json{{"IslandsLevels", Sha256Hex(bytes)}})}}));
  RemoteConfig::Get().SetCachePath(Data("RemoteConfig.json"));
  RemoteConfig::Get().UseCacheIfNoAnswer();
  patcher->DownloadBundles(scenes, Data("Patched"), [&](bool ok) { downloadOk = ok; });
  for (int i = 0; i < 2000 && !downloadOk; ++i) Frame();
  ASSERT_TRUE(downloadOk);
  EXPECT_TRUE(*downloadOk);
  // Only the last part of the address names the file: "bundles/IslandsLevels" is stored as
  // "IslandsLevels".
  EXPECT_EQ(fs::ReadBytes(Data("Patched/IslandsLevels")), bytes);
  // Otherwise the next loop would stop at once on the first download's result.
  downloadOk.reset();
  server.Set("/bundles/IslandsLevels", "tampered");
  // The configuration still lists the digest of the real bytes, so the changed body cannot match.
  // A fresh folder keeps the first download's file from confusing the check that nothing was
  // stored.
  patcher->DownloadBundles(scenes, Data("Patched2"), [&](bool ok) { downloadOk = ok; });
  for (int i = 0; i < 2000 && !downloadOk; ++i) Frame();
  ASSERT_TRUE(downloadOk);
  EXPECT_FALSE(*downloadOk);
  EXPECT_FALSE(fs::Exists(Data("Patched2/IslandsLevels")));
}

}  // namespace
}  // namespace sw
