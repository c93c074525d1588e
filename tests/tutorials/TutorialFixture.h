#pragma once
// The tutorial scenes headless over a freshly provisioned data folder (as a first launch leaves
// it: the shipped catalogue, progress and money), with the widget fixture's touches.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "progress/PlayerDataPersistence.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "tutorials/TutorialSteps.h"
#include "ui/GameUiFixture.h"

namespace sw::testing {

class TutorialFixture : public GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    Log::SetEchoToStderr(false);
    FirstTimeLaunchSequence::LaunchReset();
    FirstTimeLaunchSequence::SeedFirstLaunch();
  }
  void TearDown() override {
    Log::SetEchoToStderr(true);
    GameUiFixture::TearDown();
  }

  // Loads the scene and runs its first frames (the tutorial starts a frame after its own start).
  template <class T>
  T& Open(const std::string& scene) {
    Engine::Get().LoadSceneNow(scene);
    Frame();
    Frame();
    T* tutorial = GetScene().FindComponent<T>(true);
    if (!tutorial) throw std::runtime_error("no tutorial in " + scene);
    return *tutorial;
  }
  void Seconds(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60) + 1; i < n; ++i) Frame();
  }
  // Presses a selectable as a finger does (the press, then the release a frame later).
  void Press(const std::string& path) { TapWidget(path); }
  static bool LevelCompleted(const std::string& level) {
    return PlayerDataPersistence::Instance().HasCompletedLevel(level);
  }
};

}  // namespace sw::testing
