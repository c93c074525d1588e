// Routines, delayed calls and events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace sw {
namespace {

// Owner for the routines, delayed calls and listeners under test. The log lets nested routines
// record their order in one place.
class Host : public Component {
 public:
  SW_COMPONENT(Host)
  std::vector<std::string> log;
};
SW_REGISTER_COMPONENT(Host)

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);  // every frame is 0.02 s
    host = Engine::Get().ActiveScene().CreateObject("host")->AddComponent<Host>();
  }
  void TearDown() override { Engine::Get().Reset(); }
  // The 0 passed as frame time does not stop the clock: in fixed step mode each frame still
  // advances 0.02 s, so n frames are n * 0.02 s of game time at time scale 1.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().Frame(0);
  }
  Host* host = nullptr;
};

// Counts before it waits, so the count is one for the start plus one for each frame in which it
// was resumed. The int must outlive the last frame that runs the routine, since only its address
// is held.
Routine Ticker(int* count) {
  for (;;) {
    ++*count;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
  int count = 0;
  host->StartRoutine("tick", Ticker(&count));
  EXPECT_EQ(count, 1);
  Frames(3);
  // One from the start and three from the frames.
  EXPECT_EQ(count, 4);
  host->StopRoutine("tick");
  Frames(2);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(host->IsRoutineRunning("tick"));
}

Routine WaitThenMark(bool* done, float seconds) {
  co_await WaitSeconds(seconds);
  *done = true;
}

TEST_F(RoutineTest, WaitsInGameTimeAndFreezesWithTimeScaleZero) {
  bool done = false;
  host->StartRoutine("wait", WaitThenMark(&done, 0.1f));
  Frames(4);  // 0.08 s
  EXPECT_FALSE(done);
  Time::SetTimeScale(0);
  Frames(50);
  EXPECT_FALSE(done) << "game time is frozen";
  Time::SetTimeScale(1);
  // Frozen frames add nothing, so the clock goes on from 0.08 s. These two frames bring it to 0.12
  // s, past the 0.1 s asked for.
  Frames(2);
  EXPECT_TRUE(done);
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child start");
  co_await NextFrame();
  log->push_back("child end");
}

// The last wait needs more than 10 log entries, but the two routines write only four before it, so
// the parent stays suspended there and "never" is not written.
Routine Parent(std::vector<std::string>* log) {
  log->push_back("parent start");
  co_await Child(log);
  log->push_back("parent after child");
  co_await WaitUntil([log] { return log->size() > 10; });
  log->push_back("never");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  host->StartRoutine("p", Parent(&host->log));
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent start", "child start"}));
  // One frame is enough for both new entries: when the child ends, the parent goes on in that same
  // frame.
  Frames(1);
  EXPECT_EQ(host->log,
            (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST_F(RoutineTest, StopsWhenOwnerDestroyedOrDeactivated) {
  int a = 0;
  int b = 0;
  Host* other = Engine::Get().ActiveScene().CreateObject("other")->AddComponent<Host>();
  host->StartRoutine("t", Ticker(&a));
  other->StartRoutine("t", Ticker(&b));
  Engine::Get().ActiveScene().Destroy(&host->Object());
  // Deactivation stops the routine at once, so b keeps the 1 from its start. The destroy request
  // above only takes effect at the end of the frame, so a gets one more turn.
  other->Object().SetActive(false);
  Frames(3);
  EXPECT_EQ(a, 2) << "ran in the frame of the destroy request, then stopped";
  EXPECT_EQ(b, 1);
  EXPECT_EQ(Engine::Get().ActiveScene().Routines().Count(), 0u);
}

// Waits once before throwing, so that the error comes up inside a frame and not in StartRoutine.
Routine Thrower() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnErrorStopsOnlyThatRoutine) {
  int count = 0;
  host->StartRoutine("bad", Thrower());
  host->StartRoutine("good", Ticker(&count));
  // The first frame resumes the thrower and ends it; the second shows that frames still run and
  // that the other routine is kept.
  Frames(2);
  EXPECT_FALSE(host->IsRoutineRunning("bad"));
  EXPECT_TRUE(host->IsRoutineRunning("good"));
}

TEST_F(RoutineTest, DelayedCallsRunOnTimeAndCancelledOnesNever) {
  int ran = 0;
  int cancelled = 0;
  int repeated = 0;
  host->Invoke("once", 0.05f, [&] { ++ran; });
  host->Invoke("cancel", 0.05f, [&] { ++cancelled; });
  host->Invoke(
      "repeat", 0.0f, [&] { ++repeated; }, 0.04f);
  EXPECT_TRUE(host->IsInvoking("cancel"));
  host->CancelInvoke("cancel");
  EXPECT_FALSE(host->IsInvoking("cancel"));
  // Two frames reach 0.04 s, short of 0.05 s; the third reaches 0.06 s and runs the call.
  Frames(2);
  EXPECT_EQ(ran, 0);
  Frames(1);
  EXPECT_EQ(ran, 1);
  Frames(5);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(repeated, 5);  // due at 0, 0.04, 0.08, 0.12, 0.16: frames 1, 2, 4, 6, 8
  // Eight frames have passed, so the clock stands at 0.16 s. The owner goes at the end of the next
  // frame, at 0.18 s, before the repeat due at 0.20 s.
  Engine::Get().ActiveScene().Destroy(&host->Object());
  Frames(10);
  EXPECT_EQ(repeated, 5) << "calls stop with their owner (destroyed before 0.20)";
}

// ---------------- events ----------------

struct Listener {
  std::vector<int> seen;
  void OnValue(int v) { seen.push_back(v); }
};

TEST(EventTest, CallsInOrderAddedAndRemovesByOwnerAndOperation) {
  Event<int> e;
  std::vector<std::string> order;
  Listener a, b;
  e.AddListener([&](int) { order.push_back("lambda"); });
  e.AddListener(&a, &Listener::OnValue);
  e.AddListener(&b, &Listener::OnValue);
  e.Invoke(1);
  // Owner and operation together pick the listener: b has the same operation and still hears the
  // second raise.
  e.RemoveListener(&a, &Listener::OnValue);
  e.Invoke(2);
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(a.seen, std::vector<int>{1});
  EXPECT_EQ(b.seen, (std::vector<int>{1, 2}));
}

TEST(EventTest, NoListenersDoesNothing) {
  Event<> e;
  EXPECT_NO_THROW(e.Invoke());
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST(EventTest, ListenerMayRemoveItselfAndAddOthersDuringARaise) {
  Event<> e;
  int first = 0, second = 0, added = 0;
  Subscription self;
  // The lambda captures self by reference, so it sees the subscription assigned here although it
  // was still empty when the lambda was made.
  self = e.Subscribe([&] {
    ++first;
    self.Reset();  // one-shot
    e.AddListener([&] { ++added; });
  });
  e.AddListener([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(added, 0) << "a listener added during a raise waits for the next one";
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(added, 1);
}

TEST(EventTest, ListenerRemovedDuringARaiseIsNotCalledAfterwards) {
  Event<> e;
  int later = 0;
  Subscription victim;
  // Added first and so called first: the victim is gone before its turn in the same raise.
  e.AddListener([&] { victim.Reset(); });
  victim = e.Subscribe([&] { ++later; });
  e.Invoke();
  EXPECT_EQ(later, 0);
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
  Subscription s;
  {
    Event<> e;
    s = e.Subscribe([] {});
  }
  EXPECT_FALSE(s.Active());
  // Resetting after the event is gone must do nothing.
  s.Reset();
}

TEST_F(RoutineTest, ComponentListenersGoWithTheComponent) {
  Event<int> e;
  int calls = 0;
  host->Listen(e, [&](int) { ++calls; });
  e.Invoke(1);
  // The listener is dropped with its component, without a call to RemoveListener. The event itself
  // lives on and must not keep a call into a destroyed object.
  Engine::Get().ActiveScene().Destroy(&host->Object());
  Frames(1);
  e.Invoke(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.ListenerCount(), 0u);
}

}  // namespace
}  // namespace sw
