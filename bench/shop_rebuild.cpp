// Part shop speed: rebuilding a tab of N entries after a product purchase (every part-button
// file read and parsed again, every button refreshed), and the first build of that tab; both
// linear in N (1000 entries at most 11x the time of 100).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/PartShopPopulator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"

namespace sw {
namespace {

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::path("/dev/shm") / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// A persistent folder whose structural tab has `count` entries of every kind of state.
void WriteCatalogue(const std::string& folder, int count) {
  PersistentDirectory::Set(folder);
  PreferenceStore::Reopen(fs::Join(folder, "preferences.sqlite"));
  const std::string dir = PersistentDirectory::File(GlobalNames::StructuralButtonsRelativePath);
  fs::CreateDirectories(dir);
  for (int i = 0; i < count; ++i) {
    StructuralPartButtonData entry;
    PlanePartButtonData& b = entry.PlanePartButtonData;
    b.PlanePartData.TemplateName = "PaperBody";
    b.PlanePartData.Cost = 5.0f + static_cast<float>(i);
    b.PlanePartData.PartID = "00000000-0000-4000-8000-000000000000";
    b.PlanePartData.Durability = 100;
    b.NameText = "Body " + std::to_string(i);
    b.Unlocked = i % 3 != 0;
    if (i % 4 == 0) {
      b.ProductID = "Body" + std::to_string(i);
      b.ProductCost = 10;
    }
    fs::WriteTextAtomic(fs::Join(dir, "S_Body" + std::to_string(i) + ".json"), WriteRecord(entry));
  }
}

PartShopPopulator& OpenShop() {
  Scene& scene = Engine::Get().ResetScene("Workshop");
  scene.Adopt(Scene::CloneLoose(Templates::Get("Templates/UI/ShopPanel"), false));
  Engine::Get().Frame(0.02f);
  return *scene.FindComponent<PartShopPopulator>();
}

void BM_RebuildShopTab(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  const std::string folder = MakeTempFolder();
  WriteCatalogue(folder, static_cast<int>(state.range(0)));
  PartShopPopulator& shop = OpenShop();
  for (auto _ : state) shop.RefreshView();
  state.counters["entries"] = static_cast<double>(shop.Buttons(*shop.structuralPartsView.Get()).size());
  Engine::Get().Reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RebuildShopTab)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000);

void BM_FirstBuildOfShopTab(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  const std::string folder = MakeTempFolder();
  WriteCatalogue(folder, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    PartShopPopulator& shop = OpenShop();
    shop.DestroyView();
    Engine::Get().Frame(0.02f);
    state.ResumeTiming();
    shop.CreateButtons();
  }
  Engine::Get().Reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FirstBuildOfShopTab)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
