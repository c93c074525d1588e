// Engine core costs: frame dispatch, event raising, template instantiation, and the heap
// allocations of a steady frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace sw {
namespace {

// Times small engine operations on scenes filled with this tiny component, whose Update does one
// increment so that the engine's own work dominates. The benchmarks that need a scene share the
// one global Engine, so each resets it before building its objects and again after reading its
// results. Event raising needs no scene and runs on a local event.
class Counter : public Component {
 public:
  SW_COMPONENT(Counter)
  float speed = 1;
  int ticks = 0;
  std::string label = "counter";
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("ticks", ticks);
    v("label", label);
  }
  void Update() override { ++ticks; }
};
SW_REGISTER_COMPONENT(Counter)

// Time per enabled component per frame call (Update), 10,000 components.
void BM_FrameDispatch(benchmark::State& state) {
  Engine::Get().Reset();
  Scene& scene = Engine::Get().ActiveScene();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) scene.CreateObject("o")->AddComponent<Counter>();
  // Run before the timed loop, so the cost of starting the components stays out of the figure.
  scene.RunFrame(0);  // starts
  for (auto _ : state) scene.RunFrame(0);
  state.SetItemsProcessed(state.iterations() * n);
  // Inverting the rate gives elapsed time divided by this value. With 10,000 components, 1,000
  // iterations give 0.01, so 0.2 s elapsed reads as 20 ns.
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Engine::Get().Reset();
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

// Time per listener when raising an event.
void BM_EventRaise(benchmark::State& state) {
  Event<float> e;
  const int n = static_cast<int>(state.range(0));
  float sum = 0;
  for (int i = 0; i < n; ++i) e.AddListener([&sum](float v) { sum += v; });
  for (auto _ : state) {
    e.Invoke(1.0f);
    // Keeps the compiler from dropping the listeners' additions as unused work.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_listener"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventRaise)->Arg(100)->Arg(1000);

// Instantiating a 20-object template with 3 components on each object.
void BM_InstantiateTemplate(benchmark::State& state) {
  Engine::Get().Reset();
  Scene& scene = Engine::Get().ActiveScene();
  auto prototype = std::make_unique<SceneObject>("Template");
  // Taken before the move below, which leaves `prototype` null while the scene owns the object.
  SceneObject* proto = prototype.get();
  scene.Adopt(std::move(prototype));
  proto->SetActive(false);
  Transform* parent = &proto->GetTransform();
  for (int i = 0; i < 19; ++i) {
    SceneObject* c = scene.CreateObject("Child" + std::to_string(i), parent);
    // Every fourth child becomes the next parent: Child0 to Child3 hang under the root, Child4 to
    // Child7 under Child3, and so on down to Child15.
    if (i % 4 == 3) parent = &c->GetTransform();
  }
  proto->VisitSubtree([](SceneObject& o) {
    for (int k = 0; k < 3; ++k) o.AddComponent<Counter>();
    return true;
  });
  for (auto _ : state) {
    SceneObject* copy = scene.Instantiate(*proto);
    benchmark::DoNotOptimize(copy);
    // The copy is destroyed off the clock, so the scene doesn't grow from one iteration to the
    // next.
    state.PauseTiming();
    scene.DestroyImmediate(copy);
    state.ResumeTiming();
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// Heap allocations in a steady frame of a scene with no routines or delayed calls being started.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  Engine::Get().Reset();
  Engine::Get().SetFixedStepMode(true);
  Scene& scene = Engine::Get().ActiveScene();
  for (int i = 0; i < 1000; ++i) scene.CreateObject("o")->AddComponent<Counter>();
  // Two warm-up frames keep first-frame allocations out of the count, which starts below.
  Engine::Get().Frame(0);
  Engine::Get().Frame(0);
  long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    Engine::Get().Frame(0);
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
  Engine::Get().Reset();
}
BENCHMARK(BM_SteadyFrameAllocations);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
