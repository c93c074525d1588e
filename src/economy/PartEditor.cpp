/*
 * Builds an authoring bench for plane parts: template copies wait far below the scene, and the one
 * being viewed stands at the origin to be scaled, painted, measured and saved. LoadCopies fills
 * the list of copies, SelectKind filters it by kind, and View brings one copy forward with the
 * current slider scale and texture. Slider and field events then lead through RefreshIfValid to
 * RefreshView, which measures the meshes and updates texts, markers and the save button. SavePart
 * measures again and turns the same fields into one JSON record. The handlers share the viewed
 * handle and the current kind, so both must be set before anything is refreshed or saved.
 */
#include "economy/PartEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

#include "economy/MoneyText.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlaneLinks.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/RecordText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "workshop/UtilsMesh.h"

namespace sw {

SW_REGISTER_COMPONENT(PartEditor)

namespace {

// Parking place for copies that are not on show. They stay active in the scene and are only moved,
// so View has to put them back here itself.
const Vec3 kOutOfSight(0, -1000, 0);

// Template name → kind, from the shipped catalogue entries that name the template.
std::map<std::string, EditorPartKind, std::less<>> ShippedKinds() {
  std::map<std::string, EditorPartKind, std::less<>> kinds;
  // Structural is not scanned: LoadCopies gives that kind to every template missing from this map.
  for (const EditorPartKind kind : {EditorPartKind::Lift, EditorPartKind::Rudder, EditorPartKind::Thrust}) {
    const std::string_view folder = PartEditor::FileFolder(kind);
    for (const std::string& file : Resources::List(folder, "*.json")) {
      const auto text = Resources::LoadText(folder, file);
      if (!text) continue;
      // The try sits inside the file loop, so an entry that is malformed or lacks one of the
      // nested keys costs only itself; the remaining entries still count.
      try {
        const Json j = Json::parse(*text);
        // A later entry overwrites an earlier one. A template named by both a lift and a thrust
        // entry therefore ends as Thrust, because the kinds are scanned in the order Lift, Rudder,
        // Thrust.
        kinds[j.at("PlanePartButtonData").at("PlanePartData").at("TemplateName").get<std::string>()] = kind;
      } catch (const std::exception& e) {
        Log::Warning("part editor: " + file + ": " + e.what());
      }
    }
  }
  return kinds;
}

std::string StripJson(std::string name) {
  // The length test leaves a bare ".json" whole instead of returning an empty name; "Wing.json"
  // becomes "Wing".
  if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
  return name;
}

void SetText(const ObjectRef<Text>& text, const std::string& value) {
  if (Text* t = text.Get()) t->text = value;
}

}  // namespace

void PartEditor::Reflect(FieldVisitor& v) {
  v("liftPartUI", liftPartUI);
  v("rudderPartUI", rudderPartUI);
  v("thrustPartUI", thrustPartUI);
  v("liftCenterIndicator", liftCenterIndicator);
  v("dragCenterIndicator", dragCenterIndicator);
  v("massCenterIndicator", massCenterIndicator);
  v("thrustCenterIndicator", thrustCenterIndicator);
  v("strengthInput", strengthInput);
  v("impactStrengthInput", impactStrengthInput);
  v("costInput", costInput);
  v("areaDensityInput", areaDensityInput);
  v("partNameInput", partNameInput);
  v("resultWeightValueText", resultWeightValueText);
  v("iStrText", iStrText);
  v("scaleX", scaleX);
  v("scaleY", scaleY);
  v("scaleZ", scaleZ);
  v("textureDropdown", textureDropdown);
  v("wingSpanValueText", wingSpanValueText);
  v("glideText", glideText);
  v("breaksAtText", breaksAtText);
  v("efficienyInput", efficienyInput);
  v("liftAtZeroInput", liftAtZeroInput);
  v("maxAoAModifierInput", maxAoAModifierInput);
  v("thrustForceInput", thrustForceInput);
  v("maxFuelInput", maxFuelInput);
  v("fallOffSpeedInput", fallOffSpeedInput);
  v("reloadButton", reloadButton);
  v("resetScale", resetScale);
  v("nextButton", nextButton);
  v("previousButton", previousButton);
  v("savePartButton", savePartButton);
  v("partTypeDropdown", partTypeDropdown);
  v("statusText", statusText);
}

// ---- the figures ----

std::optional<float> PartEditor::CalculateBreakVelocityEstimate(float c0, float strength, float wingSpan,
                                                                float wingArea, float efficiencyFactor,
                                                                Vec3 localScale) {
  // The measured area is divided by the x and y scale before it enters the formula, so an area of
  // 4 at scale 2 × 1 counts as 2.
  const float scaleArea = localScale.x * localScale.y;
  // Written as !(x > 0) rather than x <= 0 so that NaN is refused too, since every comparison with
  // NaN is false.
  if (!(wingArea > 0) || !(scaleArea > 0) || !(strength > 0) || !std::isfinite(wingArea) ||
      !std::isfinite(scaleArea) || !std::isfinite(strength))
    return std::nullopt;
  const float cL = PlaneRootPhysics::CalculateLiftCoefficient(c0, kBreakAngleOfAttack);
  const float cD =
      PlaneRootPhysics::CalculateLiftInducedDragCoefficient(cL, wingSpan, wingArea, efficiencyFactor);
  const float c = std::sqrt(cL * cL + cD * cD);
  // With neither lift nor drag the division below would be by zero, so there is no speed to
  // report.
  if (!(c > 0) || !std::isfinite(c)) return std::nullopt;
  // Example: strength 100, area 4, scale 2 × 1 and c = 1 give √(200 / (0.5 · 4 · 1.225)) = √81.6,
  // about 9.04 m/s.
  const float v = std::sqrt(2 * strength / ((1 / scaleArea) * wingArea * kAirDensity * c));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// Spaces and one leading plus are removed by hand because std::from_chars accepts neither. It also
// ignores the locale, so the decimal separator is a point on every machine.
std::optional<float> PartEditor::ParseFiniteNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Three separate refusals: the error code catches text with no number and overflow such as
  // "1e999", the end pointer catches trailing characters as in "12kg", and isfinite catches "inf"
  // and "nan", which from_chars parses successfully.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string PartEditor::TemplateNameOf(std::string_view objectName) {
  std::string name(objectName);
  // Copies of copies carry the suffix more than once, so the search repeats: "Wing(Clone)(Clone)"
  // becomes "Wing". The 7 is the length of "(Clone)".
  for (std::size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
  return name;
}

std::string PartEditor::DefaultAxisFor(EditorPartKind kind) {
  if (kind == EditorPartKind::Thrust) return std::string(GlobalNames::HorizontalInputAxisName);
  if (kind == EditorPartKind::Rudder) return std::string(GlobalNames::VerticalInputAxisName);
  return "";
}

std::string_view PartEditor::FilePrefix(EditorPartKind kind) {
  // Structural leaves the switch and shares the final return, which also covers a value outside
  // the enum.
  switch (kind) {
    case EditorPartKind::Lift:
      return "L_";
    case EditorPartKind::Rudder:
      return "R_";
    case EditorPartKind::Thrust:
      return "T_";
    case EditorPartKind::Structural:
      break;
  }
  return "S_";
}

std::string_view PartEditor::FileFolder(EditorPartKind kind) {
  switch (kind) {
    case EditorPartKind::Lift:
      return GlobalNames::LiftButtonsRelativePath;
    case EditorPartKind::Rudder:
      return GlobalNames::RudderButtonsRelativePath;
    case EditorPartKind::Thrust:
      return GlobalNames::ThrustButtonsRelativePath;
    case EditorPartKind::Structural:
      break;
  }
  return GlobalNames::StructuralButtonsRelativePath;
}

std::string PartEditor::FormatFigure(std::optional<float> value) {
  // A value that is present but infinite or NaN prints the dash as well, so callers need not check
  // their arithmetic first.
  return value && std::isfinite(*value) ? FormatGeneral(*value) : std::string(kNoFigure);
}

// ---- set-up ----

void PartEditor::Start() {
  // The copies must exist before SelectKind can filter them, and a part must be on view before the
  // texture list applies its first entry. The listeners come last, once the initial state is
  // complete. Without a kind selector the screen starts on structural parts.
  LoadCopies();
  SelectKind(partTypeDropdown ? partTypeDropdown->value : 0);
  PopulateTextureDropdown();
  if (Dropdown* d = partTypeDropdown.Get()) Listen(d->onValueChanged, [this](int kind) { SelectKind(kind); });
  if (Button* b = reloadButton.Get()) Listen(b->onClick, [this] { Reload(); });
  if (Button* b = nextButton.Get()) Listen(b->onClick, [this] { ShowNext(); });
  if (Button* b = previousButton.Get()) Listen(b->onClick, [this] { ShowPrevious(); });
  if (Button* b = resetScale.Get()) Listen(b->onClick, [this] { ResetScale(); });
  if (Button* b = savePartButton.Get()) Listen(b->onClick, [this] { SavePart(); });
  for (const ObjectRef<Slider>* s : {&scaleX, &scaleY, &scaleZ})
    if (Slider* slider = s->Get())
      Listen(slider->onValueChanged, [this](float) {
        // The slider's own value is ignored and all three are read again. The mesh follows the
        // slider even while some field holds no valid number; only the figures wait.
        ScaleViewed(SliderScale());
        RefreshIfValid();
      });
  // The name field is listened to although it is not a number: refreshing is what enables or
  // disables the save button as the name is typed or cleared.
  for (const ObjectRef<InputField>* f :
       {&strengthInput, &impactStrengthInput, &costInput, &areaDensityInput, &partNameInput, &efficienyInput,
        &liftAtZeroInput, &maxAoAModifierInput, &thrustForceInput, &maxFuelInput, &fallOffSpeedInput})
    if (InputField* field = f->Get())
      Listen(field->onValueChanged, [this](const std::string&) { RefreshIfValid(); });
  if (Dropdown* d = textureDropdown.Get())
    Listen(d->onValueChanged, [this](int index) { TextureDropDownChanged(index); });
}

void PartEditor::LoadCopies() {
  const auto kinds = ShippedKinds();
  for (const std::string& file : Resources::List(GlobalNames::ResourcePlanePartsPath, "*.json")) {
    const std::string name = StripJson(file);
    // Caught per template, so one that cannot be loaded is logged and the others still appear.
    try {
      const SceneObject& prototype = Templates::Get(GlobalNames::ResourcePlanePartsPath, name);
      SceneObject* copy = Object().GetScene()->Instantiate(prototype);
      copy->GetTransform().SetPosition(kOutOfSight);
      // A copy on show is no ghost being placed: no placement checks, no red or green tint.
      if (const auto& switchOff = PlaneLinks::Get().switchOffPlacementControls) switchOff(*copy);
      // copies_ and copyKinds_ run in parallel: index i in one belongs to index i in the other.
      // Add to both or to neither.
      copies_.push_back(Handle<SceneObject>(copy));
      // The copy's name may carry "(Clone)", while the catalogue uses the bare template name, so
      // the suffix has to go before the lookup.
      const auto kind = kinds.find(TemplateNameOf(copy->Name()));
      copyKinds_.push_back(kind == kinds.end() ? EditorPartKind::Structural : kind->second);
    } catch (const std::exception& e) {
      Log::Error("part editor: template '" + name + "': " + e.what());
    }
  }
}

void PartEditor::Reload() {
  for (const Handle<SceneObject>& copy : copies_)
    if (SceneObject* o = copy.Get()) {
      o->GetTransform().SetPosition(kOutOfSight);  // gone at the end of the frame
      Object().GetScene()->Destroy(o);
    }
  copies_.clear();
  copyKinds_.clear();
  // Must come before LoadCopies, which would otherwise be handed the cached templates again
  // instead of fresh ones.
  Templates::ClearCache();
  LoadCopies();
  // Keeps the chosen kind but returns to its first part. This call also replaces ofKind_ and
  // viewed_, which until here still refer to the copies being destroyed.
  SelectKind(static_cast<int>(kind_));
}

void PartEditor::DisableAllPartSpecificUI() {
  for (const ObjectRef<SceneObject>* panel : {&liftPartUI, &rudderPartUI, &thrustPartUI})
    if (SceneObject* o = panel->Get()) o->SetActive(false);
}

void PartEditor::SelectKind(int kind) {
  // The selector's index is used directly as the enum value, so its options must keep the enum's
  // order. Out-of-range values go to the nearest end: -1 becomes Structural and 7 becomes Thrust.
  kind_ = static_cast<EditorPartKind>(std::clamp(kind, 0, 3));
  DisableAllPartSpecificUI();
  ofKind_.clear();
  for (std::size_t i = 0; i < copies_.size(); ++i)
    if (copyKinds_[i] == kind_ && copies_[i].Get()) ofKind_.push_back(copies_[i]);
  const ObjectRef<SceneObject>* panel = kind_ == EditorPartKind::Lift     ? &liftPartUI
                                        : kind_ == EditorPartKind::Rudder ? &rudderPartUI
                                        : kind_ == EditorPartKind::Thrust ? &thrustPartUI
                                                                          : nullptr;
  if (panel)
    if (SceneObject* o = panel->Get()) o->SetActive(true);
  // Cleared first because a kind without parts never reaches View; the earlier kind's part would
  // otherwise still be measured and could be saved under the new kind.
  viewed_.Reset();
  if (!ofKind_.empty()) View(0);
  // Refreshes without the validity check, so the save button follows the new kind at once. A field
  // that does not parse counts as 0 here.
  RefreshView();
}

void PartEditor::View(std::size_t index) {
  // Every copy is parked, not just the previous one, so at most one stands at the origin whatever
  // was shown before.
  for (const Handle<SceneObject>& copy : copies_)
    if (SceneObject* o = copy.Get()) o->GetTransform().SetPosition(kOutOfSight);
  if (ofKind_.empty()) return;
  viewedIndex_ = index % ofKind_.size();
  viewed_ = ofKind_[viewedIndex_];
  if (SceneObject* o = viewed_.Get()) {
    o->GetTransform().SetPosition(Vec3(0));
    // Scale and texture belong to the controls, not to the part: the newly shown copy takes on
    // whatever the sliders and the dropdown currently say. The figures are left to the caller to
    // refresh.
    ScaleViewed(SliderScale());
  }
  if (Dropdown* d = textureDropdown.Get(); d && !textureNames_.empty()) TextureDropDownChanged(d->value);
}

void PartEditor::ShowNext() {
  if (!ofKind_.empty()) View((viewedIndex_ + 1) % ofKind_.size());
  RefreshIfValid();
}

void PartEditor::ShowPrevious() {
  // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero: from
  // index 0 of 4 parts, (0 + 4 - 1) % 4 gives 3, the last one.
  if (!ofKind_.empty()) View((viewedIndex_ + ofKind_.size() - 1) % ofKind_.size());
  RefreshIfValid();
}

Vec3 PartEditor::SliderScale() const {
  // An axis without a slider keeps scale 1.
  Vec3 s(1);
  const ObjectRef<Slider>* sliders[] = {&scaleX, &scaleY, &scaleZ};
  for (int i = 0; i < 3; ++i)
    if (const Slider* slider = sliders[i]->Get()) s[i] = slider->value;
  return s;
}

void PartEditor::ScaleViewed(Vec3 scale) {
  SceneObject* copy = viewed_.Get();
  if (!copy) return;
  MeshRenderer* renderer = copy->GetComponentInChildren<MeshRenderer>(true);
  SceneObject* parent = renderer ? renderer->Object().Parent() : nullptr;
  // Only a parent with the agreed name is scaled, never the copy's root, so objects outside that
  // parent keep their size and place. A template built without it is left as it is.
  if (parent && parent->Name() == GlobalNames::MeshScalerName) parent->GetTransform().SetLocalScale(scale);
}

void PartEditor::ResetScale() {
  for (const ObjectRef<Slider>* s : {&scaleX, &scaleY, &scaleZ})
    if (Slider* slider = s->Get()) slider->SetValue(1);
  // Applied directly as well, so the part returns to full size even when a slider is absent.
  ScaleViewed(Vec3(1));
  RefreshIfValid();
}

void PartEditor::PopulateTextureDropdown() {
  textureNames_.clear();
  for (const std::string& file : Resources::List(GlobalNames::ResourcesTexturesRelativePath, "*.png")) {
    // The "*.png" pattern guarantees the four characters cut off here.
    std::string name = file.substr(0, file.size() - 4);
    if (name.starts_with("Icon")) continue;  // plane-shop icons, not paints
    textureNames_.push_back(std::move(name));
  }
  Dropdown* d = textureDropdown.Get();
  if (!d) return;
  d->ClearOptions();
  std::vector<DropdownOption> options;
  // The options are built from textureNames_ in its own order, because TextureDropDownChanged uses
  // the dropdown's index to look up that list. Skipped icons are in neither, so the two stay
  // aligned.
  for (const std::string& name : textureNames_) options.push_back({name, name});
  d->AddOptions(options);
  // Set silently, since the first texture is applied explicitly two lines further on.
  d->SetValueWithoutNotify(0);
  d->RefreshShownValue();
  TextureDropDownChanged(0);
}

void PartEditor::TextureDropDownChanged(int newValue) {
  SceneObject* copy = viewed_.Get();
  // The range check also covers an empty texture list, for which even index 0 is out of range.
  if (!copy || newValue < 0 || static_cast<std::size_t>(newValue) >= textureNames_.size()) return;
  MeshRenderer* renderer = copy->GetComponentInChildren<MeshRenderer>(true);
  if (!renderer) return;
  try {
    // Only the first renderer found is painted, the same one SavePart reads the texture from. If
    // the lookup throws, the assignment never happens and the part keeps its present paint.
    renderer->GetMaterial().mainTexture =
        TextureLibrary::Get(textureNames_[static_cast<std::size_t>(newValue)]);
  } catch (const std::exception& e) {
    Log::Error(std::string("part editor: ") + e.what());
  }
}

// ---- the view ----

float PartEditor::Field(const ObjectRef<InputField>& field) const {
  const InputField* f = field.Get();
  // A missing field and an unreadable one both give 0, so callers that must tell bad input from a
  // real zero check AreAllInputsValid first.
  return f ? ParseFiniteNumber(f->text).value_or(0) : 0;
}

bool PartEditor::AreAllInputsValid() const {
  // All ten are checked whatever the kind, including those on hidden panels: an empty fuel field
  // blocks a structural part too. A field not wired into the scene is passed over.
  for (const ObjectRef<InputField>* f :
       {&areaDensityInput, &costInput, &strengthInput, &impactStrengthInput, &efficienyInput,
        &liftAtZeroInput, &maxAoAModifierInput, &maxFuelInput, &thrustForceInput, &fallOffSpeedInput})
    if (const InputField* field = f->Get(); field && !ParseFiniteNumber(field->text)) return false;
  return true;
}

void PartEditor::RefreshIfValid() {
  if (AreAllInputsValid()) RefreshView();
}

MeshData PartEditor::Measure() const {
  SceneObject* copy = viewed_.Get();
  if (!copy) return {};
  std::vector<PlacedMesh> meshes;
  // World matrices bring the slider scale into the measurement, and the copy's position is passed
  // along as the reference point. The mesh pointers are borrowed from the renderers for this call
  // only.
  for (const MeshRenderer* r : copy->GetComponentsInChildren<MeshRenderer>(true))
    if (r->mesh) meshes.push_back({r->mesh.Get().get(), r->GetTransform().LocalToWorldMatrix()});
  try {
    return UtilsMesh::CalculateMeshData(meshes, copy->GetTransform().Position());
  } catch (const std::exception& e) {
    Log::Error(std::string("part editor: ") + e.what());
    return {};
  }
}

void PartEditor::RefreshView() {
  RefreshStructuralView();
  if (kind_ == EditorPartKind::Lift) RefreshLiftView();
  const InputField* name = partNameInput.Get();
  // Tests only that there is a name and a part. A name such as "Wing 1" enables the button, and
  // SavePart then refuses it because of the space.
  if (Button* b = savePartButton.Get()) b->interactable = name && !name->text.empty() && viewed_.Get();
}

void PartEditor::RefreshStructuralView() {
  SceneObject* copy = viewed_.Get();
  if (!copy) return;
  const MeshData m = Measure();
  const Vec3 at = copy->GetTransform().Position();
  const float density = Field(areaDensityInput);
  // Weight is surface area times density per area: 2 per unit over an area of 3 weighs 6.
  const float weight = density * m.SurfaceArea;
  SetText(resultWeightValueText, FormatGeneral(weight));
  // The speed at which an impact's load reaches the impact strength in one physics step.
  const float impact = weight > 0 ? Field(impactStrengthInput) * Time::FixedDeltaTime() / weight : NAN;
  char buffer[64];
  // Example: impact strength 300, a step of 0.02 s and weight 6 give 300 · 0.02 / 6 = 1.00 m/s. A
  // weight of zero or less was turned into NAN above and shows the dash.
  if (std::isfinite(impact)) {
    std::snprintf(buffer, sizeof buffer, "IDmg @:%.2f m/s", static_cast<double>(impact));
    SetText(iStrText, buffer);
  } else {
    SetText(iStrText, std::string("IDmg @:") + kNoFigure + " m/s");
  }
  if (SceneObject* o = massCenterIndicator.Get()) o->GetTransform().SetPosition(at + Vec3(m.MassCenter, 0));
  // The marker's x comes from DragYPosition and its y from DragXPosition.
  if (SceneObject* o = dragCenterIndicator.Get())
    o->GetTransform().SetPosition(at + Vec3(m.DragYPosition.x, m.DragXPosition.y, 0));
  if (SceneObject* o = thrustCenterIndicator.Get()) {
    // The thrust point is the template's third child, at index 2, hence the count test before
    // GetChild(2). Reordering a thruster template's children would move this marker and the saved
    // thrust centre.
    const bool shown = kind_ == EditorPartKind::Thrust && copy->GetTransform().ChildCount() > 2;
    o->SetActive(shown);
    if (shown) o->GetTransform().SetPosition(copy->GetTransform().GetChild(2)->Position());
  }
  // Only the visibility is settled here; RefreshLiftView places the marker, and runs for lift
  // parts alone.
  if (SceneObject* o = liftCenterIndicator.Get()) o->SetActive(kind_ == EditorPartKind::Lift);
}

void PartEditor::RefreshLiftView() {
  SceneObject* copy = viewed_.Get();
  if (!copy) return;
  const MeshData m = Measure();
  const float e = Field(efficienyInput), c0 = Field(liftAtZeroInput), strength = Field(strengthInput);
  const float span = m.WingSpan, area = m.AreaCrossSectionY;
  // This text is more than display: SavePart reads the span back from it.
  SetText(wingSpanValueText, FormatGeneral(span));
  // Efficiency times span squared over area: 0.8 · 10² / 20 gives 4. Without a positive area the
  // ratio does not exist and the dash is shown.
  SetText(glideText,
          "Glide: " + FormatFigure(area > 0 ? std::optional<float>(e * span * span / area) : std::nullopt));
  SetText(breaksAtText,
          "Breaks @: " +
              FormatFigure(CalculateBreakVelocityEstimate(c0, strength, span, area, e, SliderScale())) +
              " m/s");
  if (SceneObject* o = liftCenterIndicator.Get())
    o->GetTransform().SetPosition(copy->GetTransform().Position() + Vec3(m.LiftCenter, 0, 0));
}

// ---- saving ----

bool PartEditor::SavePart() {
  // Every refusal goes through here, so the author sees the same reason that is logged and the
  // caller gets false.
  const auto fail = [this](const std::string& why) {
    SetText(statusText, why);
    Log::Error("part editor: " + why);
    return false;
  };
  SceneObject* copy = viewed_.Get();
  if (!copy) return fail("There is no part to save.");
  // Needed before any field is read, because Field would quietly write 0 for text that is not a
  // number.
  if (!AreAllInputsValid()) return fail("Every figure must be a number.");
  const std::string name = partNameInput ? partNameInput->text : "";
  // The name becomes part of a file path below; allowing only letters and digits keeps out
  // separators and dots.
  if (!IsValidPlaneName(name)) return fail("Name the part with letters and digits only.");

  // Measured anew rather than taken from the view, which may lag behind the sliders while a field
  // was invalid.
  const MeshData m = Measure();
  const PartMeasurement measured = UtilsMesh::ToPartMeasurement(m);
  PlanePartData part;
  part.AreaCrossSectionX = measured.AreaCrossSectionX;
  part.AreaCrossSectionY = measured.AreaCrossSectionY;
  part.SurfaceArea = measured.SurfaceArea;
  // The y offset is stored first and the x offset second, the reverse of the marker's order in
  // RefreshStructuralView.
  part.DragCenter = Vec2(m.DragXPosition.y, m.DragYPosition.x);
  part.Cost = Field(costInput);
  part.Strength = Field(strengthInput);
  part.ImpactStrength = Field(impactStrengthInput);
  part.WeightPerArea = Field(areaDensityInput);
  part.Durability = 100;
  part.TemplateName = TemplateNameOf(copy->Name());
  // The texture is taken from what the part actually wears, not from the dropdown. Without a
  // texture the presentation data keeps its defaults.
  if (const MeshRenderer* r = copy->GetComponentInChildren<MeshRenderer>(true);
      r && r->sharedMaterial && r->sharedMaterial->mainTexture) {
    part.PartPresentationData.TextureName = r->sharedMaterial->mainTexture->Name();
    part.PartPresentationData.TextureWidth = r->sharedMaterial->mainTexture->Width();
    part.PartPresentationData.TextureHeight = r->sharedMaterial->mainTexture->Height();
    part.PartPresentationData.TextureBpp = 32;
  }
  part.UIAxisName = DefaultAxisFor(kind_);
  part.InvertAxis = false;
  part.LocalScale = SliderScale();

  PlanePartButtonData button;
  button.PlanePartData = part;
  button.NameText = name;
  button.Unlocked = true;

  std::string text;
  // The common button data is wrapped in the record of the part's kind. That record must match the
  // folder and prefix chosen below from the same kind_.
  switch (kind_) {
    case EditorPartKind::Structural:
      text = WriteRecord(StructuralPartButtonData{button});
      break;
    case EditorPartKind::Lift: {
      LiftPartData lift;
      // Takes the span as displayed, so at most 7 significant digits; if the text is missing or
      // unreadable, the measured span is used.
      lift.WingSpan =
          ParseFiniteNumber(wingSpanValueText ? wingSpanValueText->text : "").value_or(m.WingSpan);
      lift.EfficiencyFactor = Field(efficienyInput);
      lift.LiftCoefficientAtZeroAoA = Field(liftAtZeroInput);
      lift.LiftCenter = Vec2(m.LiftCenter, 0);
      text = WriteRecord(LiftPartButtonData{button, lift});
      break;
    }
    case EditorPartKind::Rudder: {
      RudderPartData rudder;
      rudder.MaxAngleOfAttackModification = Field(maxAoAModifierInput);
      text = WriteRecord(RudderPartButtonData{button, rudder});
      break;
    }
    case EditorPartKind::Thrust: {
      ThrustPartData thrust;
      thrust.ThrustForce = Field(thrustForceInput);
      thrust.MaxFuel = Field(maxFuelInput);
      thrust.FalloffVelocity = Field(fallOffSpeedInput);
      if (copy->GetTransform().ChildCount() > 2) {
        // Saved in the parent's space, unlike the marker, which uses the world position. A
        // template with fewer than three children leaves the thrust centre at its default.
        const Vec3 p = copy->GetTransform().GetChild(2)->LocalPosition();
        thrust.ThrustCenter = Vec2(p.x, p.y);
      }
      text = WriteRecord(ThrustPartButtonData{button, thrust});
      break;
    }
  }
  // The prefix keeps the kind visible in the name: a thruster called "Ion7" becomes "T_Ion7.json".
  const std::string fileName = std::string(FilePrefix(kind_)) + name + ".json";
  try {
    const std::string folder = PersistentDirectory::File(FileFolder(kind_));
    // The folder has to exist before the write, and it may not yet when this is the first part
    // saved for the kind. A failure here or in the write ends in the status text instead of
    // leaving the handler as an exception.
    fs::CreateDirectories(folder);
    lastSavedPath_ = fs::Join(folder, fileName);
    fs::WriteTextAtomic(lastSavedPath_, text);
  } catch (const std::exception& e) {
    return fail("Could not save " + fileName + ": " + e.what());
  }
  SetText(statusText, "Saved " + fileName);
  return true;
}

}  // namespace sw
