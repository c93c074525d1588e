// Buying a plane: the journalled purchase (journal, plane file, player data, journal removed)
// against the two plain writes it replaced (plane file, then player data), on the same disk in
// one run. The journal is meant to add at most one small atomic write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/MoneyDesk.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlaneFileValidation.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

struct Workshop {
  std::string folder;
  SceneObject* root = nullptr;
  PlanePresentationData record;
};

// A player's folder with money to spend and the shipped Biplane built in the scene.
Workshop Open() {
  Log::SetEchoToStderr(false);
  Workshop w;
  std::string pattern = (std::filesystem::temp_directory_path() / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  w.folder = pattern;
  PersistentDirectory::Set(w.folder);
  PreferenceStore::Reopen(fs::Join(w.folder, "preferences.sqlite"));
  FirstTimeLaunchSequence::CreateDefaultJsonFilesInPersistentPath();  // the paints the plane needs
  PlayerData data;
  data.Money = 1e6f;
  fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
  fs::CreateDirectories(UtilsPersistence::SavedPlanesPath());
  Engine::Get().ResetScene("Workshop");
  const auto plane =
      ReadPlaneFile(ReadRecordFileText(Resources::PathOf("PremadePlanes", "Biplane.json")), "Biplane.json");
  w.root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
  w.record.PlaneName = "Bought";
  return w;
}

void Close(const Workshop& w) {
  Engine::Get().ResetScene();
  std::filesystem::remove_all(w.folder);
}

// What a purchase did before the journal: keep the old file for a failure, check the money, write
// the plane file, then the player data.
void BM_PurchaseTwoPlainWrites(benchmark::State& state) {
  const Workshop w = Open();
  PlaneTreePersistence& planes = PlaneTreePersistence::Instance();
  PlayerDataPersistence& player = PlayerDataPersistence::Instance();
  const std::string path = PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), "Bought");
  for (auto _ : state) {
    if (fs::Exists(path)) benchmark::DoNotOptimize(fs::ReadText(path));
    benchmark::DoNotOptimize(player.GetPlayerMoney());
    planes.SavePlane(w.root, w.record);
    player.AdjustPlayerMoney(-1);
  }
  Close(w);
}
BENCHMARK(BM_PurchaseTwoPlainWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PurchaseJournalled(benchmark::State& state) {
  const Workshop w = Open();
  for (auto _ : state) MoneyDesk::PayAndSave(w.root, w.record, 1, false);
  Close(w);
}
BENCHMARK(BM_PurchaseJournalled)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
