// The checked reader on the shipped record files (premade and rewarded planes, every catalogue
// file, the default player data): read and parsed as the game reads them, once through the checked
// reader and once through the plain whole-file read it replaced; and the nesting check alone,
// which every JSON document now passes. The checked reader is meant to cost at most 5% more.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "shared/CatalogueRecords.h"
#include "shared/PlaneFileValidation.h"
#include "shared/PlayerDataRecords.h"

namespace sw {
namespace {

enum class Kind { Plane, Structural, Lift, Rudder, Thrust, Premade, Player };
struct ShippedFile {
  std::string path;
  Kind kind;
};

std::vector<ShippedFile> Shipped() {
  std::vector<ShippedFile> files;
  const auto add = [&](std::string_view folder, Kind kind) {
    for (const std::string& name : Resources::List(folder, "*.json"))
      files.push_back({fs::Join(fs::Join(Resources::Root(), folder), name), kind});
  };
  add("PremadePlanes", Kind::Plane);
  add("RewardedPlanes", Kind::Plane);
  add("PartButtons/StructuralPartButtons", Kind::Structural);
  add("PartButtons/LiftPartButtons", Kind::Lift);
  add("PartButtons/RudderPartButtons", Kind::Rudder);
  add("PartButtons/ThrustPartButtons", Kind::Thrust);
  add("PartButtons/PremadePlaneButtons", Kind::Premade);
  files.push_back({fs::Join(Resources::Root(), "PlayerData.json"), Kind::Player});
  return files;
}

void Parse(const std::string& text, Kind kind) {
  switch (kind) {
    case Kind::Plane:
      benchmark::DoNotOptimize(ReadPlaneFile(text, "f.json"));
      break;
    case Kind::Structural:
      benchmark::DoNotOptimize(ReadCatalogueFile<StructuralPartButtonData>(text, "f.json"));
      break;
    case Kind::Lift:
      benchmark::DoNotOptimize(ReadCatalogueFile<LiftPartButtonData>(text, "f.json"));
      break;
    case Kind::Rudder:
      benchmark::DoNotOptimize(ReadCatalogueFile<RudderPartButtonData>(text, "f.json"));
      break;
    case Kind::Thrust:
      benchmark::DoNotOptimize(ReadCatalogueFile<ThrustPartButtonData>(text, "f.json"));
      break;
    case Kind::Premade:
      benchmark::DoNotOptimize(ReadCatalogueFile<PremadePlaneButtonData>(text, "f.json"));
      break;
    case Kind::Player:
      benchmark::DoNotOptimize(ReadPlayerDataFile(text, "PlayerData.json"));
      break;
  }
}

void BM_ShippedFilesPlainRead(benchmark::State& state) {
  const auto files = Shipped();
  for (auto _ : state)
    for (const auto& f : files) Parse(fs::ReadText(f.path), f.kind);
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ShippedFilesPlainRead)->Unit(benchmark::kMicrosecond);

void BM_ShippedFilesCheckedRead(benchmark::State& state) {
  const auto files = Shipped();
  for (auto _ : state)
    for (const auto& f : files) Parse(ReadRecordFileText(f.path), f.kind);
}
BENCHMARK(BM_ShippedFilesCheckedRead)->Unit(benchmark::kMicrosecond);

// The part of the parse that is new: the catalogue files' documents pass the nesting check.
void BM_ShippedFilesNestingCheck(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const auto& f : Shipped())
    if (f.kind != Kind::Plane && f.kind != Kind::Player) texts.push_back(fs::ReadText(f.path));
  for (auto _ : state)
    for (const auto& t : texts) CheckJsonNesting(t, kMaxJsonDepth, "f.json");
}
BENCHMARK(BM_ShippedFilesNestingCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
