#pragma once
// The plane fixture (test templates, a fresh persistent folder and preference store) with the
// player's money in PlayerData.json and the active-plane links installed, for the money desk.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTestSupport.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "platform/core/Storage.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"

namespace sw::test {

class EconomyFixture : public PlaneFixture {
 protected:
  void SetUp() override {
    PlaneFixture::SetUp();
    ActivePlaneManager::InstallPlaneLinks();
    Log::SetEchoToStderr(false);
    SetMoney(500);
    fs::CreateDirectories(UtilsPersistence::SavedPlanesPath());
  }
  void TearDown() override {
    Log::SetEchoToStderr(true);
    PlaneFixture::TearDown();
  }

  static void SetMoney(float money) {
    PlayerData data;
    data.Money = money;
    fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
  }
  static float Money() { return PlayerDataPersistence::Instance().GetPlayerMoney(); }

  static std::string SavedPlaneFile(std::string_view name) {
    return fs::Join(UtilsPersistence::SavedPlanesPath(), std::string(name) + ".json");
  }
  // Writes `plane` as a saved plane under its own name.
  static void WriteSavedPlane(const PlaneTreeJsonFormat& plane) {
    fs::WriteTextAtomic(SavedPlaneFile(plane.PlanePresentationData.PlaneName), WriteRecord(plane));
  }
  // Builds `plane` in the scene (not active) and returns its root.
  static SceneObject* Build(const PlaneTreeJsonFormat& plane) {
    return PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
  }
};

}  // namespace sw::test
