#pragma once
// A level test: a fresh data folder provisioned as a launch does it (catalogue, planes, paints,
// the shipped PlayerData.json), silent sound, and the run-wide level memories cleared.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flight/LastPlaneTracker.h"
#include "level/LevelIntro.h"
#include "level/LevelPlay.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlaneFileValidation.h"
#include "shared/PlayerDataRecords.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::test {

class LevelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Engine::Get().Reset();
    Time::Reset();
    Input::Get().Reset();
    PersistentDirectory::Set(data_.Path());
    PreferenceStore::Reopen(data_.File("preferences.sqlite"));
    AudioDevice::OpenSilent();
    Templates::ClearCache();
    FirstTimeLaunchSequence::LaunchReset();
    LevelIntro::LastPlayedLevel().clear();
    LevelIntro::lastCameraOffset() = Vec3(0);
    LastPlaneTracker::LastPlane().reset();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(false);
    Time::Reset();
    Input::Get().Reset();
    LastPlaneTracker::LastPlane().reset();
    LevelIntro::LastPlayedLevel().clear();
    AudioDevice::Close();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Log::SetEchoToStderr(true);
  }

  static PlaneTreeJsonFormat ShippedPlane(const std::string& name) {
    const std::string path = std::string(SW_RESOURCE_DIR) + "/PremadePlanes/" + name + ".json";
    return ReadPlaneFile(fs::ReadText(path), name + ".json");
  }
  // A throw of a shipped plane with the axes held, flown for up to 30 s and ended with the level
  // (no wait for its dialog unless asked): how the recording, ghost and watching tests fly a run.
  static LevelPlayOptions RunOptions(const std::string& level, const std::string& plane, LevelThrow toss,
                                     std::vector<std::pair<std::string, float>> axes) {
    LevelPlayOptions options;
    options.level = level;
    options.plane = ShippedPlane(plane);
    options.toss = toss;
    options.axes = std::move(axes);
    options.seconds = 30;
    options.waitForDialog = false;
    return options;
  }
  PlayerData ReadPlayerData() const {
    return ReadPlayerDataFile(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), "PlayerData.json");
  }
  static LevelData FindLevel(const PlayerData& data, const std::string& name) {
    return PlayerDataPersistence::GetLevelData(data, name);
  }
  std::string PlayerDataText() const { return fs::ReadText(PlayerDataPersistence::PlayerDataPath()); }

  TempFolder data_;
};

}  // namespace sw::test
