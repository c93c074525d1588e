// The music the game ships (resources/Sounds/Music, made by tools/make-sounds): every theme has
// clips of its own that decode, and each runs from its last sample into its first as smoothly as
// it runs anywhere else, so a clip played again (or a theme of one clip) has no click at the join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipRegistry.h"
#include "platform/core/Storage.h"
#include "presentation/BackgroundMusicPlayer.h"

namespace sw::test {
namespace {

// One channel of an interleaved clip.
std::vector<int> Channel(const AudioClip& clip, int channel) {
  std::vector<int> out;
  out.reserve(clip.FrameCount());
  const auto& s = clip.Samples();
  for (std::size_t i = static_cast<std::size_t>(channel); i < s.size();
       i += static_cast<std::size_t>(clip.Channels()))
    out.push_back(s[i]);
  return out;
}

// The jump from the last sample to the first, and what it is measured against: the step 99 in
// 100 steps of the clip stay under, and the largest step in the 64 samples either side of the join
// (a clip cut off mid-note jumps far beyond what it does around the cut).
struct Join {
  int jump = 0, typicalStep = 0, nearbyStep = 0;
};

Join MeasureJoin(const std::vector<int>& x) {
  Join j;
  j.jump = std::abs(x.front() - x.back());
  std::vector<int> steps;
  for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
  constexpr std::size_t kNear = 64;
  for (std::size_t i = 0; i < kNear; ++i)
    j.nearbyStep = std::max({j.nearbyStep, steps[i], steps[steps.size() - 1 - i]});
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
  j.typicalStep = steps[steps.size() * 99 / 100];
  return j;
}

const std::vector<MusicType>& AllThemes() {
  static const std::vector<MusicType> themes = [] {
    std::vector<MusicType> all;
    for (int i = 0; i < kMusicTypeCount; ++i) all.push_back(static_cast<MusicType>(i));
    return all;
  }();
  return themes;
}

TEST(ShippedMusic, EveryThemeHasTwoClipsOfItsOwnThatDecodeAndLoopWithoutAJump) {
  const BackgroundMusicPlayer player;
  std::set<std::string> seen;
  for (MusicType theme : AllThemes()) {
    SCOPED_TRACE("theme " + std::to_string(static_cast<int>(theme)));
    const auto& clips = player.ClipsOf(theme);
    EXPECT_GE(clips.size(), 2u);
    for (const std::string& name : clips) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(seen.insert(name).second) << "a clip in two themes";
      // Decoded straight from the file: the registry would keep all of them in memory.
      const std::string path = Resources::PathOf(AudioClipRegistry::kFolder, name + ".ogg");
      ASSERT_TRUE(fs::Exists(path));
      const auto clip = AudioClip::FromBytes(name, fs::ReadBytes(path));
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->SampleRate(), 44100);
      EXPECT_GE(clip->Length(), 10.0f);
      EXPECT_LE(clip->Length(), 90.0f);
      int peak = 0;
      for (std::int16_t s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
      EXPECT_GT(peak, 0.3 * 32767) << "barely audible";
      EXPECT_LT(peak, 0.95 * 32767) << "close to clipping";
      for (int c = 0; c < clip->Channels(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        const Join j = MeasureJoin(Channel(*clip, c));
        EXPECT_LE(j.jump, j.typicalStep);
        EXPECT_LE(j.jump, 2 * j.nearbyStep);
      }
    }
  }
}

TEST(ShippedMusic, AllTheGamesAudioStaysUnderTwentyMegabytes) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Resources::Root())) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".ogg" || ext == ".wav")) bytes += entry.file_size();
  }
  EXPECT_GT(bytes, 0u);
  EXPECT_LT(bytes, 20u * 1024 * 1024);
}

}  // namespace
}  // namespace sw::test
