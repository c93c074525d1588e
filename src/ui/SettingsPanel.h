#pragma once
// The settings a player can change: the master volume, the inverted vertical axis, the depth of
// field's blur and the sun's shadows, kept in the preference store under "MasterVolume" (float
// 0..1; 1 until set), "InvertYAxis" (1 inverted, 0 not; 1 until set), "DepthOfField" (1 on, 0 off
// for slow devices; 1 until set, read when a level starts) and "Shadows" (1 on, 0 off for slow
// devices; 1 until set, read when the game starts and applied at once when confirmed).
//
// Whenever the panel becomes active the widgets show the stored values. Confirming stores them,
// saves the store and sets the audio volume and the shadows at once; moving the slider without confirming
// changes nothing, and the next opening shows the stored values again. The confirm button is bound before the
// first frame and unbound when the panel is destroyed.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class Slider;
class Toggle;

class SettingsPanel : public Component {
 public:
  SW_COMPONENT(SettingsPanel)

  ObjectRef<Slider> soundVolumeSlider;  // 0..1
  ObjectRef<Toggle> invertYToggle;
  ObjectRef<Toggle> depthOfFieldToggle;  // none: the panel leaves the blur setting alone
  ObjectRef<Toggle> shadowsToggle;       // none: the panel leaves the shadow setting alone
  ObjectRef<Button> confirmButton;
  // Sets the audio volume from the store when the panel starts (a menu that is the first screen).
  bool applyStoredVolumeOnStart = false;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;

  void OnConfirmClick();
  // Puts the stored values on the widgets (done whenever the panel becomes active).
  void ShowStoredValues();

  static float StoredMasterVolume();
  static bool StoredInvertYAxis();
  static bool StoredDepthOfField();
  static bool StoredShadows();
  // Switches the renderer's shadows to the stored setting (the game does this as it starts).
  static void ApplyStoredShadows();
};

}  // namespace sw
