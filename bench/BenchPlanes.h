#pragma once
// What the plane benchmarks share: a scratch data folder, and a 100-part plane of the test part
// templates (tests/data) with every field of its records set.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "shared/PlaneRecords.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::bench {

inline std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

inline std::string Id(int n) {
  const std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

// A plane of `count` parts (100 unless said): a tree three wide, each part an ordinary catalogue
// part with every field set.
inline PlaneTreeJsonFormat HundredPartPlane(int count = 100) {
  const char* templates[] = {"TestBody", "TestWing", "TestThruster", "TestRudder"};
  PlaneTreeJsonFormat plane;
  for (int i = 0; i < count; ++i) {
    PlanePartData p;
    p.TemplateName = i == 0 ? "TestBody" : templates[i % 4];
    p.Cost = 12.5f + static_cast<float>(i);
    p.PartID = Id(i);
    p.AreaCrossSectionX = 0.21f;
    p.AreaCrossSectionY = 1.37f;
    p.SurfaceArea = 3.3f;
    p.WeightPerArea = 0.41f;
    p.Durability = 100;
    p.Strength = 250;
    p.ImpactStrength = 30;
    p.UIAxisName = i % 4 == 3 ? "VerticalStick1" : "";
    p.LocalScale = {1.1f, 0.9f, 1.0f};
    if (i > 0) {
      p.ParentID = Id((i - 1) / 3);
      p.LocalPosition = {0.31f * static_cast<float>(i % 3) - 0.3f, 0.07f * static_cast<float>(i % 5)};
      p.LocalRotation = 7.25f * static_cast<float>(i % 9);
    }
    p.DragCenter = {0.02f, -0.01f};
    plane.PlaneParts.push_back(p);
    switch (p.TemplateName[4]) {
      case 'W':
        plane.LiftParts.push_back({p.PartID, 2.1f, 0.85f, 0.25f, {0.27f, 0}});
        break;
      case 'T':
        plane.ThrustParts.push_back({p.PartID, 40, {-0.3f, 0.1f}, 30, 25});
        break;
      case 'R':
        plane.RudderParts.push_back({p.PartID, 9});
        break;
      default:
        plane.StructuralParts.push_back({p.PartID});
    }
  }
  plane.PlanePresentationData.PlaneName = "Hundred";
  return plane;
}

struct BenchWorld {
  std::string data = MakeTempFolder();
  BenchWorld() {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(SW_RESOURCE_DIR) + "/../tests/data");
    PersistentDirectory::Set(data);
    PreferenceStore::Reopen(data + "/preferences.sqlite");
    Engine::Get().ResetScene("bench");
  }
  ~BenchWorld() {
    Engine::Get().ResetScene();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
};

// A shipped catalogue entry (resources/PartButtons/<folder>/<file>.json).
template <class T>
T Catalogue(std::string_view folder, std::string_view file) {
  return ReadRecord<T>(
      fs::ReadText(Resources::Root() + "/" + std::string(folder) + "/" + std::string(file) + ".json"),
      std::string(file));
}

// `pairs` shipped paper bodies in a row under the first, each with a paper wing on its back.
inline PlaneTreeJsonFormat PaperBodiesWithWings(int pairs, std::string name) {
  const PlanePartData body =
      Catalogue<StructuralPartButtonData>(GlobalNames::StructuralButtonsRelativePath, "S_PaperBody")
          .PlanePartButtonData.PlanePartData;
  const LiftPartButtonData wing =
      Catalogue<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, "L_PaperWing");
  PlaneTreeJsonFormat plane;
  plane.PlanePresentationData.PlaneName = std::move(name);
  for (int n = 0; n < 2 * pairs; n += 2) {
    PlanePartData b = body;
    b.PartID = Id(n);
    b.ParentID = n == 0 ? "" : Id(0);
    b.LocalPosition =
        n == 0 ? Vec2(0) : Vec2(0.05f * static_cast<float>(n), 0.02f * static_cast<float>(n % 4));
    plane.PlaneParts.push_back(b);
    plane.StructuralParts.push_back({Id(n)});
    PlanePartData w = wing.PlanePartButtonData.PlanePartData;
    w.PartID = Id(n + 1);
    w.ParentID = Id(n);
    w.LocalPosition = Vec2(0, 0.085f);
    plane.PlaneParts.push_back(w);
    LiftPartData l = wing.LiftPartData;
    l.PartID = Id(n + 1);
    plane.LiftParts.push_back(l);
  }
  return plane;
}

// One of the game's premade planes, read from the shipped resources.
inline PlaneTreeJsonFormat ShippedPlane(const std::string& name) {
  return ReadPlaneFile(fs::ReadText(std::string(SW_RESOURCE_DIR) + "/PremadePlanes/" + name + ".json"),
                       name + ".json");
}

// A level benchmark's game: a throw-away data folder provisioned as a launch does it, silent
// sound, a 1280 × 720 screen, fixed steps.
inline void PrepareLevelGame() {
  static std::string folder = [] {
    std::string pattern = "/tmp/skywright-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    return pattern;
  }();
  Log::SetEchoToStderr(false);
  Resources::SetRoot(SW_RESOURCE_DIR);
  PersistentDirectory::Set(folder);
  PreferenceStore::Reopen(folder + "/preferences.sqlite");
  AudioDevice::OpenSilent();
  Screen::SetSize(1280, 720);
  Engine::Get().Reset();
  Engine::Get().SetFixedStepMode(true);
  Input::Get().Reset();
  FirstTimeLaunchSequence::LaunchReset();
}

// One whole frame of one fixed step.
inline void LevelFrame() {
  Input::Get().NewFrame(Time::UnscaledTime());
  Engine::Get().Frame(0);
}

}  // namespace sw::bench
