/*
 * Checks the path of a bundle from writing through opening to serving assets, with refusals at
 * each stage. Good bundles come from WriteBundle; broken ones are put together with RawZip, which
 * can state things that don't match its data. Opening checks the archive and its manifest, reading
 * an asset checks the data itself, and LoadedBundles makes the contents visible through Assets.
 * That last part is state shared by the whole process, so its test clears it first.
 */
#include "platform/net/Bundle.h"

#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/net/BundleWriter.h"
#include "platform/net/LoadedBundles.h"
#include "platform/net/RawZip.h"

namespace sw {
namespace {

using test::OneAssetManifest;
using test::RawZip;
using test::RawZipEntry;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// One file of each of four kinds. The last holds 300 plain bytes and no text, so it shows that
// binary data comes back unchanged.
std::vector<BundleFile> LevelFiles() {
  return {
      {"Level3-1", AssetKind::Scene, "Scenes/Level3-1.json", Bytes(R"({"Objects":[]})")},
      {"Floater", AssetKind::Template, "Templates/PlaneParts/Floater.json", Bytes(R"({"Name":"Floater"})")},
      {"spButtons", AssetKind::Text, "Texts/spButtons.json", Bytes(R"({"Strings":[]})")},
      {"Sand", AssetKind::Texture, "Textures/Sand.png", std::vector<std::uint8_t>(300, 7)}};
}

TEST(Bundle, WrittenBundleReadsBackByNameAndKind) {
  test::TempFolder folder;
  WriteBundle(folder.File("IslandsLevels"), "IslandsLevels", LevelFiles());
  // The second argument is the name the manifest must carry; a bundle that calls itself something
  // else is refused, as a case further down shows.
  auto bundle = Bundle::OpenFile(folder.File("IslandsLevels"), "IslandsLevels");
  EXPECT_EQ(bundle->Name(), "IslandsLevels");
  EXPECT_EQ(bundle->Assets().size(), 4u);
  EXPECT_EQ(bundle->ReadText("Level3-1", AssetKind::Scene), R"({"Objects":[]})");
  EXPECT_EQ(bundle->ReadBytes("Sand", AssetKind::Texture), std::vector<std::uint8_t>(300, 7));
  // Asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(bundle->AllOfKind(AssetKind::Template).size(), 1u);
  EXPECT_EQ(bundle->AllOfKind(AssetKind::Template)[0]->name, "Floater");
  EXPECT_EQ(bundle->Find("Level3-1", AssetKind::Template), nullptr);  // the kind must match
  EXPECT_THROW(bundle->ReadText("Nope", AssetKind::Scene), BundleError);
  // Looked up by folder and name without the extension, the way Assets asks for it.
  EXPECT_EQ(bundle->TextAt("Scenes", "Level3-1"), R"({"Objects":[]})");
  EXPECT_EQ(bundle->TextAt("Textures", "Sand.png"), std::nullopt);       // not a text kind
  EXPECT_EQ(fs::List(folder.Path(), ".*"), std::vector<std::string>{});  // no temporary left
}

// Each hostile or lying archive is refused whole, with a message that names the fault.
TEST(Bundle, HostileArchivesAreRefused) {
  const std::string good = "hello";
  // This manifest is right for a.txt, so in the cases that add an entry, the addition alone must
  // cause the refusal.
  const std::string manifest = OneAssetManifest("B", "a.txt", good.size());
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string expected;  // part of the message
  };
  // An entry's third value overrides its declared size and the fourth is its Unix mode: 0120777
  // marks a symbolic link, whose data is the target path. The text expected is a part of the
  // message, chosen so that a refusal for some other reason doesn't pass.
  const std::vector<Case> cases = {
      {"not a zip", Bytes("PK but not really a zip archive"), "not a zip"},
      {"empty file", {}, "not a zip"},
      {"parent reference", RawZip({{"bundle.json", manifest}, {"a.txt", good}, {"../evil", "x"}}), "'..'"},
      {"nested parent", RawZip({{"bundle.json", manifest}, {"a.txt", good}, {"Scenes/../../evil", "x"}}),
       "'..'"},
      {"absolute path", RawZip({{"bundle.json", manifest}, {"a.txt", good}, {"/etc/evil", "x"}}), "absolute"},
      {"drive prefix", RawZip({{"bundle.json", manifest}, {"a.txt", good}, {"C:evil", "x"}}), "drive"},
      {"backslash", RawZip({{"bundle.json", manifest}, {"a.txt", good}, {"..\\evil", "x"}}), "'\\'"},
      {"link", RawZip({{"bundle.json", manifest}, {"a.txt", "/etc/passwd", std::nullopt, 0120777}}), "link"},
      {"4 GiB declared", RawZip({{"bundle.json", manifest}, {"a.txt", good, 0xFFFFFFF0u}}), "declares"},
      {"no manifest", RawZip({{"a.txt", good}}), "no manifest"},
      {"manifest not JSON", RawZip({{"bundle.json", "{nope"}, {"a.txt", good}}), "manifest"},
      {"manifest lies about size",
       RawZip({{"bundle.json", OneAssetManifest("B", "a.txt", 99)}, {"a.txt", good}}), "manifest says 99"},
      {"manifest names a missing file",
       RawZip({{"bundle.json", OneAssetManifest("B", "gone.txt", 5)}, {"a.txt", good}}),
       "not in the archive"},
      {"asset name with a path",
       RawZip({{"bundle.json", OneAssetManifest("B", "a.txt", 5, "../a")}, {"a.txt", good}}),
       "plain file name"},
      {"unknown kind",
       RawZip({{"bundle.json", OneAssetManifest("B", "a.txt", 5, "a", "script")}, {"a.txt", good}}),
       "not known"},
      {"another bundle's name",
       RawZip({{"bundle.json", OneAssetManifest("Other", "a.txt", 5)}, {"a.txt", good}}), "not 'B'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The second argument is a label for messages, the third the expected bundle name.
      Bundle::OpenBytes(c.bytes, "bundle 'B'", "B");
      ADD_FAILURE() << "opened";
    } catch (const BundleError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(Bundle, AnEntryThatDoesNotHoldItsSizeFailsWhenRead) {
  // The central directory and the local header agree on a size the data does not have.
  const std::string manifest = OneAssetManifest("B", "a.txt", 10);
  // Manifest and archive both say 10 while "hello" has 5 bytes, so opening finds no contradiction
  // and must succeed. The lie comes out when the data is unpacked.
  auto bundle = Bundle::OpenBytes(RawZip({{"bundle.json", manifest}, {"a.txt", "hello", 10u}}), "b", "B");
  EXPECT_THROW(bundle->ReadBytes("a", AssetKind::Text), BundleError);
}

TEST(Bundle, ACompressedBombIsRefusedByItsDeclaredSize) {
  test::TempFolder folder;
  // 64 MiB and one byte, 67108865 in all. Zeros pack so well that the size on disk gives no
  // warning, which is why the declared size has to be checked before unpacking.
  std::vector<BundleFile> files = {
      {"zeros", AssetKind::Text, "zeros.txt", std::vector<std::uint8_t>((std::size_t{64} << 20) + 1, 0)}};
  WriteBundle(folder.File("Bomb"), "Bomb", files);
  EXPECT_LT(fs::ReadBytes(folder.File("Bomb")).size(), std::size_t{1} << 20);  // it is small on disk
  EXPECT_THROW(Bundle::OpenFile(folder.File("Bomb"), "Bomb"), BundleError);
  BundleLimits small;
  // Each file of 600 bytes fits under 1000 by itself, but together they make 1200, so the sizes
  // must be added up.
  small.maxTotalBytes = 1000;
  WriteBundle(folder.File("Two"), "Two",
              {{"a", AssetKind::Text, "a", std::vector<std::uint8_t>(600, 1)},
               {"b", AssetKind::Text, "b", std::vector<std::uint8_t>(600, 2)}});
  EXPECT_THROW(Bundle::OpenFile(folder.File("Two"), "Two", small), BundleError);
}

TEST(Bundle, WriterRefusesWhatTheReaderWould) {
  test::TempFolder folder;
  // The three calls put a path in turn into the bundle name, the file path and the asset name.
  EXPECT_THROW(WriteBundle(folder.File("x"), "../x", {}), BundleError);
  EXPECT_THROW(WriteBundle(folder.File("x"), "x", {{"a", AssetKind::Text, "../a", {}}}), BundleError);
  EXPECT_THROW(WriteBundle(folder.File("x"), "x", {{"a/b", AssetKind::Text, "a", {}}}), BundleError);
  // A refused bundle must leave no file behind, not even a partial one.
  EXPECT_FALSE(fs::Exists(folder.File("x")));
}

TEST(DependencyManifest, AllDependenciesAreTransitiveOnceEachAndSurviveCycles) {
  const auto manifest = DependencyManifest::Parse(
      R"({"Bundles": {"Levels": ["Shared", "Parts"], "Parts": ["Shared", "Base"], "Base": ["Levels"], "Shared": []}})",
      "manifest");
  // Shared and Parts come directly from Levels. Parts adds Base, its Shared being listed already,
  // and Base leads back to Levels, which is left out because a bundle isn't its own dependency.
  EXPECT_EQ(manifest.AllDependencies("Levels"), (std::vector<std::string>{"Shared", "Parts", "Base"}));
  // The same cycle entered at Parts: Levels is now an ordinary dependency, and Parts is the one
  // left out.
  EXPECT_EQ(manifest.AllDependencies("Parts"), (std::vector<std::string>{"Shared", "Base", "Levels"}));
  EXPECT_EQ(manifest.AllDependencies("Shared"), std::vector<std::string>{});
  // An unknown name gives an empty list and no exception.
  EXPECT_EQ(manifest.AllDependencies("Unknown"), std::vector<std::string>{});
  // In turn: no object at the top, Bundles not an object, a dependency list that is a string, a
  // dependency with a path, a bundle name with a slash, and text that isn't JSON.
  for (const char* bad : {"[]", R"({"Bundles": []})", R"({"Bundles": {"a": "b"}})",
                          R"({"Bundles": {"a": ["../b"]}})", R"({"Bundles": {"a/b": []}})", "not json"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(DependencyManifest::Parse(bad, "manifest"), BundleError);
  }
}

TEST(LoadedBundles, LoadListServeScenesAndUnload) {
  test::TempFolder folder;
  // The list of loaded bundles outlives a single test, so anything left in it would upset the
  // counts below.
  LoadedBundles::Clear();
  WriteBundle(folder.File("IslandsLevels"), "IslandsLevels", LevelFiles());
  // Shows that the scene isn't found elsewhere, so finding it later proves that the bundle serves
  // it.
  EXPECT_FALSE(Assets::Exists("Scenes", "Level3-1"));
  auto first = LoadedBundles::Load(folder.File("IslandsLevels"), "IslandsLevels");
  // The second load returns the same bundle, and the name is listed once.
  EXPECT_EQ(LoadedBundles::Load(folder.File("IslandsLevels"), "IslandsLevels"), first);  // loaded once
  EXPECT_EQ(LoadedBundles::Names(), std::vector<std::string>{"IslandsLevels"});
  EXPECT_EQ(Assets::LoadText("Scenes", "Level3-1"), R"({"Objects":[]})");
  EXPECT_TRUE(Assets::Exists("Templates/PlaneParts", "Floater"));
  LoadedBundles::Unload("IslandsLevels", false);
  EXPECT_FALSE(LoadedBundles::IsLoaded("IslandsLevels"));
  // Unloading by name ends the lookup even though this test still holds the bundle in first.
  EXPECT_FALSE(Assets::Exists("Scenes", "Level3-1"));
  EXPECT_TRUE(LoadedBundles::Names().empty());

  // A file that is refused loads nothing.
  fs::WriteText(folder.File("Broken"), "not a zip");
  EXPECT_THROW(LoadedBundles::Load(folder.File("Broken"), "Broken"), BundleError);
  // A file that doesn't exist is reported with the same exception type as a broken one, so callers
  // need one handler.
  EXPECT_THROW(LoadedBundles::Load(folder.File("Absent"), "Absent"), BundleError);
  EXPECT_TRUE(LoadedBundles::Names().empty());
}

}  // namespace
}  // namespace sw
