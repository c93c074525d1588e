/*
 * Plays a list of named keyframe states in a loop, cross-fading from one to the next. The
 * PlayAnimations routine decides when to switch and calls CrossFade, which resets the clocks;
 * Update advances those clocks, and Apply samples the states and writes the pose to the target's
 * transform. They share the current and previous state, a clock for each, and the fade's time and
 * length, where a fadeLength_ of 0 means that no fade is running.
 */
#include "presentation/AnimationPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "presentation/EffectMath.h"

namespace sw {

SW_REGISTER_COMPONENT(AnimationPlayer)

void AnimationPlayer::Reflect(FieldVisitor& v) {
  v("states", states);
  v("target", target);
  v("randomFirstStartTime", randomFirstStartTime);
  v("stateNames", stateNames);
  v("crossfadeDurations", crossfadeDurations);
  v("animationSpeed", animationSpeed);
}

void AnimationPlayer::Validate() const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    const AnimationState& s = states[i];
    const std::string at = "states[" + std::to_string(i) + "]";
    // Written as a negated comparison so that NaN is refused as well.
    if (!(s.length > 0))
      throw FieldError(at + ".length", "an animation state needs a length above 0 seconds");
    if (s.keys.empty())
      throw FieldError(at + ".keys", "animation state '" + s.name + "' has no keys; give it one at least");
    // Sample's search relies on this order. Equal times are allowed and make the pose jump.
    for (std::size_t k = 1; k < s.keys.size(); ++k)
      if (s.keys[k].time < s.keys[k - 1].time)
        throw FieldError(at + ".keys[" + std::to_string(k) + "].time", "keys must be in order of time");
  }
  if (stateNames.empty())
    throw FieldError("stateNames", "an AnimationPlayer needs at least one state name to play");
  for (std::size_t i = 0; i < stateNames.size(); ++i)
    if (std::none_of(states.begin(), states.end(),
                     [&](const AnimationState& s) { return s.name == stateNames[i]; }))
      throw FieldError("stateNames[" + std::to_string(i) + "]",
                       "there is no animation state '" + stateNames[i] + "'");
  if (!crossfadeDurations.empty() && crossfadeDurations.size() != stateNames.size())
    throw FieldError("crossfadeDurations", "gives " + std::to_string(crossfadeDurations.size()) +
                                               " cross-fade durations for " +
                                               std::to_string(stateNames.size()) +
                                               " state names; give one per name, or none for 0.6 s each");
  for (std::size_t i = 0; i < crossfadeDurations.size(); ++i)
    if (!(crossfadeDurations[i] >= 0))
      throw FieldError("crossfadeDurations[" + std::to_string(i) + "]",
                       "a cross-fade lasts 0 seconds or more");
}

// Goes from a position in stateNames to the first state of that name; nullptr when the index or
// the name has no match.
const AnimationState* AnimationPlayer::StateAt(std::size_t index) const {
  if (index >= stateNames.size()) return nullptr;
  for (const AnimationState& s : states)
    if (s.name == stateNames[index]) return &s;
  return nullptr;
}

void AnimationPlayer::Start() {
  // Filled before the size check below, which an empty list would otherwise fail.
  if (crossfadeDurations.empty()) crossfadeDurations.assign(stateNames.size(), kDefaultCrossfade);
  if (stateNames.empty() || crossfadeDurations.size() != stateNames.size() || !StateAt(0)) {
    Log::Error("AnimationPlayer on '" + ObjectRefPath(&Object()) + "': no states to play");
    return;
  }
  StartRoutine("PlayAnimations", PlayAnimations());
}

void AnimationPlayer::OnDisable() {
  StopRoutine("PlayAnimations");
  // Update then leaves the pose alone, and the next CrossFade starts without blending.
  playing_ = false;
}

// Wraps the time into the state's length and blends the two keys around it. With length 2 and keys
// at 0 and 1, 2.5 s wraps to 0.5 and gives w = 0.5. Past the last key both ends are that key, so
// its pose holds until the wrap; before the first key, the first one holds.
AnimationPlayer::Pose AnimationPlayer::Sample(const AnimationState& state, float seconds) {
  Pose pose;
  if (state.keys.empty()) return pose;
  float t = state.length > 0 ? std::fmod(seconds, state.length) : 0;
  // fmod keeps the sign of its first argument, so a clock run backwards is brought back into range
  // here.
  if (t < 0) t += state.length;
  const auto& keys = state.keys;
  std::size_t b = 0;
  while (b < keys.size() && keys[b].time < t) ++b;
  const AnimationKey& to = keys[std::min(b, keys.size() - 1)];
  const AnimationKey& from = keys[b == 0 ? 0 : b - 1];
  const float span = to.time - from.time;
  // A zero span means a single key or two at the same time; taking `to` whole avoids dividing by
  // zero.
  const float w = span > 0 ? std::clamp((t - from.time) / span, 0.0f, 1.0f) : 1.0f;
  pose.position = glm::mix(from.position, to.position, w);
  pose.rotation = glm::slerp(QuatFromEuler(from.rotation), QuatFromEuler(to.rotation), w);
  pose.scale = glm::mix(from.scale, to.scale, w);
  return pose;
}

void AnimationPlayer::CrossFade(std::size_t index, float seconds) {
  if (index >= stateNames.size()) return;
  if (playing_ && seconds > 0) {
    // The outgoing state and its clock are copied before being overwritten below. Only one
    // outgoing state is kept, so a fade still running gives way to the new one.
    previous_ = current_;
    previousTime_ = currentTime_;
    fadeTime_ = 0;
    fadeLength_ = seconds;
  } else {
    fadeLength_ = 0;
  }
  current_ = index;
  currentTime_ = 0;
  playing_ = true;
  // Poses the object at once instead of waiting for the next Update.
  Apply();
}

float AnimationPlayer::StateProgress() const {
  const AnimationState* s = StateAt(current_);
  if (!s || !(s->length > 0)) return 0;
  return std::fmod(currentTime_, s->length) / s->length;
}

float AnimationPlayer::FadeProgress() const {
  // Gives 1 when no fade runs, which makes the routine's first wait 0 seconds.
  return fadeLength_ > 0 ? std::min(fadeTime_ / fadeLength_, 1.0f) : 1.0f;
}

Routine AnimationPlayer::PlayAnimations() {
  std::size_t index = 0;
  if (randomFirstStartTime) {
    current_ = 0;
    fadeLength_ = 0;
    // StateAt(0) can't be null here, as Start checked it before starting the routine.
    currentTime_ = fx::RandomRange(0, 1) * StateAt(0)->length;
    playing_ = true;
    Apply();
  } else {
    CrossFade(0, 0);
  }
  co_await NextFrame();
  for (;;) {
    // Waits out the rest of the fade: 0.6 s with a quarter done leaves 0.45 s.
    co_await WaitSeconds((1 - FadeProgress()) * fadeLength_);
    while (!(animationSpeed > 0)) co_await NextFrame();
    const float length = StateAt(current_)->length;
    // Turns the share of the state still to play into real seconds: half of a 3 s state at speed 2
    // takes 0.75 s. A state already past kNextAt waits 0.
    co_await WaitSeconds(std::max(0.0f, kNextAt - StateProgress()) * length / animationSpeed);
    // With a single name this comes back to 0, and the state fades into its own start.
    index = (index + 1) % stateNames.size();
    CrossFade(index, crossfadeDurations[index]);
    co_await NextFrame();
  }
}

void AnimationPlayer::Update() {
  if (!playing_) return;
  const float dt = Time::DeltaTime();
  currentTime_ += dt * animationSpeed;
  if (fadeLength_ > 0) {
    previousTime_ += dt * animationSpeed;
    // Not scaled by animationSpeed, so a fade takes its given seconds at any speed.
    fadeTime_ += dt;
    if (fadeTime_ >= fadeLength_) fadeLength_ = 0;
  }
  Apply();
}

void AnimationPlayer::Apply() {
  const AnimationState* now = StateAt(current_);
  if (!now) return;
  Pose pose = Sample(*now, currentTime_);
  // The outgoing state keeps moving on its own clock during the fade; its weight falls from 1 to 0
  // as w rises.
  if (fadeLength_ > 0)
    if (const AnimationState* before = StateAt(previous_)) {
      const Pose old = Sample(*before, previousTime_);
      const float w = FadeProgress();
      pose.position = glm::mix(old.position, pose.position, w);
      pose.rotation = glm::slerp(old.rotation, pose.rotation, w);
      pose.scale = glm::mix(old.scale, pose.scale, w);
    }
  SceneObject* object = target.Object() ? target.Object() : &Object();
  Transform& t = object->GetTransform();
  t.SetLocalPosition(pose.position);
  t.SetLocalRotation(pose.rotation);
  t.SetLocalScale(pose.scale);
}

}  // namespace sw
