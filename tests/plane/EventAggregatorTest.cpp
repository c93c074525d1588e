// The event bus as a scene service.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "shared/EventAggregator.h"

namespace sw {
namespace {

// The engine is reset on both sides of every test, so no bus or listener made in one test is still
// there when the next one starts.
class EventAggregatorTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }
};

TEST_F(EventAggregatorTest, InstanceIsCreatedOnceNamedAfterTheClass) {
  EventAggregator& bus = EventAggregator::Instance();
  EXPECT_EQ(&bus, &EventAggregator::Instance());
  EXPECT_EQ(bus.Object().Name(), "EventAggregator");
  EXPECT_EQ(Engine::Get().ActiveScene().FindComponents<EventAggregator>().size(), 1u);
}

// Listeners belong to one bus object and go with it when the scene is replaced; code that listens
// must subscribe again in the new scene.
TEST_F(EventAggregatorTest, AfterASceneChangeTheBusIsNewAndOldListenersAreNeverCalled) {
  int oldCalls = 0;
  EventAggregator& first = EventAggregator::Instance();
  first.PartAddedEvent.AddListener([&](SceneObject*) { ++oldCalls; });
  first.ActivePlaneChangedEvent.AddListener([&](SceneObject*, PlanePresentationData*, bool) { ++oldCalls; });
  // A handle, unlike the reference `first`, can still be asked after the reset whether its object
  // is alive. `first` must not be used past that point.
  Handle<EventAggregator> firstHandle(&first);

  Engine::Get().ResetScene("Next");
  EXPECT_FALSE(firstHandle);
  EventAggregator& second = EventAggregator::Instance();
  EXPECT_EQ(second.PartAddedEvent.ListenerCount(), 0u);
  EXPECT_EQ(second.ActivePlaneChangedEvent.ListenerCount(), 0u);
  second.PartAddedEvent.Invoke(nullptr);
  second.ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
  EXPECT_EQ(oldCalls, 0);
}

// The bus is placed before the first Instance() call: Instance() has to find the existing
// component and not create a second one beside it.
TEST_F(EventAggregatorTest, ABusPlacedInTheSceneByHandIsTheInstance) {
  SceneObject* placed = Engine::Get().ActiveScene().CreateObject("Bus");
  auto* bus = placed->AddComponent<EventAggregator>();
  EXPECT_EQ(&EventAggregator::Instance(), bus);
}

TEST_F(EventAggregatorTest, ChannelsCarryTheirArguments) {
  EventAggregator& bus = EventAggregator::Instance();
  TouchMode seenMode = TouchMode::Default;
  SceneObject* seenPart = nullptr;
  // The listener adds to this instead of assigning, so a repair delivered twice would show up as
  // 25, not 12.5.
  float repaired = 0;
  bus.TouchModeChangedEvent.AddListener([&](TouchMode m, SceneObject* p) {
    seenMode = m;
    seenPart = p;
  });
  bus.PartRepairedEvent.AddListener([&](SceneObject*, float amount) { repaired += amount; });
  SceneObject* part = Engine::Get().ActiveScene().CreateObject("Part");
  bus.TouchModeChangedEvent.Invoke(TouchMode::Repairing, part);
  bus.PartRepairedEvent.Invoke(part, 12.5f);
  EXPECT_EQ(seenMode, TouchMode::Repairing);
  EXPECT_EQ(seenPart, part);
  EXPECT_FLOAT_EQ(repaired, 12.5f);
}

}  // namespace
}  // namespace sw
