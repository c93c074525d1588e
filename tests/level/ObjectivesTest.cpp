// The objectives and what feeds them, in a small scene named after a shipped level: counting,
// rewards, messages, and each target or friendly counted once however often it is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "LevelFixture.h"
#include "flight/ActivePlaneManager.h"
#include "flight/DamageableObject.h"
#include "level/FinishLevelTrigger.h"
#include "level/KillObjectives.h"
#include "level/LevelTargets.h"
#include "level/Pickups.h"
#include "plane/PlanePart.h"
#include "plane/ThrustPart.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {
namespace {

// Drives the objective components by hand, through trigger entries, damage, KillFriendly and
// events on the shared EventAggregator, then reads back the level ends, the dialog, the money and
// the saved progress. Each test calls Level() first, because it replaces the scene, then adds its
// own objects and lets a frame pass before it acts. Level ends are collected in `ends`, so
// comparing the whole vector checks both the result and that it came once. Tests that end a level
// then call ShowExitDialog themselves to see the message and the payment.
class ObjectivesTest : public test::LevelFixture {
 protected:
  // An empty scene named after the level, with the shipped dialog and a one-part active plane.
  Scene& Level(const std::string& name) {
    Scene& scene = Engine::Get().ResetScene(name);
    SceneObject* dialog = scene.Instantiate(Templates::Get("Templates/UI/ConfirmationDialog"));
    dialog->SetName("ConfirmationDialog");
    plane = scene.CreateObject("Plane");
    plane->AddComponent<PlanePart>();
    planeCollider = plane->AddComponent<SphereCollider>();
    ActivePlaneManager::Instance().SetActivePlane(plane);
    ends.clear();
    // Level() runs once per case in the table test. Assigning here has to drop the previous
    // subscription: were it still live, one end would be pushed twice and the comparison with a
    // single entry would fail.
    endSubscription =
        EventAggregator::Instance().LevelEndedEvent.Subscribe([this](bool won) { ends.push_back(won); });
    return scene;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0.02f);
  }
  static std::string DialogText() {
    const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
    // A closed or absent dialog gives an empty text, so comparing with a message also checks that
    // the dialog is open.
    return dialog && dialog->IsOpen() ? dialog->questionTextObject.Get()->text : "";
  }
  float Money() { return PlayerDataPersistence::Instance().GetPlayerMoney(); }

  SceneObject* plane = nullptr;
  SphereCollider* planeCollider = nullptr;
  std::vector<bool> ends;
  Subscription endSubscription;
};

TEST_F(ObjectivesTest, TheEndZoneCountsPickupsAndPaysByItsRule) {
  struct Case {
    const char* name;
    const char* level;  // Level1-3 needs 2 required pickups, Level1-4 needs 3
    bool completedBefore;
    // How many events of each kind are sent. The two winning cases send four: the first win pays 9
    // and the repeat 4, so a pickup is worth 1 and the first completion 5. The failed case sends
    // seven and is paid nothing.
    int required, optional;
    bool won;
    const char* message;
    float paid;
  };
  const Case cases[] = {
      {"first completion with four pickups", "Level1-3", false, 2, 2, true, "Level Completed!\nRewarded: 9$",
       9},
      {"a repeat pays the pickups only", "Level1-3", true, 2, 2, true, "Level Completed!\nRewarded: 4$", 4},
      {"too few required pickups", "Level1-4", false, 2, 5, false,
       "Level Failed!\nOnly 2/3 pickups were collected", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop does not reset the saved progress between cases, so the first completion has to
    // stay ahead of the repeat of the same level.
    if (c.completedBefore) PlayerDataPersistence::Instance().SetLevelToComplete(c.level);
    Scene& scene = Level(c.level);
    SceneObject* zone = scene.CreateObject("EndZone");
    zone->AddComponent<SphereCollider>()->SetRadius(3);
    auto* trigger = zone->AddComponent<FinishLevelTrigger>();
    Frames(1);
    for (int i = 0; i < c.required; ++i) EventAggregator::Instance().RewardPickedUpEvent.Invoke(true);
    for (int i = 0; i < c.optional; ++i) EventAggregator::Instance().RewardPickedUpEvent.Invoke(false);
    // Read before the entry, so the difference below covers money paid on entering as well as with
    // the dialog.
    const float before = Money();
    trigger->OnTriggerEnter(*planeCollider);
    trigger->OnTriggerEnter(*planeCollider);  // a second entry changes nothing
    EXPECT_FALSE(plane->ActiveSelf());
    ASSERT_EQ(ends, std::vector<bool>{c.won});
    // Optional pickups are left out of the saved number, and a failure saves it too: the third
    // case stores 2 and ignores its 5 optional ones.
    EXPECT_EQ(FindLevel(ReadPlayerData(), c.level).PickupsCompleted, std::max(0, c.required));
    trigger->ShowExitDialog();
    EXPECT_EQ(DialogText(), c.message);
    EXPECT_FLOAT_EQ(Money() - before, c.paid);
    EXPECT_EQ(FindLevel(ReadPlayerData(), c.level).Completed, c.won || c.completedBefore);
  }
}

TEST_F(ObjectivesTest, SomethingElseEnteringTheEndZoneIsIgnored) {
  Scene& scene = Level("Level1-1");
  auto* trigger = scene.CreateObject("EndZone")->AddComponent<FinishLevelTrigger>();
  SceneObject* rock = scene.CreateObject("Rock");
  auto* rockCollider = rock->AddComponent<SphereCollider>();
  Frames(1);
  trigger->OnTriggerEnter(*rockCollider);
  EXPECT_FALSE(trigger->hasExited);
  EXPECT_TRUE(ends.empty());
}

TEST_F(ObjectivesTest, ATargetHitAgainAndAgainIsCountedAndPaidOnce) {
  Scene& scene = Level("Level2-4");
  auto* goal = scene.CreateObject("Goal")->AddComponent<FinishLevelByKills>();
  // Two kills are needed but there is one target, so counting it twice would reach 2 and complete
  // the goal, which the last check would show.
  goal->requiredKills = 2;
  SceneObject* target = scene.CreateObject("Target");
  auto* damageable = target->AddComponent<DamageableObject>();
  auto* reward = target->AddComponent<RewardDestructible>();
  reward->isRequired = true;
  reward->moneyReward = 3;
  int kills = 0;
  const Subscription counting =
      EventAggregator::Instance().EnemyKilledEvent.Subscribe([&](bool, float) { ++kills; });
  Frames(1);
  // Two lethal hits in one frame and the reward asked for again: one kill.
  damageable->Damage(500, Vec3(0));
  damageable->Damage(500, Vec3(0));
  reward->GiveReward();
  // Another frame runs before the count is read, so a kill reported late would show too.
  Frames(1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(goal->requiredKillsSum, 1);
  EXPECT_FALSE(goal->HasCompleted());
}

TEST_F(ObjectivesTest, TheKillTargetCountsDownCompletesOnceAndPaysEveryTarget) {
  Scene& scene = Level("Level2-4");
  SceneObject* counter = scene.CreateObject("Counter");
  auto* text = counter->AddComponent<Text>();
  auto* goal = scene.CreateObject("Goal")->AddComponent<FinishLevelByKills>();
  goal->requiredKills = 3;
  goal->counterText = text;
  Frames(1);
  EXPECT_EQ(text->text, "3");
  EventAggregator& bus = EventAggregator::Instance();
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    bus.EnemyKilledEvent.Invoke(true, 3);
    shown.push_back(text->text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
  bus.EnemyKilledEvent.Invoke(false, 2);  // after completion: money, nothing completed again
  EXPECT_EQ(ends, std::vector<bool>{true});
  // Read after all four kills, so the 16 below shows that their money is paid with the dialog and
  // not as each target falls.
  const float before = Money();
  goal->ShowExitDialog();
  // Three required targets at 3 make 9, the late optional one adds 2 and the first completion adds
  // 5: 16 in all.
  EXPECT_FLOAT_EQ(Money() - before, 3 * 3 + 2 + 5);
  EXPECT_EQ(DialogText(), "Level Completed!\nRewarded: 16$");
  EXPECT_TRUE(FindLevel(ReadPlayerData(), "Level2-4").Completed);
}

TEST_F(ObjectivesTest, LosingTheFriendliesFailsTheLevelOnce) {
  Scene& scene = Level("Level2-4");
  auto* loss = scene.CreateObject("Loss")->AddComponent<LoseLevelByKills>();
  // With 0 the first friendly lost already fails the level, and the second KillFriendly must not
  // report another end.
  loss->killsToLose = 0;
  SceneObject* balloon = scene.CreateObject("Balloon");
  auto* friendly = balloon->AddComponent<RequiredFriendly>();
  Frames(1);
  friendly->KillFriendly();
  friendly->KillFriendly();
  EXPECT_EQ(ends, std::vector<bool>{false});
  loss->ShowExitDialog();
  EXPECT_EQ(DialogText(), "Level Failed!\nToo many friendly units were killed$");
  EXPECT_FALSE(FindLevel(ReadPlayerData(), "Level2-4").Completed);
}

TEST_F(ObjectivesTest, APickupIsTakenOnceByThePlaneOnlyAndARefuelNeverOverfills) {
  Scene& scene = Level("Level1-3");
  SceneObject* gem = scene.CreateObject("Gem");
  gem->AddComponent<SphereCollider>();
  auto* pickup = gem->AddComponent<RewardPickup>();
  pickup->isRequiredReward = true;
  SceneObject* can = scene.CreateObject("Can");
  can->AddComponent<SphereCollider>();
  auto* refuel = can->AddComponent<RefuelPickup>();
  refuel->refuelAmount = 1000;
  auto* thruster = plane->AddComponent<ThrustPart>();
  // The tank holds 50 and the can gives 1000, so filling from empty has to stop at 50.
  ThrustPartData tank;
  tank.MaxFuel = 50;
  thruster->SetData(tank);
  SceneObject* rock = scene.CreateObject("Rock");
  auto* rockCollider = rock->AddComponent<SphereCollider>();
  int required = 0;
  const Subscription counting =
      EventAggregator::Instance().RewardPickedUpEvent.Subscribe([&](bool r) { required += r ? 1 : 0; });
  Frames(1);
  // The rock enters first: had it taken the gem, the required count would already be 1 before the
  // plane arrives.
  pickup->OnTriggerEnter(*rockCollider);
  EXPECT_EQ(required, 0);
  pickup->OnTriggerEnter(*planeCollider);
  pickup->OnTriggerEnter(*planeCollider);
  EXPECT_EQ(required, 1);
  thruster->currentFuel = 0;
  refuel->OnTriggerEnter(*planeCollider);
  EXPECT_FLOAT_EQ(thruster->currentFuel, 50);
  // 200 frames of 0.02 s give the pickups 4 seconds of game time.
  Frames(200);  // both rise, fade and are gone
  EXPECT_EQ(scene.Find("Gem"), nullptr);
  EXPECT_EQ(scene.Find("Can"), nullptr);
}

}  // namespace
}  // namespace sw
