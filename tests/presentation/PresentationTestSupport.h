#pragma once
// Sound and effect tests: the flight fixture (one 0.02 s step a frame) with short clips made in
// code under the names the components are given, and the sources and particle systems the tests
// set up again and again.
#include <gtest/gtest.h>

#include <string>

#include "flight/FlightTestSupport.h"
#include "platform/audio/AudioClipRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/EffectMath.h"

namespace sw::test {

class PresentationFixture : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    fx::SeedRandom(7);
    for (const char* name : {"A", "B", "C", "Won", "Lost", "Pay", "Wind", "Strain", "Thrust"})
      AudioClipRegistry::Add(synth::Tone(name, 440, 2.0f));
  }
  // A source on a new object (under `parent` if given) with `clip`, looping when asked.
  AudioSource* Source(const std::string& clip, SceneObject* parent = nullptr, bool loop = false) {
    SceneObject* object = scene().CreateObject("Sound " + clip, parent ? &parent->GetTransform() : nullptr);
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(loop);
    return source;
  }
  ParticleSystem* Particles(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* object = scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    auto* system = object->AddComponent<ParticleSystem>();
    system->playOnAwake = false;
    system->looping = false;
    system->rateOverTime = 0;
    system->bursts = {ParticleBurst{0, 12}};
    system->Stop(true);  // it woke playing, before these settings
    return system;
  }
};

}  // namespace sw::test
