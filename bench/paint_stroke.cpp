// Painting: one brush stroke of width 8 (a 16 × 16 block) on a 1024 × 1024 texture, blended on
// the block alone against the whole-texture path that reads and writes every pixel as floats,
// side by side with their ratio (target: the block path at least 50 times faster, at most 5 µs);
// and saving a painted 512 × 512 texture with its atomic write (target: at most 5 ms).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/Storage.h"
#include "platform/render/Texture.h"
#include "shared/TextureFile.h"
#include "workshop/PaintSquare.h"

namespace sw {
namespace {

constexpr int kSide = 1024;
constexpr int kBrushWidth = 8;
const Color kPaint{0.9f, 0.2f, 0.1f, 1};

// Strokes walk across the texture so no two land on exactly the same block.
int StrokeX(int i) {
  return (i * 37) % (kSide - 2 * kBrushWidth);
}
int StrokeY(int i) {
  return (i * 53) % (kSide - 2 * kBrushWidth);
}

void BM_StrokeBlock(benchmark::State& state) {
  Texture texture(kSide, kSide, {200, 200, 200, 255});
  int i = 0;
  for (auto _ : state) {
    ModifiedPixels m =
        Utils::PaintSquare(texture, StrokeX(i), StrokeY(i), 2 * kBrushWidth, 2 * kBrushWidth, kPaint, 0.5f);
    benchmark::DoNotOptimize(m);
    ++i;
  }
}
BENCHMARK(BM_StrokeBlock)->Unit(benchmark::kMicrosecond);

void BM_StrokeWholeTexture(benchmark::State& state) {
  Texture texture(kSide, kSide, {200, 200, 200, 255});
  int i = 0;
  for (auto _ : state) {
    ModifiedPixels m = Utils::PaintSquareWholeTexture(texture, StrokeX(i), StrokeY(i), 2 * kBrushWidth,
                                                      2 * kBrushWidth, kPaint, 0.5f);
    benchmark::DoNotOptimize(m);
    ++i;
  }
}
BENCHMARK(BM_StrokeWholeTexture)->Unit(benchmark::kMillisecond);

// Both paths in one run: block_us and whole_us per stroke and whole ÷ block (floor: 50).
void BM_StrokeBlockBesideWhole(benchmark::State& state) {
  Texture block(kSide, kSide, {200, 200, 200, 255}), whole = block;
  using Clock = std::chrono::steady_clock;
  double blockSeconds = 0, wholeSeconds = 0;
  int strokes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int k = 0; k < 100; ++k)
      benchmark::DoNotOptimize(Utils::PaintSquare(block, StrokeX(strokes + k), StrokeY(strokes + k),
                                                  2 * kBrushWidth, 2 * kBrushWidth, kPaint, 0.5f));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Utils::PaintSquareWholeTexture(whole, StrokeX(strokes), StrokeY(strokes),
                                                            2 * kBrushWidth, 2 * kBrushWidth, kPaint, 0.5f));
    const auto t2 = Clock::now();
    blockSeconds += std::chrono::duration<double>(t1 - t0).count() / 100;
    wholeSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++strokes;
  }
  state.counters["block_us"] = blockSeconds / strokes * 1e6;
  state.counters["whole_us"] = wholeSeconds / strokes * 1e6;
  state.counters["ratio"] = blockSeconds > 0 ? wholeSeconds / blockSeconds : 0;
}
BENCHMARK(BM_StrokeBlockBesideWhole)->Unit(benchmark::kMillisecond)->Iterations(30);

// Saving a painting: the copy's bytes taken and written atomically to the Textures folder.
void BM_SavePainted512(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("skywright-bench-paint-" + std::to_string(getpid()));
  Texture texture(512, 512, {120, 80, 40, 255});
  int n = 0;
  for (auto _ : state) {
    TexturePixels pixels;
    pixels.width = texture.Width();
    pixels.height = texture.Height();
    pixels.rgba.assign(texture.Data().begin(), texture.Data().end());
    WriteTextureFile(folder.string(), "painting" + std::to_string(n++ % 8), pixels);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SavePainted512)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
