// Downloadable content tried as a player would: the real content server serving the Islands world
// built during the build, the game started headless on a data folder with progress of its own,
// and a level of the new world played from its bundle.
#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/SimRunner.h"
#include "platform/core/Record.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/mesh/Gltf.h"
#include "platform/net/LoadedBundles.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "shared/PlayerDataRecords.h"

#if defined(SKYWRIGHT_CONTENT_PATH) && defined(SKYWRIGHT_GAME_PATH) && defined(SKYWRIGHT_SIM_PATH)

extern char** environ;

namespace sw {
namespace {

using testing::RunProgram;
using testing::SimRun;

// `skywright-content serve` on a free loopback port, stopped (by its own process id) at the end.
class ContentServer {
 public:
  explicit ContentServer(const std::string& folder, const std::string& extra = "") {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {SKYWRIGHT_CONTENT_PATH, "serve", folder, "--port", "0"};
    if (!extra.empty()) {
      args.push_back(extra.substr(0, extra.find(' ')));
      args.push_back(extra.substr(extra.find(' ') + 1));
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, SKYWRIGHT_CONTENT_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto at = line.rfind(" at ");
    if (pid_ <= 0 || at == std::string::npos)
      throw std::runtime_error("the content server did not start: " + line);
    url_ = line.substr(at + 4);
  }
  ~ContentServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};

class ContentDeliveryTest : public ::testing::Test {
 protected:
  SimRun Game(const std::string& arguments) {
    return RunProgram(SKYWRIGHT_GAME_PATH,
                      "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SKYWRIGHT_RESOURCES='" +
                          std::string(SW_RESOURCE_DIR) + "'",
                      "--headless --data-dir '" + Data() + "' " + arguments, folder.File("game-stderr.txt"));
  }
  std::string Data() const { return folder.File("data"); }
  std::string DataFile(const std::string& relative) const { return Data() + "/" + relative; }
  test::TempFolder folder;
};

TEST_F(ContentDeliveryTest, TheIslandsWorldIsDownloadedStoredMergedAndPlayable) {
  // A player who has played before: a completed level and a saved plane of their own.
  ASSERT_EQ(Game("--frames 3").status, 0);
  PlayerData data = ReadPlayerDataFile(fs::ReadText(DataFile("PlayerData.json")), "PlayerData.json");
  data.Money = 1234;
  for (auto& world : data.Progress.Worlds)
    if (world.Name == "Meadows") world.Levels[0].Completed = true;
  fs::WriteTextAtomic(DataFile("PlayerData.json"), WriteRecord(data));
  fs::Copy(DataFile("SavedPlanes/PremadePlanes/Biplane.json"), DataFile("SavedPlanes/Mine.json"));
  const std::string mine = fs::ReadText(DataFile("SavedPlanes/Mine.json"));

  ContentServer server(SKYWRIGHT_ISLANDS_DIR);
  // The player waits for the window to finish, then goes on to the menu. Headless frames take
  // microseconds, so the wait is counted in many frames (a step waits at most a million).
  const std::string wait = R"({"waitFor": "BundleDownload/Window/FinishedMark", "timeout": 1000000},)";
  fs::WriteText(folder.File("continue.json"), R"({"steps": [)" + wait + wait + wait + wait + wait + R"(
      {"tap": "BundleDownload/Window/Continue"},
      {"waitFor": "Canvas"}, {"quit": true}]})");
  const SimRun run = Game("--content-server " + server.Url() + " --frames 6000000 --input-script '" +
                          folder.File("continue.json") + "'");
  ASSERT_EQ(run.status, 0) << run.err;

  for (const char* bundle : {"IslandsManifest", "IslandsLevels", "IslandsParts", "IslandsPaint"})
    EXPECT_TRUE(fs::Exists(DataFile(std::string("AssetBundles/") + bundle))) << bundle;
  EXPECT_TRUE(fs::Exists(DataFile("PartButtons/LiftPartButtons/L_GullWing.json")));
  EXPECT_EQ(fs::ReadBytes(DataFile("Textures/SeaFoam")).size(), 64u * 64u * 4u);
  const PlayerData after = ReadPlayerDataFile(fs::ReadText(DataFile("PlayerData.json")), "PlayerData.json");
  // The player's worlds, the shipped tutorials merged in, and the new world after them all.
  std::vector<std::string> worlds;
  for (const auto& w : after.Progress.Worlds) worlds.push_back(w.Name);
  ASSERT_EQ(worlds.size(), 4u);
  EXPECT_EQ(worlds.back(), "Islands");
  for (const char* world : {"Tutorials", "Meadows", "Canyons"})
    EXPECT_NE(std::find(worlds.begin(), worlds.end(), world), worlds.end()) << world;
  const auto meadows = std::find(worlds.begin(), worlds.end(), "Meadows") - worlds.begin();
  EXPECT_TRUE(after.Progress.Worlds[static_cast<std::size_t>(meadows)].Levels[0].Completed);
  // The new world opens the way the shipped ones do: once the world before it is completed.
  EXPECT_EQ(after.Progress.Worlds.back().UnlockRequirements, std::vector<std::string>{"Canyons"});
  EXPECT_EQ(after.Money, 1234.0f);
  EXPECT_EQ(fs::ReadText(DataFile("SavedPlanes/Mine.json")), mine);
  for (const auto& name : test::TempFolder::Entries(Data()))
    EXPECT_EQ(name.find(".unpack"), std::string::npos);

  // The downloaded wing is a level's reward: in the shop it is locked and names the level that
  // wins it in place of its price, as the shipped rewards do.
  fs::WriteText(folder.File("shop.json"), R"({"steps": [
      {"waitFor": "ShopPanel/Panel/Tabs/Wings"}, {"tap": "ShopPanel/Panel/Tabs/Wings"}, {"wait": 10},
      {"expect": {"text": "ShopPanel/Panel/Pages/LiftPage/Content/Gull Wing/Cost/Value",
                  "contains": "Complete Cliff Top"}},
      {"expect": {"object": "ShopPanel/Panel/Pages/LiftPage/Content/Gull Wing/Lock", "active": true}},
      {"expect": {"object": "ShopPanel/Panel/Pages/LiftPage/Content/Gull Wing/CrystalPrice", "active": false}},
      {"quit": true}]})");
  const SimRun shop =
      Game("--scene Workshop --fixed-step --frames 3000 --input-script '" + folder.File("shop.json") + "'");
  EXPECT_EQ(shop.status, 0) << shop.err;

  // The gull wing, built from the stored part bundle, wears the mesh that bundle carries.
  {
    const auto parts = LoadedBundles::Load(DataFile("AssetBundles/IslandsParts"), "IslandsParts");
    const Mesh shipped =
        LoadGltfFromBytes(parts->ReadBytes("Part_GullWing.gltf", AssetKind::Mesh), "shipped");
    const SceneObject& wing = Templates::Get("Templates/PlaneParts", "GullWing");
    const auto* renderer = const_cast<SceneObject&>(wing).GetComponentInChildren<MeshRenderer>(true);
    ASSERT_TRUE(renderer && renderer->mesh);
    EXPECT_EQ(renderer->mesh.name, "Part_GullWing");
    EXPECT_EQ(renderer->mesh.Get()->GetBounds(), shipped.GetBounds());
    EXPECT_EQ(renderer->mesh.Get()->positions, shipped.positions);
    EXPECT_NE(renderer->mesh.Get()->GetBounds(), MeshLibrary::Get("Part_PaperWing")->GetBounds());
    LoadedBundles::Clear();
    Templates::ClearCache();
    MeshLibrary::ClearCache();
  }

  // A level of the new world, from its bundle, recorded and replayed from the same bundle.
  const auto Sim = [&](const std::string& arguments) {
    return RunProgram(SKYWRIGHT_SIM_PATH, "SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
                      arguments, folder.File("sim-stderr.txt"));
  };
  const std::string runFile = folder.File("islands.skyrun");
  const SimRun play = Sim("play Level3-1 --plane '" + DataFile("SavedPlanes/Mine.json") + "' --data-dir '" +
                          Data() + "' --throw 45,0.5 --record '" + runFile + "'");
  ASSERT_EQ(play.status, 0) << play.err;
  const Json report = ParseJson(play.out, "play report");
  EXPECT_EQ(report["level"], "Level3-1");
  EXPECT_TRUE(report.contains("outcome"));
  const std::string progress = fs::ReadText(DataFile("PlayerData.json"));
  const SimRun replay = Sim("replay '" + runFile + "' --data-dir '" + Data() + "'");
  ASSERT_EQ(replay.status, 0) << replay.err;
  const Json replayed = ParseJson(replay.out, "replay report");
  EXPECT_EQ(replayed["level"], "Level3-1");
  EXPECT_EQ(replayed["replayedHash"], replayed["recordedHash"]);
  EXPECT_EQ(fs::ReadText(DataFile("PlayerData.json")), progress);  // watching changes nothing
  EXPECT_TRUE(fs::Exists(DataFile("SavedPlanes/Mine.json")));
  EXPECT_FALSE(fs::Exists(DataFile("SavedPlanes/ReplayedPlane.json")));
  // Where the download is not installed, the replay says so in one line.
  const SimRun fresh = Sim("replay '" + runFile + "'");
  EXPECT_EQ(fresh.status, 1);
  EXPECT_NE(fresh.err.find("no level scene named 'Level3-1'"), std::string::npos) << fresh.err;
  test::TempFolder other;
  fs::WriteText(other.File("PlayerData.json"), progress);  // the world is known, its bundle is not there
  const SimRun missing = Sim("replay '" + runFile + "' --data-dir '" + other.Path() + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("which is not installed"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1) << missing.err;

  // Without the server the game still starts and plays with what it has.
  const SimRun offline = Game("--content-server http://127.0.0.1:1 --frames 20");
  EXPECT_EQ(offline.status, 0) << offline.err;
  EXPECT_TRUE(fs::Exists(DataFile("AssetBundles/IslandsLevels")));
}

TEST_F(ContentDeliveryTest, CheckAndBuildRefuseBadFolders) {
  const SimRun good =
      RunProgram(SKYWRIGHT_CONTENT_PATH, "", std::string("check '") + SKYWRIGHT_ISLANDS_DIR + "'",
                 folder.File("err.txt"));
  EXPECT_EQ(good.status, 0) << good.out << good.err;
  // A copy with one bundle tampered with.
  const std::string copy = folder.File("copy");
  fs::CreateDirectories(copy);
  for (const auto& name : fs::List(SKYWRIGHT_ISLANDS_DIR))
    fs::Copy(std::string(SKYWRIGHT_ISLANDS_DIR) + "/" + name, copy + "/" + name);
  fs::WriteText(copy + "/IslandsParts", "tampered");
  const SimRun bad = RunProgram(SKYWRIGHT_CONTENT_PATH, "", "check '" + copy + "'", folder.File("err.txt"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("IslandsParts"), std::string::npos) << bad.out;
  // A source whose part mesh does not read is refused at build time, naming the file.
  const std::string source = folder.File("source");
  std::filesystem::copy(std::string(SW_RESOURCE_DIR) + "/../dlc/Islands", source,
                        std::filesystem::copy_options::recursive);
  fs::WriteText(source + "/IslandsParts/Meshes/Part_GullWing.gltf",
                R"({"asset": {"version": "2.0"}, "accessors": [)");
  const SimRun broken =
      RunProgram(SKYWRIGHT_CONTENT_PATH, "", "build '" + source + "' '" + folder.File("out") + "'",
                 folder.File("err.txt"));
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("Part_GullWing.gltf"), std::string::npos) << broken.err;
  EXPECT_FALSE(fs::Exists(folder.File("out/IslandsParts")));
  const SimRun missing = RunProgram(SKYWRIGHT_CONTENT_PATH, "",
                                    "build '" + folder.File("nowhere") + "' '" + folder.File("out") + "'",
                                    folder.File("err.txt"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("content.json"), std::string::npos) << missing.err;
}

// Every template the world's level scenes name is there when the level loads: in one of the
// world's bundles or among the game's own resources. The generator once named an effects
// template nothing shipped.
void CollectTemplateNames(const Json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    if (auto it = node.find("template"); it != node.end() && it->is_string())
      out.push_back(it->get<std::string>());
    for (const auto& [key, value] : node.items()) CollectTemplateNames(value, out);
  } else if (node.is_array()) {
    for (const Json& value : node) CollectTemplateNames(value, out);
  }
}

TEST(IslandsSourceTest, EveryTemplateItsScenesNameIsShippedWithItOrBuiltIn) {
  namespace stdfs = std::filesystem;
  const stdfs::path source = stdfs::path(SW_RESOURCE_DIR) / ".." / "dlc" / "Islands";
  std::vector<stdfs::path> bundles;
  for (const auto& entry : stdfs::directory_iterator(source))
    if (entry.is_directory()) bundles.push_back(entry.path());
  int scenes = 0;
  for (const stdfs::path& bundle : bundles) {
    if (!stdfs::is_directory(bundle / "Scenes")) continue;
    for (const auto& scene : stdfs::directory_iterator(bundle / "Scenes")) {
      ++scenes;
      std::vector<std::string> names;
      CollectTemplateNames(ParseJson(fs::ReadText(scene.path().string()), scene.path().string()), names);
      for (const std::string& name : names) {
        bool found = stdfs::exists(stdfs::path(SW_RESOURCE_DIR) / (name + ".json"));
        for (const stdfs::path& b : bundles) found = found || stdfs::exists(b / (name + ".json"));
        EXPECT_TRUE(found) << scene.path().filename() << " names the template " << name
                           << ", which nothing ships";
      }
    }
  }
  EXPECT_EQ(scenes, 2) << "the world's two levels";
}

}  // namespace
}  // namespace sw

#endif
