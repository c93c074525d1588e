#pragma once
// A headless scene with the test part templates of tests/data as the built-in resources, a fresh
// persistent folder with its own preference store, and no links to later subsystems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plane/PlaneLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneRecords.h"
#include "support/PlaneBuilders.h"
#include "support/ResetAll.h"

namespace sw::test {

// tests/data, which holds the test templates, catalogue files, planes and textures.
inline std::string TestDataRoot() {
  return std::string(SW_RESOURCE_DIR) + "/../tests/data";
}

class PlaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAll(data_.Path());
    Resources::SetRoot(TestDataRoot());
    // The links other subsystems installed are set aside: these tests see the plane model alone.
    installedLinks_ = PlaneLinks::Get();
    PlaneLinks::Get() = PlaneLinks{};
    Engine::Get().SetFixedStepMode(true);
  }
  void TearDown() override {
    Engine::Get().Reset();
    PlaneLinks::Get() = installedLinks_;
    VirtualAxes::Reset();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Resources::SetRoot("");
    Templates::ClearCache();
    test::ResetAll();
  }

  Scene& scene() { return Engine::Get().ActiveScene(); }
  // Runs whole frames of one fixed step each (0.02 s).
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Engine::Get().Frame(0);
  }
  const TempFolder& data() const { return data_; }

 private:
  TempFolder data_;
  PlaneLinks installedLinks_;
};

}  // namespace sw::test
