#pragma once
// Loops an object through a list of animation states, cross-fading from one to the next.
//
// An animation state, in scene files, is a named, looping key-framed pose of the object the
// player sits on (or of `target`):
//   {"name": "Sway", "length": 2, "keys": [
//      {"time": 0, "position": [0, 0, 0], "rotation": [0, 0, -5], "scale": [1, 1, 1]},
//      {"time": 1, "position": [0, 0.2, 0], "rotation": [0, 0, 5], "scale": [1, 1, 1]},
//      {"time": 2, "position": [0, 0, 0], "rotation": [0, 0, -5], "scale": [1, 1, 1]}]}
// Keys hold local position, rotation (degrees about x, y, z) and scale at times in seconds from
// 0 to `length`; between keys the pose is interpolated (rotations along the shortest arc). A
// state plays on from its end to its start again. During a cross-fade the object is blended from
// the old state's pose to the new one's over the fade's duration.
//
// The loop, from before the first frame: state 0 first (from a random point of its length with
// randomFirstStartTime, otherwise from its start); then, each time the current state is 90 %
// through (in its own time, which runs at animationSpeed), a cross-fade of that state's
// crossfadeDurations entry (0.6 s each when the list is empty) into the next state, wrapping
// round after the last. It stops when the component is disabled or destroyed.
//
// A player without state names, with a name that is no state, or with a duration list whose
// length is not the number of names, fails to load, naming the member.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Record.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"

namespace sw {

class SceneObject;

struct AnimationKey {
  float time = 0;  // seconds into the state
  Vec3 position{0};
  Vec3 rotation{0};  // degrees about x, y, z
  Vec3 scale{1};
  SW_RECORD(time, position, rotation, scale)
};

struct AnimationState {
  std::string name;
  float length = 1;  // seconds
  std::vector<AnimationKey> keys;
  SW_RECORD(name, length, keys)
};

class AnimationPlayer : public Component {
 public:
  SW_COMPONENT(AnimationPlayer)

  static constexpr float kDefaultCrossfade = 0.6f;  // seconds
  static constexpr float kNextAt = 0.9f;            // of a state's length

  std::vector<AnimationState> states;  // the animation controller's states
  ObjectRef<SceneObject> target;       // none: this object
  bool randomFirstStartTime = false;
  std::vector<std::string> stateNames;
  std::vector<float> crossfadeDurations;  // seconds, one per state name
  float animationSpeed = 1;

  void Reflect(FieldVisitor& v) override;
  void Validate() const override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

  // The pose of `state` at `seconds` into it (wrapping round its length).
  struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
  };
  static Pose Sample(const AnimationState& state, float seconds);

  // Starts a cross-fade from the current state into `index` of stateNames over `seconds`.
  void CrossFade(std::size_t index, float seconds);
  std::size_t CurrentIndex() const { return current_; }
  // 0..1 through the current state's length; and through the running cross-fade (1: none).
  float StateProgress() const;
  float FadeProgress() const;

 private:
  Routine PlayAnimations();
  const AnimationState* StateAt(std::size_t index) const;
  void Apply();

  std::size_t current_ = 0;
  std::size_t previous_ = 0;
  float currentTime_ = 0;   // seconds into the current state
  float previousTime_ = 0;  // seconds into the state fading out
  float fadeTime_ = 0;      // seconds into the cross-fade
  float fadeLength_ = 0;    // 0: no cross-fade
  bool playing_ = false;
};

}  // namespace sw
