// Measuring a part: CalculateMeshData over a part-sized mesh of about 10 000 triangles, placed
// with a non-uniform scale and a turn as the workshop places parts. The "per_triangle" counter is
// the time per triangle (the budget is 20 ns).
#include <benchmark/benchmark.h>

#include "platform/mesh/MeshBuilder.h"
#include "workshop/UtilsMesh.h"

namespace {

sw::Mesh DetailedPart() {
  // 100 slices × 50 bands: 100 × (48 × 2 + 2) = 9 800 triangles.
  return sw::MeshBuilder::Sphere(0.5f, 100, 50);
}

void BM_CalculateMeshData(benchmark::State& state) {
  const sw::Mesh mesh = DetailedPart();
  const sw::Mat4 placement = glm::translate(sw::Mat4(1.0f), sw::Vec3(0.4f, 0.1f, 0)) *
                             glm::rotate(sw::Mat4(1.0f), glm::radians(15.0f), sw::Vec3(0, 0, 1)) *
                             glm::scale(sw::Mat4(1.0f), sw::Vec3(2.0f, 1.0f, 1.5f));
  const sw::PlacedMesh placed{&mesh, placement};
  for (auto _ : state) {
    sw::MeshData data = sw::UtilsMesh::CalculateMeshData({&placed, 1}, sw::Vec3(0.1f, 0, 0));
    benchmark::DoNotOptimize(data);
  }
  const auto triangles = static_cast<double>(mesh.TriangleCount());
  state.counters["triangles"] = triangles;
  state.counters["per_triangle"] = benchmark::Counter(
      triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateMeshData);

}  // namespace

BENCHMARK_MAIN();
