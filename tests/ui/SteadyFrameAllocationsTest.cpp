// Steady frames of the real screens allocate nothing on the heap: the Workshop with a 30-part
// plane built, and the MainMenu with its plane on show. Counted with this program's global
// operator new (every test of the program goes through it; only these tests read the count).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_set>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "shared/PlaneFileValidation.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form of new counts and takes its memory from malloc; every form of delete gives it
// back to free (the sanitizers check that the two always meet).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Counted(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* CountedOrThrow(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) {
  return CountedOrThrow(size);
}
void* operator new[](std::size_t size) {
  return CountedOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Counted(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace sw {
namespace {

constexpr float kDt = 1.0f / 60;

class SteadyFrameAllocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = (std::filesystem::temp_directory_path() / "skywright-frames-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder_.data()), nullptr);
    Log::SetEchoToStderr(false);
    Resources::SetRoot(SW_RESOURCE_DIR);
    Templates::ClearCache();
    PersistentDirectory::Set(folder_);
    PreferenceStore::Reopen(folder_ + "/preferences.sqlite");
    AudioDevice::OpenSilent();
    Screen::SetSize(1280, 720);
    Engine::Get().Reset();
    Input::Get().Reset();
    Input::Get().SetScreenSize(1280, 720);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Input::Get().Reset();
    AudioDevice::Close();
    PreferenceStore::Reopen(folder_ + "/closed.sqlite");
    PersistentDirectory::Set("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void Frame() {
    now_ += kDt;
    Input::Get().NewFrame(now_);
    Engine::Get().Frame(kDt);
  }
  // Allocations of `frames` frames after ten to settle (starts, first layouts, the opening's
  // delayed calls).
  long AllocationsOver(int frames) {
    for (int i = 0; i < 10; ++i) Frame();
    const long before = g_allocations.load();
    for (int i = 0; i < frames; ++i) Frame();
    return g_allocations.load() - before;
  }

 private:
  std::string folder_;
  double now_ = 0;
};

// The first 30 parts of the benchmarks' plane (the Biplane's parts repeated; parents first).
PlaneTreeJsonFormat ThirtyPartPlane() {
  PlaneTreeJsonFormat plane = ReadPlaneFile(
      fs::ReadText(std::string(SW_RESOURCE_DIR) + "/../bench/data/Hundred.json"), "Hundred.json");
  plane.PlaneParts.resize(30);
  std::unordered_set<std::string> kept;
  for (const PlanePartData& p : plane.PlaneParts) kept.insert(p.PartID);
  const auto keep = [&](auto& list) {
    std::erase_if(list, [&](const auto& e) { return !kept.count(e.PartID); });
  };
  keep(plane.LiftParts);
  keep(plane.ThrustParts);
  keep(plane.RudderParts);
  keep(plane.StructuralParts);
  return plane;
}

TEST_F(SteadyFrameAllocationsTest, WorkshopWithAThirtyPartPlane) {
  Engine::Get().LoadSceneNow("Workshop");
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(ThirtyPartPlane(), "");
  ASSERT_NE(root, nullptr);
  ActivePlaneManager::Instance().SetActivePlane(root);
  EXPECT_EQ(AllocationsOver(30), 0);
}

TEST_F(SteadyFrameAllocationsTest, MainMenuWithItsPlaneOnShow) {
  Engine::Get().LoadSceneNow("MainMenu");
  EXPECT_EQ(AllocationsOver(30), 0);
}

}  // namespace
}  // namespace sw
