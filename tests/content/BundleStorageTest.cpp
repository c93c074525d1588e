// Unpacking part and texture bundles, and the world-list merge, without a server.
#include <gtest/gtest.h>

#include "content/BundleStorage.h"
#include "content/ContentFixture.h"
#include "progress/ProgressRules.h"

namespace sw {
namespace {

using test::ContentTest;
using test::ToBytes;

// Feeds a hand-made bundle straight to the unpacker. A test takes the standard part bundle,
// changes one entry and calls Unpack, which packs the files to bytes, opens them under the given
// name and unpacks them into the fresh data folder; the test then looks at what is on disk.
class UnpackTest : public ContentTest {
 protected:
  // Opens the part bundle built from `files` and unpacks it.
  void Unpack(const std::string& name, const std::vector<BundleFile>& files, bool textures = false) {
    // BundleBytes packs through a temporary file in the data folder and deletes it again, so
    // AllFiles does not count it afterwards.
    auto bytes = BundleBytes(name, files);
    auto bundle = BundleStorage::OpenDownloaded(name, bytes);
    if (textures)
      BundleStorage::UnpackTextures(*bundle, bytes);
    else
      BundleStorage::UnpackPartBundle(*bundle, bytes);
  }
  // Returns a copy, so edits leave `content` as it was and every case of a table starts from the
  // same bundle.
  std::vector<BundleFile> Parts() { return content.bundles["IslandsParts"]; }
  // Only the bytes change; the entry keeps its kind and path. A name that no entry has changes
  // nothing and reports nothing.
  void SetList(std::vector<BundleFile>& files, std::string_view list, std::string json) {
    for (auto& f : files)
      if (f.name == list) f.bytes = ToBytes(json);
  }
};

TEST_F(UnpackTest, EveryListGoesToItsFolderAndTheBundleIsStoredLast) {
  auto files = Parts();
  // Shipped files serve as contents because the unpacker refuses a plane or catalogue file that
  // does not read as one, as the Bad.json cases below show.
  const std::string plane = *Resources::LoadText("PremadePlanes", "Dart");
  const std::string planeButton = *Resources::LoadText("PartButtons/PremadePlaneButtons", "Dart");
  SetList(files, "premadePlanes", R"({"Strings":["Skiff.json"]})");
  SetList(files, "rwrdPlanes", R"({"Strings":["Prize.json"]})");
  SetList(files, "premadePlaneButtons", R"({"Strings":["SkiffButton.json"]})");
  files.push_back({"Skiff.json", AssetKind::Text, "Files/Skiff.json", ToBytes(plane)});
  files.push_back({"Prize.json", AssetKind::Text, "Files/Prize.json", ToBytes(plane)});
  files.push_back({"SkiffButton.json", AssetKind::Text, "Files/SkiffButton.json", ToBytes(planeButton)});
  Unpack("IslandsParts", files);
  EXPECT_TRUE(fs::Exists(Data("PartButtons/LiftPartButtons/L_FloatWing.json")));
  EXPECT_EQ(fs::ReadText(Data("SavedPlanes/PremadePlanes/Skiff.json")), plane);
  EXPECT_EQ(fs::ReadText(Data("SavedPlanes/RewardedPlanes/Prize.json")), plane);
  EXPECT_EQ(fs::ReadText(Data("PartButtons/PremadePlaneButtons/SkiffButton.json")), planeButton);
  EXPECT_TRUE(fs::Exists(BundlePath("IslandsParts")));
  // Folder names count too, since the whole relative path is searched. An empty leftover folder
  // would not show, because AllFiles lists regular files only.
  for (const auto& file : AllFiles()) EXPECT_EQ(file.find(".unpack"), std::string::npos) << file;
}

// A bundle that cannot be unpacked whole copies nothing, stores no bundle file (an older copy is
// removed, so the next start fetches it again) and says why.
TEST_F(UnpackTest, AFailedUnpackCopiesNothingAndRemovesTheBundle) {
  struct Case {
    std::string name;
    std::string list;
    std::string json;  // "" drops the list
    // A piece of the exception's text, so the wording around it may change.
    std::string expected;
  };
  // The raw strings hold JSON text, so the two backslashes in `..\\escape.json` reach the unpacker
  // as one.
  const std::vector<Case> cases = {
      {"no rwrdPlanes list", "rwrdPlanes", "", "no list 'rwrdPlanes'"},
      {"a list that is not a list", "spButtons", "[1]", "Strings"},
      {"a named file that is missing", "tpButtons", R"({"Strings":["T_Gone.json"]})", "T_Gone.json"},
      {"a name with a path", "rpButtons", R"({"Strings":["../../escape.json"]})", "plain file names"},
      {"a name with a backslash", "rpButtons", R"({"Strings":["..\\escape.json"]})", "plain file names"},
      {"a drive prefix", "rpButtons", R"({"Strings":["C:escape.json"]})", "drive"},
      {"a file named twice", "lpButtons", R"({"Strings":["L_FloatWing.json","L_FloatWing.json"]})", "twice"},
      {"a catalogue file that is not one", "spButtons", R"({"Strings":["Bad.json"]})", "Bad.json"},
      {"a plane file that is not one", "premadePlanes", R"({"Strings":["Bad.json"]})", "Bad.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without an older copy, the check that no bundle file exists would also pass for an unpacker
    // that never removes one. It is written before the snapshot, so `before` contains it.
    fs::WriteBytesAtomic(BundlePath("IslandsParts"), ToBytes("an older copy"));
    const auto before = AllFiles();
    auto files = Parts();
    // Bad.json is in the bundle in every case, but only the last two cases name it in a list. Its
    // one body is wrong for both readers, with a number where each expects its records.
    files.push_back({"Bad.json", AssetKind::Text, "Files/Bad.json",
                     ToBytes(R"({"PlanePartButtonData": 5, "PlaneParts": 5})")});
    // A missing entry is not the same as an entry with empty text, which ParseStringList reads as
    // an empty list.
    if (c.json.empty())
      std::erase_if(files, [&](const BundleFile& f) { return f.name == c.list; });
    else
      SetList(files, c.list, c.json);
    try {
      Unpack("IslandsParts", files);
      ADD_FAILURE() << "unpacked";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    auto after = AllFiles();
    EXPECT_FALSE(fs::Exists(BundlePath("IslandsParts")));
    // Putting the removed bundle's path back makes the two sets equal only if no other file came
    // or went. The insert would also hide a bundle left in place, hence the separate check before
    // it.
    after.insert("AssetBundles/IslandsParts");
    EXPECT_EQ(after, before);
    // AllFiles looks only inside the data folder, so a file written beside it needs its own check.
    EXPECT_FALSE(fs::Exists(folder.Path() + "/../escape.json"));
  }
}

TEST_F(UnpackTest, TexturesBecomeRawFilesOfTheirNameAndBadOnesStopTheWhole) {
  Unpack("Paint",
         {{"Sand.png", AssetKind::Texture, "T/Sand.png", Png(3, 5, {1, 2, 3, 4})},
          {"Sea", AssetKind::Texture, "T/Sea", Png(2, 2, {0, 0, 255, 255})}},
         true);
  // Raw pixels take width x height x 4 bytes with no header: 3 x 5 gives 60, and 2 x 2 gives 16.
  EXPECT_EQ(fs::ReadBytes(Data("Textures/Sand")).size(), 3u * 5u * 4u);
  EXPECT_EQ(fs::ReadBytes(Data("Textures/Sea")).size(), 16u);
  EXPECT_TRUE(fs::Exists(BundlePath("Paint")));

  struct Case {
    std::string name;
    std::vector<BundleFile> files;
  };
  // The good Ok.png comes first in each case, so an unpacker that wrote files as it went would
  // leave Textures/Ok behind. Ok.png and Ok.jpg collide because both lose their extension.
  // Huge.png has just 4097 pixels in all, so its side is what is too large, not its area.
  const std::vector<Case> cases = {
      {"not a picture",
       {{"Ok.png", AssetKind::Texture, "a", Png(1, 1, {})},
        {"Bad.png", AssetKind::Texture, "b", ToBytes("no")}}},
      {"a hidden name",
       {{"Ok.png", AssetKind::Texture, "a", Png(1, 1, {})},
        {".hidden.png", AssetKind::Texture, "b", Png(1, 1, {})}}},
      {"two of one name",
       {{"Ok.png", AssetKind::Texture, "a", Png(1, 1, {})},
        {"Ok.jpg", AssetKind::Texture, "b", Png(1, 1, {})}}},
      {"too large",
       {{"Ok.png", AssetKind::Texture, "a", Png(1, 1, {})},
        {"Huge.png", AssetKind::Texture, "b", Png(4097, 1, {})}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Another bundle name, because Paint was stored by the good unpack above and is still there.
    EXPECT_ANY_THROW(Unpack("Paint2", c.files, true));
    EXPECT_FALSE(fs::Exists(Data("Textures/Ok")));
    EXPECT_FALSE(fs::Exists(BundlePath("Paint2")));
  }
}

TEST(WorldListMerge, NewWorldsAndLevelsComeInAndNothingThePlayerHasIsLost) {
  auto level = [](std::string name, bool done = false) {
    LevelData l;
    l.Name = std::move(name);
    l.Completed = done;
    return l;
  };
  auto world = [](std::string name, std::vector<LevelData> levels) {
    WorldData w;
    w.Name = std::move(name);
    w.Levels = std::move(levels);
    return w;
  };
  Progress stored;
  stored.Worlds = {world("Meadows", {level("L1", true), level("L2")}), world("Canyons", {level("C1", true)})};
  // Flattens worlds and levels into one list, with a space before a level and a star after a
  // completed one, so a single comparison checks order, membership and completion.
  auto names = [](const Progress& p) {
    std::vector<std::string> out;
    for (const auto& w : p.Worlds) {
      out.push_back(w.Name);
      for (const auto& l : w.Levels) out.push_back(" " + l.Name + (l.Completed ? "*" : ""));
    }
    return out;
  };
  struct Case {
    std::string name;
    std::vector<WorldData> downloaded;
    std::vector<std::string> expected;  // after the merge and the progress rule, "*" = completed
  };
  // No downloaded level is completed, so a star can come only from the stored progress. In the
  // last case L2 is listed under Canyons: it leaves Meadows and appears once, while Meadows stays
  // although the download lacks it.
  const std::vector<Case> cases = {
      {"empty list", {}, {"Meadows", " L1*", " L2", "Canyons", " C1*"}},
      {"a new world",
       {world("Islands", {level("I1")})},
       {"Meadows", " L1*", " L2", "Canyons", " C1*", "Islands", " I1"}},
      {"drops a level",
       {world("Meadows", {level("L1")}), world("Canyons", {level("C1")})},
       {"Meadows", " L1*", " L2", "Canyons", " C1*"}},
      {"adds a level",
       {world("Meadows", {level("L1"), level("L2"), level("L3")})},
       {"Meadows", " L1*", " L2", " L3", "Canyons", " C1*"}},
      {"moves a level",
       {world("Canyons", {level("C1"), level("L2")})},
       {"Meadows", " L1*", "Canyons", " C1*", " L2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Progress downloaded;
    downloaded.Worlds = c.downloaded;
    const Progress merged =
        ProgressRules::MergeProgress(stored, BundleStorage::MergeWorldList(stored, downloaded));
    EXPECT_EQ(names(merged), c.expected);
  }
}

TEST(LocalBundles, NamesWithoutExtensionAndMissingOnes) {
  EXPECT_EQ(WithoutExtension("Levels.zip"), "Levels");
  EXPECT_EQ(WithoutExtension("Levels"), "Levels");
  // A leading dot does not start an extension, or the name would shrink to nothing.
  EXPECT_EQ(WithoutExtension(".hidden"), ".hidden");
  // Names are compared whole and by case: "B" does not cover "B.zip", nor "A" cover "a". The order
  // of the first list is kept.
  EXPECT_EQ(BundleStorage::FindNotDownloadedBundles({"A", "B.zip", "C", "a"}, {"A", "B"}),
            (std::vector<std::string>{"B.zip", "C", "a"}));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "C:x"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(ContentNameProblem(bad), "");
  }
  // The length is given because a plain literal would end at the zero byte.
  EXPECT_NE(ContentNameProblem(std::string_view("a\0b", 3)), "");
  EXPECT_EQ(ContentNameProblem("Islands-Levels_2"), "");
  EXPECT_EQ(ParseStringList("", "x").Strings.size(), 0u);
  EXPECT_THROW(ParseStringList("{\"Strings\": 3}", "x"), RecordError);
}

}  // namespace
}  // namespace sw
