#pragma once
// Shared by the audio tests: the known test tones, sample measurements, and a scene whose clock
// moves in fixed 0.02 s frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipRegistry.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"

namespace sw::test {

// The Ogg files tools/make-sounds writes beside these tests.
inline std::string AudioDataFile(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

inline std::shared_ptr<AudioClip> LoadDataClip(const std::string& file) {
  return AudioClip::FromBytes(file, fs::ReadBytes(AudioDataFile(file)));
}

// Root mean square of every `stride`-th sample starting at `first` (stride 2 picks one channel of
// interleaved stereo), in full-scale units.
template <class T>
double Rms(std::span<const T> samples, std::size_t first = 0, std::size_t stride = 1, double fullScale = 1) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = first; i < samples.size(); i += stride, ++n) {
    const double v = static_cast<double>(samples[i]) / fullScale;
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// Frequency in Hz from the rising zero crossings of one channel.
template <class T>
double ZeroCrossingFrequency(std::span<const T> samples, int sampleRate, std::size_t first = 0,
                             std::size_t stride = 1) {
  int rising = 0;
  for (std::size_t i = first + stride; i < samples.size(); i += stride)
    if (samples[i - stride] < 0 && samples[i] >= 0) ++rising;
  const double seconds = static_cast<double>((samples.size() - first) / stride) / sampleRate;
  return rising / seconds;
}

inline double Peak(const AudioClip& clip) {
  int peak = 0;
  for (std::int16_t s : clip.Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32767.0;
}

// A fresh engine in fixed-step mode (every Frame is 0.02 s), the listener at full volume and no
// clips remembered. The device is closed before and after each test.
class AudioSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioListener::SetVolume(1);
    AudioListener::SetPose(Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    AudioDevice::Close();
    AudioClipRegistry::Clear();
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(false);
    AudioClipRegistry::Clear();
    AudioDevice::Close();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0);
  }
  Scene& TheScene() { return Engine::Get().ActiveScene(); }
};

}  // namespace sw::test
