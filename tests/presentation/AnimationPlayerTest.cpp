// The animation player: poses between keys, the loop's cross-fades at 90 % of each state, the
// player that stops with its component, and the scene-file checks that name the member at fault.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "platform/core/SceneFile.h"
#include "presentation/AnimationPlayer.h"
#include "presentation/EventRelays.h"

namespace sw::test {
namespace {

// Makes a state with two keys, at 0 and at its full length, in which position, turn about z and
// scale all change together. Halfway through Slide("Out", 1, 10) that gives x 5, 45° and scale
// 1.5.
AnimationState Slide(const std::string& name, float length, float toX) {
  return {name, length, {{0, Vec3(0), Vec3(0), Vec3(1)}, {length, Vec3(toX, 0, 0), Vec3(0, 0, 90), Vec3(2)}}};
}

class AnimationPlayerTest : public PresentationFixture {
 protected:
  // The lists are filled before any frame has run, so the component starts with them complete.
  // Without an argument no cross-fade durations are set.
  AnimationPlayer* Player(std::vector<float> fades = {}) {
    auto* player = scene().CreateObject("Animated")->AddComponent<AnimationPlayer>();
    player->states = {Slide("Out", 1, 10), Slide("Back", 2, -10)};
    player->stateNames = {"Out", "Back"};
    player->crossfadeDurations = std::move(fades);
    return player;
  }
};

TEST_F(AnimationPlayerTest, PosesAreInterpolatedBetweenKeysAndWrapRound) {
  const AnimationState s = Slide("Out", 1, 10);
  // The last two times lie outside the 1 s state and wrap to the same place: 1.5 − 1 and −0.5 + 1
  // are both 0.5, so they expect the middle pose.
  const struct {
    float seconds, x, degrees, scale;
  } cases[] = {{0, 0, 0, 1},
               {0.5f, 5, 45, 1.5f},
               {0.25f, 2.5f, 22.5f, 1.25f},
               {1.5f, 5, 45, 1.5f},
               {-0.5f, 5, 45, 1.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const AnimationPlayer::Pose pose = AnimationPlayer::Sample(s, c.seconds);
    EXPECT_NEAR(pose.position.x, c.x, 1e-4f);
    // glm::angle gives the size of the turn in radians, without its axis.
    EXPECT_NEAR(glm::degrees(glm::angle(pose.rotation)), c.degrees, 1e-2f);
    EXPECT_NEAR(pose.scale.x, c.scale, 1e-4f);
  }
}

TEST_F(AnimationPlayerTest, EachStateCrossFadesIntoTheNextAtNinetyPercent) {
  AnimationPlayer* player = Player({0.2f, 0.4f});
  RunFrames(1);
  EXPECT_EQ(player->CurrentIndex(), 0u);
  RunFrames(39);  // 0.8 s into "Out"
  EXPECT_EQ(player->CurrentIndex(), 0u);
  // This makes 50 frames, 1.0 s in all. The switch at 0.9 s is 0.1 s old, so the new index already
  // counts while the fade is still under way.
  RunFrames(10);  // past 0.9 s
  EXPECT_EQ(player->CurrentIndex(), 1u);
  EXPECT_LT(player->FadeProgress(), 1);
  const float x = player->GetTransform().LocalPosition().x;
  EXPECT_GT(x, 0) << "still mostly the old state's pose while the fade begins";
  // Another 0.5 s is longer than either duration. The pose is then that of "Back" alone, whose x
  // runs from 0 to −10 and so is negative.
  RunFrames(25);  // the 0.4 s fade is over
  EXPECT_FLOAT_EQ(player->FadeProgress(), 1);
  EXPECT_LT(player->GetTransform().LocalPosition().x, 0);
  // "Back" began at about 0.9 s and hands over 1.8 s later, at about 2.7 s. These frames end at
  // 2.9 s, well before "Out" would hand over in its turn.
  RunFrames(70);  // 0.9 × 2 s into "Back": round to "Out" again
  EXPECT_EQ(player->CurrentIndex(), 0u);
}

TEST_F(AnimationPlayerTest, ItStopsWhenDisabledAndDoesNotRestartByItself) {
  AnimationPlayer* player = Player();
  RunFrames(10);
  player->SetEnabled(false);
  const Vec3 where = player->GetTransform().LocalPosition();
  player->SetEnabled(true);
  // 2 s is more than the 0.9 s after which "Out" would give way, so an unchanged index and
  // position show that the loop really ended.
  RunFrames(100);
  EXPECT_EQ(player->GetTransform().LocalPosition(), where);
  EXPECT_EQ(player->CurrentIndex(), 0u);
}

TEST_F(AnimationPlayerTest, BadStateListsFailToLoadNamingTheMember) {
  // In order: no states at all, a name that no state has, one duration for two names, and a state
  // without keys. The expected member is the path to the faulty entry, with its index where it is
  // in a list.
  const struct {
    const char* fields;
    const char* member;
  } cases[] = {
      {R"("states": [], "stateNames": [])", "stateNames"},
      {R"("states": [{"name": "A", "length": 1, "keys": [{"time": 0}]}], "stateNames": ["A", "B"])",
       "stateNames[1]"},
      {R"("states": [{"name": "A", "length": 1, "keys": [{"time": 0}]}], "stateNames": ["A", "A"],
          "crossfadeDurations": [0.5])",
       "crossfadeDurations"},
      {R"("states": [{"name": "A", "length": 1, "keys": []}], "stateNames": ["A"])", "states[0].keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    // The fields are spliced in after the component's type, and the tail closes the component, its
    // list, the object, the object list and the scene.
    const Json scene =
        ParseJson(std::string(R"({"objects": [{"name": "Fan", "components": [{"type": "AnimationPlayer", )") +
                      c.fields + "}]}]}",
                  "test");
    try {
      BuildSceneObjects(scene, "Scenes/Broken.json");
      FAIL() << "loaded";
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Scenes/Broken.json"), std::string::npos) << message;
      EXPECT_NE(message.find(c.member), std::string::npos) << message;
    }
  }
}

TEST_F(AnimationPlayerTest, RelaysRaiseTheirEvents) {
  SceneObject* object = scene().CreateObject("Relay");
  auto* relay = object->AddComponent<AnimationEventAggregator>();
  int heard = 0;
  // Only event 3 has a listener, so a count of 1 shows both that its own relay method reached it
  // and that AnimationEvent1 did not.
  relay->animationEvent3.AddListener([&] { ++heard; });
  relay->AnimationEvent3();
  relay->AnimationEvent1();
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace sw::test
