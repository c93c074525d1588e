// Plane store speed: building a 100-part plane from its file, capturing and writing it, and the
// start-up provisioning with a catalogue the size of the shipped one.
#include <benchmark/benchmark.h>

#include <stb_image_write.h>
#include <unistd.h>
#include "BenchPlanes.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordText.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "shared/PlaneFileValidation.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

using bench::BenchWorld;
using bench::HundredPartPlane;
using bench::Id;
using bench::MakeTempFolder;

void BM_BuildHundredPartPlaneFromFile(benchmark::State& state) {
  BenchWorld world;
  const std::string text = WriteRecord(HundredPartPlane());
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  store.CreatePlaneFromJsonFormat(ReadPlaneFile(text, "Hundred.json"));  // templates cached, as in the game
  Scene& scene = Engine::Get().ActiveScene();
  for (auto _ : state) {
    SceneObject* root = store.CreatePlaneFromJsonFormat(ReadPlaneFile(text, "Hundred.json"), "Hundred.json");
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    scene.DestroyImmediate(root);
    state.ResumeTiming();
  }
  state.counters["parts"] = 100;
}
BENCHMARK(BM_BuildHundredPartPlaneFromFile)->Unit(benchmark::kMicrosecond);

// Capturing a plane of N parts into its record and text (linear in N: 1000 parts at most 11x
// the time of 100).
void BM_CapturePlane(benchmark::State& state) {
  BenchWorld world;
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  const PlaneTreeJsonFormat plane = HundredPartPlane(static_cast<int>(state.range(0)));
  SceneObject* root = store.CreatePlaneFromJsonFormat(plane);
  for (auto _ : state) {
    const std::string text =
        WriteRecordText(*store.CreateJsonFormatFromPlane(root, plane.PlanePresentationData));
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_CapturePlane)->Unit(benchmark::kMicrosecond)->Arg(100)->Arg(1000);

// The whole save: capture, check, text, and the atomic write (temporary file, flush to disk, rename).
void BM_CaptureAndWriteHundredPartPlane(benchmark::State& state) {
  BenchWorld world;
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  const PlaneTreeJsonFormat plane = HundredPartPlane();
  SceneObject* root = store.CreatePlaneFromJsonFormat(plane);
  for (auto _ : state) store.SavePlane(root, plane.PlanePresentationData);
}
BENCHMARK(BM_CaptureAndWriteHundredPartPlane)->Unit(benchmark::kMicrosecond);

// Built-in resources the size of the shipped catalogue: 13 part buttons, 3 shop planes with their
// buttons, 2 reward planes, 8 textures of 256 × 256 and the default player data.
struct ShippedCatalogue {
  std::string root = MakeTempFolder();
  ShippedCatalogue() {
    const std::string planeText = [] {
      PlaneTreeJsonFormat p = HundredPartPlane();
      p.PlaneParts.resize(12);  // keep the first 12 parts and their kind records
      auto keep = [&](auto& list) {
        std::erase_if(list, [&](const auto& r) { return std::stoi(r.PartID.substr(24)) >= 12; });
      };
      keep(p.LiftParts);
      keep(p.ThrustParts);
      keep(p.RudderParts);
      keep(p.StructuralParts);
      return WriteRecord(p);
    }();
    const std::string button = std::string(1100, ' ');  // a catalogue entry is about 1 KB of text
    auto put = [&](const std::string& relative, const std::string& text) {
      fs::CreateDirectories(std::filesystem::path(root + "/" + relative).parent_path().string());
      fs::WriteText(root + "/" + relative, text);
    };
    const char* kinds[] = {"StructuralPartButtons", "LiftPartButtons", "RudderPartButtons",
                           "ThrustPartButtons"};
    const int counts[] = {4, 4, 2, 3};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < counts[k]; ++i)
        put(std::string("PartButtons/") + kinds[k] + "/P" + std::to_string(i) + ".json", "{" + button + "}");
    for (int i = 0; i < 3; ++i) {
      put("PartButtons/PremadePlaneButtons/Shop" + std::to_string(i) + ".json", "{" + button + "}");
      put("PremadePlanes/Shop" + std::to_string(i) + ".json", planeText);
    }
    for (int i = 0; i < 2; ++i) put("RewardedPlanes/Reward" + std::to_string(i) + ".json", planeText);
    put("PlayerData.json", "{\"Money\":100,\"Progress\":{\"Worlds\":[]}}" + std::string(3000, ' '));
    fs::CreateDirectories(root + "/Textures");
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (int t = 0; t < 8; ++t) {
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          unsigned char* p = &pixels[4 * (y * 256 + x)];
          p[0] = static_cast<unsigned char>(x + t * 30);
          p[1] = static_cast<unsigned char>(y);
          p[2] = static_cast<unsigned char>(((x / 16) + (y / 16)) % 2 ? 220 : 40);
          p[3] = 255;
        }
      const std::string file = root + "/Textures/Paint" + std::to_string(t) + ".png";
      if (!stbi_write_png(file.c_str(), 256, 256, 4, pixels.data(), 256 * 4)) std::abort();
    }
  }
  ~ShippedCatalogue() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

// Every launch after the first: everything is already in place and compared.
void BM_ProvisionLaterLaunch(benchmark::State& state) {
  ShippedCatalogue catalogue;
  BenchWorld world;
  Resources::SetRoot(catalogue.root);
  FirstTimeLaunchSequence::LaunchReset();
  for (auto _ : state) FirstTimeLaunchSequence::LaunchReset();
}
BENCHMARK(BM_ProvisionLaterLaunch)->Unit(benchmark::kMillisecond);

// The first launch: every file is written (and flushed to disk) into an empty folder.
void BM_ProvisionFirstLaunch(benchmark::State& state) {
  ShippedCatalogue catalogue;
  BenchWorld world;
  Resources::SetRoot(catalogue.root);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string fresh = world.data + "/launch" + std::to_string(n++);
    fs::CreateDirectories(fresh);
    PersistentDirectory::Set(fresh);
    state.ResumeTiming();
    FirstTimeLaunchSequence::LaunchReset();
  }
}
BENCHMARK(BM_ProvisionFirstLaunch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
