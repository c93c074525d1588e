#pragma once
// The game's own interface in a headless scene: the widget fixture (touches frame by frame, a
// 1280 × 720 screen) plus a fresh persistent folder with its own preference store, silent sound,
// and the shipped scenes and templates.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/ui/UiFixture.h"
#include "shared/ConfirmationDialog.h"
#include "support/ResetAll.h"

namespace sw::testing {

class GameUiFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    test::ResetAll(data_.Path());
    AudioDevice::OpenSilent();
    AudioListener::SetVolume(1);
    Templates::ClearCache();
    LaunchNotices::Take();  // none left over from another test's launch
  }
  void TearDown() override {
    UiFixture::TearDown();
    Time::Reset();
    AudioListener::SetVolume(1);
    AudioDevice::Close();
    PreferenceStore::Reopen(data_.File("closed.sqlite"));
    PersistentDirectory::Set("");
    test::ResetAll();
  }

  // The shipped dialog, placed in the running scene under `name`.
  ConfirmationDialog* PlaceDialog(const std::string& name = "ConfirmationDialog") {
    SceneObject* o = GetScene().Instantiate(Templates::Get("Templates/UI/ConfirmationDialog"));
    o->SetName(name);
    return o->GetComponent<ConfirmationDialog>();
  }
  // Taps the centre of the active widget at `path`; fails the test when there is none.
  void TapWidget(const std::string& path) {
    auto centre = UiSystem::ScreenCentreOf(path);
    ASSERT_TRUE(centre.has_value()) << "no active widget at " << path;
    Tap(*centre);
  }
  // The component T of the object at `path`; a missing object or component throws, which fails
  // the test with the path instead of crashing it.
  template <class T>
  T& WidgetAt(const std::string& path) {
    SceneObject* o = GetScene().Find(path);
    if (!o) throw std::runtime_error("no active object at " + path);
    T* widget = o->GetComponent<T>();
    if (!widget) throw std::runtime_error("no " + std::string(T::kTypeName) + " at " + path);
    return *widget;
  }
  bool Active(const std::string& path) {
    SceneObject* o = GetScene().Find(path, true);
    return o && o->ActiveInHierarchy();
  }

  const test::TempFolder& Data() const { return data_; }

 private:
  test::TempFolder data_;
};

}  // namespace sw::testing
