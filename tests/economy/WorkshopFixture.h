/*
 * Gives every test its own folder and player data, helpers that write records as files, and a way
 * to step the engine and touch the screen by hand. A test writes its files, calls OpenWorkshop to
 * build the scene and run one frame, then acts through taps or events and steps with Frame before
 * it reads the result. The static helpers work on process-wide singletons, so SetUp and TearDown
 * both reset these to keep tests apart. Nothing moves between calls to Frame: input time and
 * engine steps advance only there, apart from the pause added after a tap.
 */
#pragma once
// A headless "Workshop" scene with the money desk's and the shops' panels from their templates
// (resources/Templates/UI), the confirmation dialog, a camera, a part placer and the shipped part
// templates, over a fresh persistent folder that holds only what each test writes: the money in
// PlayerData.json, crystals in the preference store, catalogue files and premade planes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/PlaneTreeCostTracker.h"
#include "flight/ActivePlaneManager.h"
#include "flight/FlightLinks.h"
#include "flight/LastPlaneTracker.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/CatalogueRecords.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/GuiHider.h"
#include "support/PlaneBuilders.h"
#include "support/ResetAll.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PartPlacer.h"

namespace sw::test {

// A derived fixture that overrides SetUp must call this one first, because the reset in it would
// discard whatever was set or written earlier.
class WorkshopFixture : public ::testing::Test {
 protected:
  // The reset comes before the writes, since the money and the crystals go into the stores it
  // prepares. Each test starts with 500 money and 10 crystals.
  void SetUp() override {
    test::ResetAll(folder.Path());
    LaunchNotices::Take();  // none left over from another test's launch
    Log::SetEchoToStderr(false);
    SetMoney(500);
    SetCrystals(10);
    // These folders exist but are empty until a test fills them. The folder of saved planes is not
    // in the list: Write creates it when the first plane is saved through WriteSavedPlane.
    for (const std::string_view dir :
         {GlobalNames::StructuralButtonsRelativePath, GlobalNames::LiftButtonsRelativePath,
          GlobalNames::ThrustButtonsRelativePath, GlobalNames::RudderButtonsRelativePath,
          GlobalNames::PremadePlaneButtonsRelativePath, GlobalNames::SavedPremadePlanesRelativePath,
          GlobalNames::SavedTexturesFolder})
      fs::CreateDirectories(PersistentDirectory::File(dir));
  }
  // Runs before the temporary folder member is destroyed, so the preference store can still be
  // moved to another file inside it. The scene is dropped first, while the stores it may use are
  // still in place.
  void TearDown() override {
    Engine::Get().Reset();
    Input::Get().Reset();
    LastPlaneTracker::LastPlane().reset();
    PreferenceStore::Reopen(folder.File("closed.sqlite"));
    PersistentDirectory::Set("");
    Log::SetEchoToStderr(true);
    test::ResetAll();
  }

  // ---- the player's data ----
  static void SetMoney(float money) {
    // Starts from a default record and replaces the whole file, so calling this later in a test
    // also puts every other field of the player's data back to its default.
    PlayerData data;
    data.Money = money;
    fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
  }
  static float Money() { return PlayerDataPersistence::Instance().GetPlayerMoney(); }
  static void SetCrystals(int crystals) {
    PreferenceStore::Instance().SetInt(GlobalNames::CrystalCurrency, crystals);
    PreferenceStore::Instance().Save();
  }
  static int Crystals() { return PlayerDataPersistence::Instance().GetCrystalsCurrency(); }

  // ---- catalogue files ----
  static PlanePartButtonData Entry(std::string templateName, std::string name, float cost,
                                   bool unlocked = true, std::string productID = "", int productCost = 0) {
    // Only the arguments vary. The strengths, area and weight are fixed, so tests that compare
    // entries differ just in what they name.
    PlanePartButtonData b;
    b.PlanePartData.TemplateName = std::move(templateName);
    b.PlanePartData.Cost = cost;
    // Every entry gets the same part ID. Code that puts several entries into one plane must give
    // each its own, as TwoPartPlane does with Id(1) and Id(2).
    b.PlanePartData.PartID = Id(0);
    b.PlanePartData.Durability = 100;
    b.PlanePartData.Strength = 200;
    b.PlanePartData.ImpactStrength = 20;
    b.PlanePartData.SurfaceArea = 1;
    b.PlanePartData.WeightPerArea = 0.5f;
    b.NameText = std::move(name);
    b.DisplayCameraDistance = 2;
    b.Unlocked = unlocked;
    b.ProductID = std::move(productID);
    b.ProductCost = productCost;
    return b;
  }
  static void WriteStructural(std::string_view file, const PlanePartButtonData& b) {
    Write(GlobalNames::StructuralButtonsRelativePath, file, WriteRecord(StructuralPartButtonData{b}));
  }
  static void WriteLift(std::string_view file, const PlanePartButtonData& b) {
    // The lift record repeats the part ID of the entry it belongs to, so the two halves of the
    // file refer to the same part.
    LiftPartData lift;
    lift.PartID = b.PlanePartData.PartID;
    lift.WingSpan = 1;
    lift.EfficiencyFactor = 0.8f;
    Write(GlobalNames::LiftButtonsRelativePath, file, WriteRecord(LiftPartButtonData{b, lift}));
  }
  static void WritePremadeButton(std::string_view file, PremadePlaneButtonData b) {
    Write(GlobalNames::PremadePlaneButtonsRelativePath, file, WriteRecord(b));
  }
  static PremadePlaneButtonData PremadeEntry(std::string planeName, bool unlocked = true,
                                             std::string productID = "", int productCost = 0) {
    PremadePlaneButtonData b;
    // The order matters: planeName is read here before the next line moves it away, and the text
    // after that reads b.PlaneName instead.
    b.ButtonText = planeName + " plane";
    b.PlaneName = std::move(planeName);
    b.PlaneInfo = "About " + b.PlaneName;
    b.Unlocked = unlocked;
    b.ProductID = std::move(productID);
    b.ProductCost = productCost;
    b.DisplayCameraDistance = 3;
    return b;
  }
  // A two-part plane: a PaperBody (cost `bodyCost`) with a PaperWing (cost `wingCost`).
  static PlaneTreeJsonFormat TwoPartPlane(std::string name, float bodyCost = 10, float wingCost = 12) {
    // The whole plane costs 22 with the default arguments, 10 for the body and 12 for the wing.
    PlaneTreeJsonFormat plane;
    PlanePartData body = Entry("PaperBody", "", bodyCost).PlanePartData;
    body.PartID = Id(1);
    PlanePartData wing = Entry("PaperWing", "", wingCost).PlanePartData;
    wing.PartID = Id(2);
    // This link makes the body the root and the wing its child. The structural and lift records
    // below are tied to their parts by part ID alone, so a changed ID must be changed in both
    // places.
    wing.ParentID = body.PartID;
    wing.LocalPosition = {0.1f, 0.05f};
    plane.PlaneParts = {body, wing};
    plane.StructuralParts = {StructuralPartData{body.PartID}};
    LiftPartData lift;
    lift.PartID = wing.PartID;
    lift.WingSpan = 1;
    lift.EfficiencyFactor = 0.8f;
    plane.LiftParts = {lift};
    plane.PlanePresentationData.PlaneName = std::move(name);
    return plane;
  }
  // The file is named after the plane, so writing a second plane of the same name replaces the
  // first.
  static void WritePremadePlane(const PlaneTreeJsonFormat& plane) {
    Write(GlobalNames::SavedPremadePlanesRelativePath, plane.PlanePresentationData.PlaneName + ".json",
          WriteRecord(plane));
  }
  static void WriteSavedPlane(const PlaneTreeJsonFormat& plane) {
    Write(GlobalNames::SavedPlanesFolder, plane.PlanePresentationData.PlaneName + ".json",
          WriteRecord(plane));
  }
  static std::string SavedPlaneFile(std::string_view name) {
    return fs::Join(UtilsPersistence::SavedPlanesPath(), std::string(name) + ".json");
  }
  // Takes a folder relative to the persistent directory and creates it if needed, so callers may
  // write to a folder that SetUp did not prepare.
  static void Write(std::string_view dir, std::string_view file, const std::string& text) {
    fs::CreateDirectories(PersistentDirectory::File(dir));
    fs::WriteTextAtomic(fs::Join(PersistentDirectory::File(dir), std::string(file)), text);
  }

  // ---- the scene ----
  // A "Workshop" scene with a camera at (0, 0, -6), the dialog, a part placer and the named panels.
  void OpenWorkshop(const std::vector<std::string>& panels) {
    // Replaces the active scene, so pointers into an earlier one must not be used after this call.
    Scene& scene = Engine::Get().ResetScene("Workshop");
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform().SetPosition(Vec3(0, 0, -6));
    camera->AddComponent<Camera>();
    scene.CreateObject("PartPlacer")->AddComponent<PartPlacer>();
    Add("ConfirmationDialog");
    for (const std::string& panel : panels) Add(panel);
    // One frame passes before the test continues, so it sees the panels after their first update
    // rather than as just cloned.
    Frame();
  }
  // Adopts a clone, so what a test changes on a panel does not reach the shared template. The new
  // object is returned for tests that need it directly.
  SceneObject* Add(const std::string& templateName) {
    return GetScene().Adopt(Scene::CloneLoose(Templates::Get("Templates/UI/" + templateName), false));
  }
  Scene& GetScene() { return Engine::Get().ActiveScene(); }
  // Throws instead of returning null, so a mistyped or renamed path ends the test with the path in
  // the message.
  SceneObject& Find(std::string_view path) {
    SceneObject* o = GetScene().Find(path, true);
    if (!o) throw std::runtime_error("no object at '" + std::string(path) + "'");
    return *o;
  }
  template <class T>
  T& Get(std::string_view path) {
    // Like Find, this throws when nothing matches, so the returned reference can be used without a
    // check.
    T* c = Find(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component at '" + std::string(path) + "'");
    return *c;
  }
  std::string TextAt(std::string_view path) { return Get<Text>(path).text; }

  // ---- frames and touches ----
  void Frame() {
    // Adds 0.02 seconds, the same step the engine is given below, which keeps the two clocks in
    // pace. Input is advanced before the engine so that the scene's update sees the touches queued
    // since the last frame.
    now_ += 1.0 / 50;
    Input::Get().NewFrame(now_);
    Engine::Get().Frame(0.02f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Press and release fall in different frames, so the interface sees both. A third frame lets the
  // reaction settle. With the added pause, one tap moves the input clock by 3 x 0.02 + 1 = 1.06
  // seconds, while the engine advances only 0.06.
  void TapAt(Vec2 p) {
    Input::Get().FingerDown(0, p);
    Frame();
    Input::Get().FingerUp(0, p);
    Frame();
    Frame();
    now_ += 1;  // the next tap is not a double tap
  }
  // Taps the widget at an object path, as a player would (it must be on screen and active).
  void Tap(std::string_view path) {
    // The assertion leaves only this method, not the test that called it. After a failed tap the
    // test runs on and may report further failures that follow from the first.
    const std::optional<Vec2> centre = UiSystem::ScreenCentreOf(path);
    ASSERT_TRUE(centre) << "no active widget at " << path;
    TapAt(*centre);
  }
  // Answers the open dialog.
  void AnswerYes() { Tap("ConfirmationDialog/Window/Buttons/Yes"); }
  void AnswerNo() { Tap("ConfirmationDialog/Window/Buttons/No"); }
  bool DialogOpen() {
    // A scene without a dialog counts as one whose dialog is closed.
    ConfirmationDialog* d = ConfirmationDialog::Instance();
    return d && d->IsOpen();
  }
  std::string DialogText() { return TextAt("ConfirmationDialog/Window/Question"); }

  // The active plane's root.
  static SceneObject* ActiveRoot() { return ActivePlaneManager::Instance().GetActivePlane().root; }
  static PlaneTreeCostTracker& Bill() { return PlaneTreeCostTracker::Instance(); }

  // Each test runs on a new fixture object and so has a folder of its own.
  TempFolder folder;

 private:
  double now_ = 100;
};

}  // namespace sw::test
