#pragma once
// The part authoring screen (the "PartEditor" scene, opened with --scene PartEditor; no menu
// leads there). It shows the built-in part templates one at a time by kind, lets the author pick
// a texture, scale the part and type its physical figures, measures the meshes and shows the
// weight, impact speed, span, glide ratio and break speed with markers at the mass, drag, lift and
// thrust centres, and writes one catalogue file (PartButtons/<Kind>PartButtons/<prefix><name>.json)
// that the part shop then offers.
//
// A template's kind is the kind of the shipped catalogue entries that name it (wings in
// LiftPartButtons, and so on); a template no entry names is structural.
//
// Every numeric field must read as a finite number ("NaN", "Infinity" and "1e999" do not): the
// view is refreshed and the part saved only when all ten do. The part name follows the plane-name
// rule (letters and digits only), so the file always lands inside its kind's folder; it is written
// atomically, replacing an older file of that name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "workshop/MeshData.h"

namespace sw {

class Button;
class Dropdown;
class InputField;
class SceneObject;
class Slider;
class Text;

// The kind selector's values.
enum class EditorPartKind { Structural = 0, Lift = 1, Rudder = 2, Thrust = 3 };

class PartEditor : public Component {
 public:
  SW_COMPONENT(PartEditor)

  static constexpr float kAirDensity = 1.225f;              // kg/m³ at sea level
  static constexpr float kBreakAngleOfAttack = 7.5f;        // degrees: the angle the break speed assumes
  static constexpr const char* kNoFigure = "\xE2\x80\x94";  // "—": a figure that cannot be worked out

  ObjectRef<SceneObject> liftPartUI, rudderPartUI, thrustPartUI;
  ObjectRef<SceneObject> liftCenterIndicator, dragCenterIndicator, massCenterIndicator, thrustCenterIndicator;
  // Common fields.
  ObjectRef<InputField> strengthInput, impactStrengthInput, costInput, areaDensityInput, partNameInput;
  ObjectRef<Text> resultWeightValueText, iStrText;
  ObjectRef<Slider> scaleX, scaleY, scaleZ;
  ObjectRef<Dropdown> textureDropdown;
  // Wings.
  ObjectRef<Text> wingSpanValueText, glideText, breaksAtText;
  ObjectRef<InputField> efficienyInput, liftAtZeroInput;
  // Rudders.
  ObjectRef<InputField> maxAoAModifierInput;
  // Thrusters.
  ObjectRef<InputField> thrustForceInput, maxFuelInput, fallOffSpeedInput;
  ObjectRef<Button> reloadButton, resetScale, nextButton, previousButton, savePartButton;
  ObjectRef<Dropdown> partTypeDropdown;
  ObjectRef<Text> statusText;  // what the last save did

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // ---- the handlers ----
  void Reload();
  void SelectKind(int kind);
  void ShowNext();
  void ShowPrevious();
  void RefreshIfValid();
  void RefreshView();
  void RefreshStructuralView();
  void RefreshLiftView();
  void ResetScale();
  bool AreAllInputsValid() const;
  void DisableAllPartSpecificUI();
  void ScaleViewed(Vec3 scale);
  void PopulateTextureDropdown();
  void TextureDropDownChanged(int newValue);
  // Writes the catalogue file; false (with the reason in statusText) when it cannot.
  bool SavePart();

  SceneObject* Viewed() const { return viewed_.Get(); }
  EditorPartKind Kind() const { return kind_; }
  const std::vector<Handle<SceneObject>>& KindCopies() const { return ofKind_; }
  const std::string& LastSavedPath() const { return lastSavedPath_; }

  // ---- the figures, shared with tests ----
  // The speed (m/s) at which a wing's lift at 7.5° reaches `strength`:
  //   v = √(2 S / ((1 / (sx sy)) A ρ c)),  c = √(cL² + cD²),
  // with cL and the induced-drag cD from the flight model. Nothing when the area, the scale's
  // x × y, the strength or c is not positive (or any input is not finite).
  static std::optional<float> CalculateBreakVelocityEstimate(float c0, float strength, float wingSpan,
                                                             float wingArea, float efficiencyFactor,
                                                             Vec3 localScale);
  // A finite number from the whole text (surrounding spaces allowed), else nothing.
  static std::optional<float> ParseFiniteNumber(std::string_view text);
  // The template's own name: every "(Clone)" removed.
  static std::string TemplateNameOf(std::string_view objectName);
  // The control axis a saved part of the kind starts bound to: thrusters "HorizontalStick2",
  // rudders "VerticalStick1", others none.
  static std::string DefaultAxisFor(EditorPartKind kind);
  static std::string_view FilePrefix(EditorPartKind kind);
  static std::string_view FileFolder(EditorPartKind kind);
  // "—" for nothing, else the general number format.
  static std::string FormatFigure(std::optional<float> value);

 private:
  void LoadCopies();
  void View(std::size_t index);
  MeshData Measure() const;
  float Field(const ObjectRef<InputField>& field) const;
  Vec3 SliderScale() const;

  std::vector<Handle<SceneObject>> copies_;
  std::vector<EditorPartKind> copyKinds_;
  std::vector<Handle<SceneObject>> ofKind_;
  std::size_t viewedIndex_ = 0;
  Handle<SceneObject> viewed_;
  EditorPartKind kind_ = EditorPartKind::Structural;
  std::vector<std::string> textureNames_;
  std::string lastSavedPath_;
};

}  // namespace sw
