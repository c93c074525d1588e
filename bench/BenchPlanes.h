#pragma once
// What the plane benchmarks share: a scratch data folder, and a 100-part plane of the test part
// templates (tests/data) with every field of its records set.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "shared/PlaneRecords.h"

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

}  // namespace sw::bench
