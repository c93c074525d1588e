// Level rewards: the unlock of each kind in the catalogue files, rewarded planes, the launch-time
// re-application, refused names, and the level scene's reaction to the level's end.
#include "progress/PartUnlock.h"

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "flight/ActivePlaneManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "shared/EventAggregator.h"

namespace sw {
namespace {

using test::Level;
using test::World;

// Checks how a level's reward reaches the player, from the files on disk to the item shown in the
// scene. Catalogue parts are unlocked by setting a flag in their button file, while a rewarded
// plane is unlocked by copying its file among the saved planes. The first tests call the static
// functions directly; later ones start a scene named after a level, send the shared level-ended
// event and step frames until the display is due. The component looks up its reward on the first
// frame, so progress and reward files have to be written before the level is started.
class PartUnlockTest : public test::ProgressTest {};

// RewardedPlane is left out because it has no flag to set: it is copied instead, and the tests
// handle it separately.
constexpr UnlockType kCatalogueTypes[] = {UnlockType::Lift, UnlockType::Thrust, UnlockType::Structural,
                                          UnlockType::Rudder, UnlockType::PremadePlane};

TEST_F(PartUnlockTest, EachCatalogueTypeGetsItsUnlockedFlagAndKeepsTheRest) {
  const std::vector<std::pair<UnlockType, std::string>> folders = {
      {UnlockType::Lift, "PartButtons/LiftPartButtons"},
      {UnlockType::Thrust, "PartButtons/ThrustPartButtons"},
      {UnlockType::Structural, "PartButtons/StructuralPartButtons"},
      {UnlockType::Rudder, "PartButtons/RudderPartButtons"},
      {UnlockType::PremadePlane, "PartButtons/PremadePlaneButtons"},
  };
  for (const auto& [type, folderName] : folders) {
    SCOPED_TRACE(std::string(UnlockTypeName(type)));
    // The name already carries its extension and must not get a second one: the result is
    // Item.json, not Item.json.json.
    EXPECT_EQ(PartUnlock::GetJsonFilePath(type, "Item.json"), folder.File(folderName + "/Item.json"));
    WriteRewardFile(type, "Item");
    const std::string path = PartUnlock::GetJsonFilePath(type, "Item");
    Json before = ParseJson(fs::ReadText(path));

    PartUnlock::UnlockPart(type, "Item.json");  // the extension is ignored
    EXPECT_TRUE(IsUnlockedOnDisk(type, "Item"));
    Json after = ParseJson(fs::ReadText(path));
    // The flag is set in the copy read before the unlock, so comparing the whole documents covers
    // every other field too. A premade plane keeps the flag at the top level, the other kinds
    // inside PlanePartButtonData.
    Json& flag =
        type == UnlockType::PremadePlane ? before["Unlocked"] : before["PlanePartButtonData"]["Unlocked"];
    flag = true;
    EXPECT_EQ(after, before) << "only the flag changes";
    // The pattern picks names that begin with a dot. Item.json stays in the folder and must not
    // match, so an empty list is the right result.
    EXPECT_EQ(fs::List(path.substr(0, path.rfind('/')), ".*"), std::vector<std::string>{})
        << "no temporary file is left";
  }
}

// Swallow has no saved copy yet and is copied byte for byte. Hawk already has one, so its unlock
// must return without an error and without writing.
TEST_F(PartUnlockTest, ARewardedPlaneIsCopiedButNeverOverwritesTheSavedPlane) {
  WriteRewardFile(UnlockType::RewardedPlane, "Swallow");
  WriteRewardFile(UnlockType::RewardedPlane, "Hawk");
  EXPECT_EQ(PartUnlock::GetJsonFilePath(UnlockType::RewardedPlane, "Swallow"), SavedPlanePath("Swallow"));

  PartUnlock::UnlockPart(UnlockType::RewardedPlane, "Swallow");
  EXPECT_EQ(fs::ReadText(SavedPlanePath("Swallow")),
            fs::ReadText(folder.File("SavedPlanes/RewardedPlanes/Swallow.json")));

  // The player rebuilt and paid for the plane: replaying the level keeps it.
  WritePlane(GlobalNames::SavedPlanesPath(folder.Path()), "Hawk", "PlayersOwnBody");
  const std::string players = fs::ReadText(SavedPlanePath("Hawk"));
  PartUnlock::UnlockPart(UnlockType::RewardedPlane, "Hawk.json");
  EXPECT_EQ(fs::ReadText(SavedPlanePath("Hawk")), players);
}

// Each failure must leave the disk as it was. An absent file gives IoError and a file with wrong
// content gives RecordError, so callers can tell the two apart.
TEST_F(PartUnlockTest, AMissingOrDamagedRewardFileChangesNothing) {
  for (const UnlockType type : kCatalogueTypes) {
    SCOPED_TRACE(std::string(UnlockTypeName(type)));
    EXPECT_THROW(PartUnlock::UnlockPart(type, "Ghost"), IoError);
    EXPECT_FALSE(fs::Exists(PartUnlock::GetJsonFilePath(type, "Ghost")));
  }
  EXPECT_THROW(PartUnlock::UnlockPart(UnlockType::RewardedPlane, "Ghost"), IoError);
  EXPECT_FALSE(fs::Exists(SavedPlanePath("Ghost")));

  fs::CreateDirectories(folder.File("SavedPlanes/RewardedPlanes"));
  // This is valid JSON but not an acceptable plane, so the content has to be checked before the
  // copy is made, or a broken plane would land among the saved ones.
  fs::WriteTextAtomic(folder.File("SavedPlanes/RewardedPlanes/Broken.json"), R"({"PlaneParts":[]})");
  EXPECT_THROW(PartUnlock::UnlockPart(UnlockType::RewardedPlane, "Broken"), RecordError);
  EXPECT_FALSE(fs::Exists(SavedPlanePath("Broken")));

  WriteRewardFile(UnlockType::Lift, "Bent");
  const std::string path = PartUnlock::GetJsonFilePath(UnlockType::Lift, "Bent");
  // The flag is a string where a boolean belongs. The unlock must refuse it and not replace it
  // with true, which the unchanged text below proves.
  fs::WriteTextAtomic(path, R"({"PlanePartButtonData":{"Unlocked":"yes"}})");
  EXPECT_THROW(PartUnlock::UnlockPart(UnlockType::Lift, "Bent"), RecordError);
  EXPECT_EQ(fs::ReadText(path), R"({"PlanePartButtonData":{"Unlocked":"yes"}})");
}

TEST_F(PartUnlockTest, HostileRewardNamesAreRefusedBeforeAnyPathIsBuilt) {
  WritePlayerData({});
  const std::string before = fs::ReadText(PlayerDataPersistence::PlayerDataPath());
  WriteRewardFile(UnlockType::RewardedPlane, "Swallow");
  // The list covers the empty name, the two dot names, both kinds of slash, an absolute path, a
  // drive prefix and control characters. All are refused whatever system the test runs on.
  const std::vector<std::string> names = {"",      "..",          ".",      "../PlayerData", "a/b",
                                          "..\\x", "/etc/passwd", "C:evil", "line\nbreak",   "tab\tname"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (const UnlockType type : kCatalogueTypes) EXPECT_THROW(PartUnlock::UnlockPart(type, name), IoError);
    EXPECT_THROW(PartUnlock::UnlockPart(UnlockType::RewardedPlane, name), IoError);
    EXPECT_THROW(PartUnlock::GetJsonFilePath(UnlockType::Lift, name), IoError);
    EXPECT_THROW(PartUnlock::GetRewardText(UnlockType::Lift, name), IoError);
  }
  // If this name were joined to the folder it would lead back to the Swallow file written above,
  // so the error can only come from the name itself, not from a file that is absent.
  EXPECT_THROW(PartUnlock::UnlockPart(UnlockType::RewardedPlane, "../RewardedPlanes/Swallow"), IoError);
  EXPECT_EQ(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), before);
  EXPECT_FALSE(fs::Exists(folder.File("SavedPlanes/Swallow.json")));
}

TEST_F(PartUnlockTest, LaunchReappliesCompletedRewardsAndSkipsOnlyTheBrokenOnes) {
  WriteRewardFile(UnlockType::Thrust, "T_Jet");
  WriteRewardFile(UnlockType::Rudder, "R_Fin");
  WriteRewardFile(UnlockType::PremadePlane, "Biplane");
  WriteRewardFile(UnlockType::RewardedPlane, "Swallow");
  WriteProgress({World("Meadows", {
                                      Level("M1", true, {"L_Missing", "Lift"}),  // file gone: skipped
                                      Level("M2", true, {"T_Jet.json", "Thrust"}),
                                      Level("M3", false, {"R_Fin", "Rudder"}),          // not completed
                                      Level("M4", true, {"Swallow", "RewardedPlane"}),  // not copied again
                                      Level("M5", true, {"Wing", "Feather"}),  // unknown type: skipped
                                      Level("M7", true, {"", ""}),             // rewards nothing
                                      Level("M8", true, {"Biplane", "PremadePlane"}),
                                  })});

  Log::StartCapture();
  const int skipped = PlayerDataPersistence::Instance().UnlockRewardsForCompletedLevels();
  const std::string log = Log::StopCapture();

  // Only M1 and M5 count as skipped. M3 is not completed, M4 is a plane that launch does not copy
  // and M7 has no reward, and none of these is a failure.
  EXPECT_EQ(skipped, 2);
  EXPECT_TRUE(IsUnlockedOnDisk(UnlockType::Thrust, "T_Jet"));
  EXPECT_TRUE(IsUnlockedOnDisk(UnlockType::PremadePlane, "Biplane")) << "applied after the failures";
  EXPECT_FALSE(IsUnlockedOnDisk(UnlockType::Rudder, "R_Fin"));
  // The reward file for Swallow exists, so its absence here shows that launch leaves rewarded
  // planes alone, not that a copy failed.
  EXPECT_FALSE(fs::Exists(SavedPlanePath("Swallow")));
  EXPECT_NE(log.find("'M1'"), std::string::npos) << log;
  EXPECT_NE(log.find("L_Missing"), std::string::npos) << log;
  EXPECT_NE(log.find("'M5'"), std::string::npos) << log;
  EXPECT_EQ(log.find("'M2'"), std::string::npos) << log;

  // PlayerData.json refuses such a name when it is read; a list of levels from elsewhere is
  // checked here.
  const std::vector<LevelData> hostile = {Level("H1", true, {"../x", "Lift"}),
                                          Level("H2", true, {"R_Fin", "Rudder"})};
  // H1 fails and is counted, and H2 is still applied after it. R_Fin was locked until now because
  // M3 was not completed, so this call alone must have unlocked it.
  EXPECT_EQ(PlayerDataPersistence::UnlockRewardsForCompletedLevels(hostile), 1);
  EXPECT_TRUE(IsUnlockedOnDisk(UnlockType::Rudder, "R_Fin"));
}

TEST_F(PartUnlockTest, RewardTextAndDisplayDataOfEachType) {
  for (const UnlockType type : kCatalogueTypes) WriteRewardFile(type, "Item");
  WriteRewardFile(UnlockType::RewardedPlane, "Swallow");
  struct Case {
    UnlockType type;
    std::string name;
    std::string text;
    std::string templateName;
    std::string bundle;
    float distance;
  };
  // Parts and planes take their text from different places: a part shows its display text and
  // names a bundle, a plane shows its own name and has an empty bundle. The first case keeps the
  // extension to show that these lookups drop it as well.
  const std::vector<Case> cases = {
      {UnlockType::Lift, "Item.json", "Unlocked Part: Shown Item", "TemplateItem", "parts", 2.5f},
      {UnlockType::Rudder, "Item", "Unlocked Part: Shown Item", "TemplateItem", "parts", 2.5f},
      {UnlockType::PremadePlane, "Item", "Plane Shop: PremadeItem", "PremadeItem", "", 3.5f},
      {UnlockType::RewardedPlane, "Swallow", "New Plane: Swallow", "Swallow", "", 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UnlockTypeName(c.type)));
    EXPECT_EQ(PartUnlock::GetRewardText(c.type, c.name), c.text);
    const RewardDisplayData display = PartUnlock::GetPartDisplayData(c.type, c.name);
    EXPECT_EQ(display.templateName, c.templateName);
    EXPECT_EQ(display.assetBundleName, c.bundle);
    EXPECT_FLOAT_EQ(display.displayDistance, c.distance);
  }
}

// The reward component in a level scene named after its level.
class PartUnlockInLevelTest : public test::ProgressTest {
 protected:
  // The scene's name is what ties the component to its level. The listener is added before the
  // frame that runs Start, so no display request can be missed. Start may destroy the component,
  // so test the handle before using the returned pointer.
  PartUnlock* StartLevel(std::string levelName) {
    Engine::Get().ResetScene(std::move(levelName));
    SceneObject* object = Engine::Get().ActiveScene().CreateObject("Reward");
    unlock = object->AddComponent<PartUnlock>();
    handle = Handle<PartUnlock>(unlock);
    unlock->UnlockDisplayRequested.AddListener([this](PartUnlock& shown) {
      ++displays;
      shownText = shown.rewardText;
    });
    Engine::Get().Frame(0.02f);  // Start
    return unlock;
  }
  // The sum in t carries float rounding, so a run can take one frame more than seconds / 0.05.
  // Leave a margin around any moment a test depends on.
  void RunSeconds(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) Engine::Get().Frame(0.05f);
  }
  // The listeners run inside this call, so the file on disk can be checked as soon as it returns.
  static void EndLevel(bool won) { EventAggregator::Instance().LevelEndedEvent.Invoke(won); }

  PartUnlock* unlock = nullptr;
  // Unlike the raw pointer beside it, this turns false once the component is destroyed.
  Handle<PartUnlock> handle;
  int displays = 0;
  std::string shownText;
};

TEST_F(PartUnlockInLevelTest, AWonLevelUnlocksAtOnceAndShowsTheRewardLater) {
  WriteRewardFile(UnlockType::Lift, "L_BroadWing");
  WriteProgress({World("Meadows", {Level("Level1-1", false, {"L_BroadWing.json", "Lift"})})});
  StartLevel("Level1-1");
  ASSERT_TRUE(handle);
  EXPECT_EQ(unlock->partName, "L_BroadWing");
  EXPECT_EQ(unlock->rewardText, "Unlocked Part: Shown L_BroadWing");
  EXPECT_EQ(unlock->templateName, "TemplateL_BroadWing");

  // The lost end goes to the same component that later gets the win, so it must neither unlock
  // anything nor stop the component from listening.
  EndLevel(false);
  RunSeconds(2);
  EXPECT_FALSE(IsUnlockedOnDisk(UnlockType::Lift, "L_BroadWing")) << "a lost level gives nothing";
  EXPECT_EQ(displays, 0);

  EndLevel(true);
  EXPECT_TRUE(IsUnlockedOnDisk(UnlockType::Lift, "L_BroadWing"));
  // The unlock is immediate but the display waits: nothing after 1.3 s, one request by 1.3 + 0.4 =
  // 1.7 s. Changing the delay beyond these bounds breaks this test.
  RunSeconds(1.3f);
  EXPECT_EQ(displays, 0);
  RunSeconds(0.4f);
  EXPECT_EQ(displays, 1);
  EXPECT_EQ(shownText, "Unlocked Part: Shown L_BroadWing");

  // A second win on the same component must not start the display again, so the count stays at 1
  // after another 2 s.
  EndLevel(true);
  RunSeconds(2);
  EXPECT_EQ(displays, 1) << "the reward is shown once";
}

// Four ways to have nothing to give: the level is already completed, it has no reward, its reward
// type is unknown, or the progress does not list it. The reward file exists throughout, so a wrong
// unlock would show up on disk.
TEST_F(PartUnlockInLevelTest, NothingToGiveRemovesTheComponent) {
  WriteRewardFile(UnlockType::Lift, "L_BroadWing");
  WriteProgress({World("Meadows", {Level("Done", true, {"L_BroadWing", "Lift"}), Level("Plain"),
                                   Level("Odd", false, {"L_BroadWing", "Kite"})})});
  for (const std::string level : {"Done", "Plain", "Odd", "NotInTheProgress"}) {
    SCOPED_TRACE(level);
    Log::StartCapture();
    StartLevel(level);
    Log::StopCapture();
    // One more frame lets the destruction finish before the handle is read. From here the unlock
    // pointer must not be used.
    Engine::Get().Frame(0.02f);
    EXPECT_FALSE(handle) << "destroyed with its object";
    // The event still fires after the component is gone, and its listener must be gone with it.
    EndLevel(true);
    EXPECT_FALSE(IsUnlockedOnDisk(UnlockType::Lift, "L_BroadWing"));
  }
}

TEST_F(PartUnlockInLevelTest, ARewardWhoseFileIsMissingIsLoggedNotThrown) {
  WriteProgress({World("Meadows", {Level("Level1-2", false, {"T_Gone", "Thrust"})})});
  Log::StartCapture();
  StartLevel("Level1-2");
  // The level does name a reward of a known type, so the component stays; only its text is left
  // empty because the file cannot be read.
  EXPECT_TRUE(handle);
  EXPECT_EQ(unlock->rewardText, "");
  // An exception from a listener would come out of the event call and so out of the code that ends
  // the level, which is why the failure is logged instead.
  EXPECT_NO_THROW(EndLevel(true));
  RunSeconds(2);
  const std::string log = Log::StopCapture();
  EXPECT_EQ(displays, 0) << "nothing was unlocked, so nothing is shown";
  EXPECT_NE(log.find("T_Gone"), std::string::npos) << log;
}

// The display itself: the reward's text, particles and stand, and the item turning in front of
// the camera, riding with it.
class RewardDisplayTest : public PartUnlockInLevelTest {
 protected:
  // A level scene with a camera looking along +z from (0, 2, -10) and the reward's display parts.
  PartUnlock* StartDisplayLevel(const std::string& levelName) {
    Engine::Get().ResetScene(levelName);
    Scene& scene = Engine::Get().ActiveScene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->GetTransform().SetPosition(Vec3(0, 2, -10));
    camera = cam;
    SceneObject* object = scene.CreateObject("Reward");
    // The object stays inactive while its parts are wired. A component added to an active object
    // wakes at once, before its fields are set; SetActive(true) below wakes it with everything in
    // place.
    object->SetActive(false);
    unlock = object->AddComponent<PartUnlock>();
    SceneObject* text = scene.CreateObject("Text", &object->GetTransform());
    unlock->displayText.Set(text->AddComponent<Text>());
    SceneObject* particles = scene.CreateObject("Particles", &object->GetTransform());
    unlock->rewardParticle.Set(particles->AddComponent<ParticleSystem>());
    unlock->audioSource.Set(object->AddComponent<AudioSource>());
    unlock->stand.Set(scene.CreateObject("Stand", &object->GetTransform()));
    object->SetActive(true);
    handle = Handle<PartUnlock>(unlock);
    unlock->UnlockDisplayRequested.AddListener([this](PartUnlock&) { ++displays; });
    Engine::Get().Frame(0.02f);
    return unlock;
  }
  // A wing's button file whose template is a shipped one.
  void WriteWingReward(const std::string& name) {
    const std::string path = PartUnlock::GetJsonFilePath(UnlockType::Lift, name);
    fs::CreateDirectories(path.substr(0, path.rfind('/')));
    LiftPartButtonData button;
    // A shipped template lets the item really be built, unlike the files from WriteRewardFile,
    // whose template cannot be loaded.
    button.PlanePartButtonData.PlanePartData.TemplateName = "BroadWing";
    button.PlanePartButtonData.NameText = name;
    button.PlanePartButtonData.DisplayCameraDistance = 3;
    fs::WriteTextAtomic(path, WriteRecord(button));
  }
  // The item must be a child of the camera, so that it rides with it, and lie on its line of
  // sight. With the camera at (0, 2, -10) looking along +z, a distance of 3 gives (0, 2, -7). The
  // position is written out here and has to match the one in StartDisplayLevel.
  void ExpectBeforeCamera(SceneObject& object, float distance) {
    EXPECT_EQ(object.GetTransform().Parent(), &camera->GetTransform()) << object.Name();
    const Vec3 expected = Vec3(0, 2, -10) + camera->GetTransform().Forward() * distance;
    EXPECT_LT(glm::length(object.GetTransform().Position() - expected), 1e-3f) << object.Name();
  }

  SceneObject* camera = nullptr;
};

TEST_F(RewardDisplayTest, AWonPartTurnsOnItsStandBeforeTheCameraWithItsTextAndParticles) {
  WriteWingReward("L_Kite");
  WriteProgress({World("Meadows", {Level("Level1-1", false, {"L_Kite", "Lift"})})});
  StartDisplayLevel("Level1-1");
  ASSERT_TRUE(handle);
  EXPECT_FALSE(unlock->displayText->Object().ActiveSelf()) << "hidden until the level is won";
  EXPECT_FALSE(unlock->stand->ActiveSelf());

  EndLevel(true);
  // The display is due between 1.3 s and 1.6 s after the win, so it has happened by now.
  RunSeconds(1.6f);
  ASSERT_EQ(displays, 1);
  EXPECT_TRUE(unlock->displayText->Object().ActiveSelf());
  EXPECT_EQ(unlock->displayText->text, "Unlocked Part: L_Kite");
  EXPECT_TRUE(unlock->rewardParticle->IsEmitting());
  SceneObject* item = unlock->displayObject.Get();
  ASSERT_NE(item, nullptr);
  ExpectBeforeCamera(*item, 3);
  // The particles sit farther from the camera than the item, by kParticlesBehind, so they appear
  // in back of it.
  ExpectBeforeCamera(unlock->rewardParticle->Object(), 3 + PartUnlock::kParticlesBehind);
  EXPECT_TRUE(unlock->stand->ActiveSelf());
  EXPECT_EQ(unlock->stand->GetTransform().Parent(), &camera->GetTransform());
  // Passing true takes in inactive children as well. The item is only for show and must not touch
  // anything in the level.
  for (Collider* c : item->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->Enabled());

  const Quat before = item->GetTransform().LocalRotation();
  RunSeconds(1);
  // For unit quaternions the dot product is the cosine of half the angle between them, and 1 means
  // no turn. A difference of 1e-4 is a turn of about 1.6 degrees, well above rounding noise.
  EXPECT_GT(std::abs(glm::dot(before, item->GetTransform().LocalRotation()) - 1), 1e-4f) << "it turns";
  EXPECT_FALSE(ActivePlaneManager::Instance().HasActivePlane()) << "a part is not a plane";
}

TEST_F(RewardDisplayTest, ARewardedPlaneIsLoadedAndBecomesTheActivePlane) {
  // This writes the source of the reward, not the player's saved plane; the win has to make that
  // copy.
  WritePlane(GlobalNames::SavedRewardedPlanesPath(folder.Path()), "Kite", "PaperBody");
  WriteProgress({World("Meadows", {Level("Level1-4", false, {"Kite", "RewardedPlane"})})});
  StartDisplayLevel("Level1-4");
  EndLevel(true);
  EXPECT_TRUE(fs::Exists(SavedPlanePath("Kite"))) << "copied at once";
  RunSeconds(1.6f);
  ASSERT_EQ(displays, 1);
  EXPECT_EQ(unlock->displayText->text, "New Plane: Kite");
  SceneObject* plane = unlock->displayObject.Get();
  ASSERT_NE(plane, nullptr);
  // The displayed object itself must be registered as the active plane, not a second instance of
  // it, so the roots are compared as pointers.
  const auto active = ActivePlaneManager::Instance().GetActivePlane();
  EXPECT_EQ(active.root, plane);
  ASSERT_NE(active.presentation, nullptr);
  EXPECT_EQ(active.presentation->PlaneName, "Kite");
  // 4.5 is the display distance that a rewarded plane also gets in the table of display data
  // above.
  ExpectBeforeCamera(*plane, 4.5f);
}

TEST_F(RewardDisplayTest, AnItemThatCannotBeBuiltStillShowsTheText) {
  WriteRewardFile(UnlockType::Lift, "L_Odd");  // its template is in a bundle no one has
  WriteProgress({World("Meadows", {Level("Level1-1", false, {"L_Odd", "Lift"})})});
  StartDisplayLevel("Level1-1");
  Log::StartCapture();
  // The unlock itself succeeds, since the button file is good. Only building the item fails, and
  // that must cost the player the item alone: the request is still sent and the text still shown.
  EndLevel(true);
  RunSeconds(1.6f);
  const std::string log = Log::StopCapture();
  EXPECT_EQ(displays, 1);
  EXPECT_EQ(unlock->displayText->text, "Unlocked Part: Shown L_Odd");
  EXPECT_FALSE(unlock->displayObject);
  EXPECT_NE(log.find("cannot be shown"), std::string::npos) << log;
}

// What a level scene places with one line: the reward and its display parts, wired.
TEST_F(RewardDisplayTest, TheShippedRewardTemplateHasItsDisplayParts) {
  // The level must be uncompleted and have a reward, or the component would remove itself on the
  // first frame and the pointer used below would dangle.
  WriteProgress({World("Meadows", {Level("Level1-1", false, {"L_Kite", "Lift"})})});
  WriteWingReward("L_Kite");
  Engine::Get().ResetScene("Level1-1");
  SceneObject* reward = Engine::Get().ActiveScene().Instantiate(Templates::Get("Templates/UI/LevelReward"));
  auto* shipped = reward->GetComponent<PartUnlock>();
  // No frame has run yet, so these references come from the template's own wiring and not from
  // anything Start does.
  ASSERT_NE(shipped, nullptr);
  EXPECT_NE(shipped->rewardParticle.Get(), nullptr);
  EXPECT_NE(shipped->audioSource.Get(), nullptr);
  EXPECT_NE(shipped->displayText.Get(), nullptr);
  EXPECT_NE(shipped->stand.Get(), nullptr);
  // Start hides the text until the level is won.
  Engine::Get().Frame(0.02f);
  EXPECT_FALSE(shipped->displayText->Object().ActiveSelf());
}

}  // namespace
}  // namespace sw
