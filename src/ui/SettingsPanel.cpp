/*
 * Carries four settings between the preference store and the widgets. The static readers supply
 * the defaults for unset keys, and showing the panel fills the widgets through them. Confirming
 * writes back the settings whose widget exists, saves once, then applies volume and shadows to the
 * running game, even when storing failed.
 */
#include "ui/SettingsPanel.h"

#include <stdexcept>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/render/PostProcessing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "shared/GlobalNames.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(SettingsPanel)
SW_REGISTER_UI_ACTION(SettingsPanel, OnConfirmClick)
SW_REGISTER_UI_ACTION(SettingsPanel, ShowStoredValues)

namespace {
constexpr float kDefaultMasterVolume = 1.0f;  // full volume
constexpr int kDefaultInvertYAxis = 1;        // inverted, as on the first launch
}  // namespace

void SettingsPanel::Reflect(FieldVisitor& v) {
  v("soundVolumeSlider", soundVolumeSlider);
  v("invertYToggle", invertYToggle);
  v("depthOfFieldToggle", depthOfFieldToggle);
  v("shadowsToggle", shadowsToggle);
  v("confirmButton", confirmButton);
  v("applyStoredVolumeOnStart", applyStoredVolumeOnStart);
}

float SettingsPanel::StoredMasterVolume() {
  return PreferenceStore::Instance().GetFloat(GlobalNames::MasterVolume, kDefaultMasterVolume);
}

bool SettingsPanel::StoredInvertYAxis() {
  // Only exactly 1 means inverted: a stored 2 reads as not inverted, whereas the two readers below
  // take any value but 0 as on.
  return PreferenceStore::Instance().GetInt(GlobalNames::InvertYAxisPref, kDefaultInvertYAxis) == 1;
}

bool SettingsPanel::StoredDepthOfField() {
  return PreferenceStore::Instance().GetInt(GlobalNames::DepthOfFieldPref, 1) != 0;
}

bool SettingsPanel::StoredShadows() {
  return PreferenceStore::Instance().GetInt(GlobalNames::ShadowsPref, 1) != 0;
}

void SettingsPanel::ApplyStoredShadows() {
  PostProcessing::Shadows().enabled = StoredShadows();
}

void SettingsPanel::OnEnable() {
  ShowStoredValues();
}

void SettingsPanel::Start() {
  if (Button* confirm = confirmButton.Get()) Listen(confirm->onClick, &SettingsPanel::OnConfirmClick);
  // Only starting and confirming set the audio volume; reopening the panel refills the slider and
  // leaves the sound as it is.
  if (applyStoredVolumeOnStart) AudioListener::SetVolume(StoredMasterVolume());
}

void SettingsPanel::ShowStoredValues() {
  // The widgets are set without notifying, so their listeners do not take the refill for a change
  // made by the player.
  if (Slider* slider = soundVolumeSlider.Get()) slider->SetValueWithoutNotify(StoredMasterVolume());
  if (Toggle* toggle = invertYToggle.Get()) toggle->SetIsOnWithoutNotify(StoredInvertYAxis());
  if (Toggle* toggle = depthOfFieldToggle.Get()) toggle->SetIsOnWithoutNotify(StoredDepthOfField());
  if (Toggle* toggle = shadowsToggle.Get()) toggle->SetIsOnWithoutNotify(StoredShadows());
}

void SettingsPanel::OnConfirmClick() {
  PreferenceStore& store = PreferenceStore::Instance();
  const Slider* slider = soundVolumeSlider.Get();
  // Without a slider the stored volume stands in, so SetVolume() below still gets a proper value,
  // and the store's entry is not rewritten.
  const float volume = slider ? slider->value : StoredMasterVolume();
  // An exception skips the remaining writes and the save, but control goes on after the catch, so
  // the player's choice still takes effect now.
  try {
    if (slider) store.SetFloat(GlobalNames::MasterVolume, volume);
    if (const Toggle* toggle = invertYToggle.Get())
      store.SetInt(GlobalNames::InvertYAxisPref, toggle->isOn ? 1 : 0);
    if (const Toggle* toggle = depthOfFieldToggle.Get())
      store.SetInt(GlobalNames::DepthOfFieldPref, toggle->isOn ? 1 : 0);
    if (const Toggle* toggle = shadowsToggle.Get())
      store.SetInt(GlobalNames::ShadowsPref, toggle->isOn ? 1 : 0);
    store.Save();
  } catch (const std::exception& e) {
    Log::Error(std::string("settings were not saved: ") + e.what());
  }
  AudioListener::SetVolume(volume);
  // Follows the toggle rather than the store, which may not hold the new value if a write failed.
  if (const Toggle* toggle = shadowsToggle.Get()) PostProcessing::Shadows().enabled = toggle->isOn;
}

}  // namespace sw
