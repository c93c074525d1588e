/*
 * Runs the process-wide RemoteConfig against a loopback server and a cache file in a temporary
 * folder. Each fetch is driven to its end by polling, and the responses the listener collects in
 * `heard` are then compared with the values the configuration returns. The tests cover the order
 * default, remote, cached, and answers or cache files that cannot be used.
 */
#include "platform/net/RemoteConfig.h"

#include <gtest/gtest.h>

#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "support/LoopbackServer.h"

namespace sw {
namespace {

// RemoteConfig is one shared instance, so it is reset on both sides of each test; otherwise an
// address or values set by one test would reach the next.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoteConfig::Get().Reset();
    RemoteConfig::Get().SetCachePath(folder.File("RemoteConfig.json"));
    RemoteConfig::Get().FetchCompleted.AddListener([this](const ConfigResponse& r) { heard.push_back(r); },
                                                   this);
  }
  void TearDown() override { RemoteConfig::Get().Reset(); }

  // Fetches and waits for the request's end.
  void FetchAndWait() {
    auto& config = RemoteConfig::Get();
    config.Fetch();
    // The loop is bounded, so a request that never ends fails the assertion below instead of
    // hanging the run.
    for (int i = 0; i < 200 && config.Fetching(); ++i) {
      Http::Wait(0.02);
      config.Poll();
    }
    ASSERT_FALSE(config.Fetching());
  }

  test::TempFolder folder;
  test::LoopbackServer server;
  std::vector<ConfigResponse> heard;
};

TEST_F(RemoteConfigTest, DefaultThenRemoteThenCachedWhenOffline) {
  auto& config = RemoteConfig::Get();
  server.Set("/config.json", R"({"DLCServerURL": "http://x", "WorldBundleNames": {"Strings": ["A"]}})");

  // No address at all: the defaults, failed.
  FetchAndWait();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].origin, ConfigOrigin::Default);
  EXPECT_EQ(heard[0].status, ConfigRequestStatus::Failed);
  EXPECT_EQ(config.GetString("DLCServerURL", "none"), "none");

  heard.clear();
  config.SetAddress(server.Url("/config.json"));
  FetchAndWait();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].origin, ConfigOrigin::Remote);
  EXPECT_EQ(heard[0].status, ConfigRequestStatus::Success);
  EXPECT_EQ(config.GetString("DLCServerURL"), "http://x");
  // A value that is not a string comes back as compact JSON text: the spaces in the served body
  // are gone.
  EXPECT_EQ(config.GetString("WorldBundleNames"), R"({"Strings":["A"]})");
  EXPECT_EQ(config.GetString("Missing"), "");
  EXPECT_TRUE(fs::Exists(folder.File("RemoteConfig.json")));

  // A later start without the server: the cached copy first (pending), then the failure, still
  // with the cached values.
  config.Reset();
  config.SetCachePath(folder.File("RemoteConfig.json"));
  // Nothing is expected to listen on port 1, so the fetch fails without the server being stopped.
  config.SetAddress("http://127.0.0.1:1/config.json");
  config.FetchCompleted.AddListener([this](const ConfigResponse& r) { heard.push_back(r); }, this);
  heard.clear();
  FetchAndWait();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].origin, ConfigOrigin::Cached);
  EXPECT_EQ(heard[0].status, ConfigRequestStatus::Pending);
  EXPECT_EQ(heard[1].origin, ConfigOrigin::Cached);
  EXPECT_EQ(heard[1].status, ConfigRequestStatus::Failed);
  EXPECT_EQ(config.GetString("DLCServerURL"), "http://x");
}

// An answer that is not a configuration keeps the values in use and the cache as it was.
TEST_F(RemoteConfigTest, BadAnswersChangeNothing) {
  auto& config = RemoteConfig::Get();
  fs::WriteTextAtomic(folder.File("RemoteConfig.json"), R"({"DLCServerURL": "http://cached"})");
  struct Case {
    std::string name;
    std::string body;
    int status;
  };
  // The first three have status 200, so the body alone must disqualify them; the last two carry a
  // valid object, so the status must.
  const std::vector<Case> cases = {
      {"not JSON", "<html>", 200}, {"an array", "[1,2]", 200}, {"a string", "\"x\"", 200},
      {"500", "{}", 500},          {"404", "{}", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Set("/config.json", c.body, c.status);
    config.SetAddress(server.Url("/config.json"));
    heard.clear();
    FetchAndWait();
    // A cached response may come before the failure, so only the last one is checked.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().status, ConfigRequestStatus::Failed);
    EXPECT_NE(heard.back().error, "");
    EXPECT_EQ(config.GetString("DLCServerURL"), "http://cached");
    // Compares the exact text, so rewriting the same values with different spacing would fail too.
    EXPECT_EQ(fs::ReadText(folder.File("RemoteConfig.json")), R"({"DLCServerURL": "http://cached"})");
  }
}

// With no address set the fetch fails; the single Default response shows that the unreadable file
// produced no cached one first.
TEST_F(RemoteConfigTest, ABrokenCacheIsIgnored) {
  fs::WriteTextAtomic(folder.File("RemoteConfig.json"), "{broken");
  FetchAndWait();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].origin, ConfigOrigin::Default);
}

}  // namespace
}  // namespace sw
