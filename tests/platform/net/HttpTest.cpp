/*
 * Checks HTTP requests against a small server on the local machine that can be told to cut an
 * answer short, stall or send slowly. A request starts with Get or PostForm and runs on a worker,
 * while the test waits for it with a time limit or polls it. It ends as a success, an HTTP error
 * or a network error, and the tests insist that a failed one gives a reason. The last two tests
 * cover URL building and SHA-256 digests, which need no server.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include "platform/net/Sha256.h"
#include "support/LoopbackServer.h"

namespace sw {
namespace {

using test::LoopbackAnswer;
using test::LoopbackServer;

TEST(Http, GetReturnsBodyCodeAndFullProgress) {
  LoopbackServer server;
  server.Set("/hello", "hello there");
  auto request = Http::Get(server.Url("/hello"));
  // The wait is asserted, since the results below mean something only once the request is done.
  ASSERT_TRUE(Http::WaitFor(*request, 5));
  EXPECT_TRUE(request->Succeeded()) << request->ErrorText();
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Text(), "hello there");
  EXPECT_FLOAT_EQ(request->Progress(), 1.0f);
  EXPECT_EQ(request->ErrorText(), "");
  // The count covers the whole process, so a request left running by another test would show here.
  EXPECT_EQ(Http::RunningCount(), 0);
}

// Each way a server or the network lets a download down ends in a failure with a reason, never
// in a success with half a body.
TEST(Http, FailuresAreNeverSuccesses) {
  LoopbackServer server;
  const std::string body(200000, 'x');
  server.Set("/broken", "oops", 500);
  LoopbackAnswer truncated;
  truncated.body = body;
  // The first 1000 of 200000 bytes go out, so the client can notice that the body is incomplete.
  truncated.sendBytes = 1000;
  server.Set("/truncated", truncated);
  LoopbackAnswer stalled = truncated;
  // Same short answer, but the connection stays silent instead of ending; without a stall limit
  // the client would go on waiting.
  stalled.stall = true;
  server.Set("/stalled", stalled);
  server.Set("/big", body);

  struct Case {
    std::string name;
    std::string url;
    HttpOptions options;
    bool networkError;
    bool httpError;
  };
  HttpOptions quick;
  quick.timeoutSeconds = 5;
  HttpOptions stallQuick;
  stallQuick.stallSeconds = 1;
  HttpOptions tiny;
  tiny.maxBodyBytes = 1000;
  // The two flags tell the failures apart: a full answer with a bad status is an HTTP error,
  // anything that keeps the answer from arriving or being accepted is a network error. Each row
  // has exactly one of them set.
  const std::vector<Case> cases = {
      {"404", server.Url("/missing"), quick, false, true},
      {"500", server.Url("/broken"), quick, false, true},
      {"body cut short", server.Url("/truncated"), quick, true, false},
      {"stall mid-body", server.Url("/stalled"), stallQuick, true, false},
      {"larger than allowed", server.Url("/big"), tiny, true, false},
      {"nobody listening", "http://127.0.0.1:1/none", quick, true, false},
      {"not http", "file:///etc/passwd", quick, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = Http::Get(c.url, c.options);
    // Ten seconds is longer than the 5 s time-out and the 1 s stall limit, so the request should
    // end by its own rules first.
    ASSERT_TRUE(Http::WaitFor(*request, 10));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->NetworkError(), c.networkError) << request->ErrorText();
    EXPECT_EQ(request->HttpError(), c.httpError);
    EXPECT_NE(request->ErrorText(), "");
    if (c.networkError) {
      EXPECT_TRUE(request->Body().empty());  // half a body is never handed on
    }
  }
}

TEST(Http, WholeRequestTimeOut) {
  LoopbackServer server;
  LoopbackAnswer slow;
  slow.body = std::string(100000, 'y');
  slow.bytesPer10ms = 100;  // 10 s for the whole body
  server.Set("/slow", slow);
  HttpOptions options;
  // Data keeps trickling in, so the connection isn't silent; the limit on the whole request has to
  // end it, long before the 10 s are up.
  options.timeoutSeconds = 0.5;
  auto request = Http::Get(server.Url("/slow"), options);
  ASSERT_TRUE(Http::WaitFor(*request, 5));
  EXPECT_TRUE(request->NetworkError());
  EXPECT_NE(request->ErrorText().find("timed out"), std::string::npos) << request->ErrorText();
}

TEST(Http, ProgressGrowsWhileASlowBodyArrives) {
  LoopbackServer server;
  LoopbackAnswer slow;
  slow.body = std::string(20000, 'z');
  // 20000 bytes at 1000 per 10 ms take about 200 ms, long enough for several polls 50 ms apart.
  slow.bytesPer10ms = 1000;
  server.Set("/slow", slow);
  auto request = Http::Get(server.Url("/slow"));
  float seenMidway = 0;
  while (!Http::WaitFor(*request, 0.05)) {
    // Strictly between 0 and 1, so a progress that jumps from nothing to finished leaves
    // seenMidway at 0 and fails.
    if (request->Progress() > 0 && request->Progress() < 1) seenMidway = request->Progress();
  }
  EXPECT_GT(seenMidway, 0.0f);
  EXPECT_TRUE(request->Succeeded());
  EXPECT_EQ(request->BytesExpected(), 20000);
}

TEST(Http, PostSendsEncodedFormFields) {
  LoopbackServer server;
  server.Set("/GetNewerFilesInfo.php", "[]");
  auto request =
      Http::PostForm(server.Url("/GetNewerFilesInfo.php"), {{"userVersion", "0"}, {"a b", "x&y=z"}});
  ASSERT_TRUE(Http::WaitFor(*request, 5));
  EXPECT_TRUE(request->Succeeded());
  ASSERT_EQ(server.Posts().size(), 1u);
  // Names and values are both escaped, with a space as %20. Left as it is, the & in "x&y=z" would
  // start a second field called y.
  EXPECT_EQ(server.Posts()[0], "/GetNewerFilesInfo.php?userVersion=0&a%20b=x%26y%3Dz");
}

// The worker does the transfer: asking a running request never waits, however the server behaves.
TEST(Http, AskingARunningRequestNeverWaits) {
  LoopbackServer server;
  LoopbackAnswer stalled;
  stalled.body = std::string(1000, 's');
  stalled.sendBytes = 10;
  stalled.stall = true;
  server.Set("/s", stalled);
  auto request = Http::Get(server.Url("/s"));
  double longest = 0;
  // 200 rounds with a pause of 0.5 ms watch the request for at least 100 ms. It can't finish
  // meanwhile, as 10 of its 1000 bytes are sent.
  for (int i = 0; i < 200; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(request->Done());
    request->Progress();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    longest = std::max(longest, took.count());
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  EXPECT_LT(longest, 50.0);  // a generous bound: the point is that it does not wait for the network
  request->Cancel();
}

TEST(Http, CancelEndsARequestAsFailed) {
  LoopbackServer server;
  LoopbackAnswer stalled;
  stalled.body = "abc";
  stalled.sendBytes = 1;
  stalled.stall = true;
  server.Set("/s", stalled);
  auto request = Http::Get(server.Url("/s"));
  // Gives the transfer time to start, so that a running request is cancelled and not one still
  // waiting its turn.
  Http::Wait(0.1);
  request->Cancel();
  // Cancel takes effect for the caller at once; the worker may need longer to wind down, hence the
  // polling below, which allows at least 500 × 2 ms = 1 s.
  EXPECT_TRUE(request->Done());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->ErrorText(), "cancelled");
  for (int i = 0; i < 500 && Http::RunningCount() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(Http::RunningCount(), 0);
}

TEST(Http, EscapeAndJoin) {
  // The slashes are escaped too, so a name can't add path segments to a URL. Dots are unreserved
  // characters and stay.
  EXPECT_EQ(Http::Escape("Islands Levels/../x"), "Islands%20Levels%2F..%2Fx");
  EXPECT_EQ(Http::Escape("A-z_0.9~"), "A-z_0.9~");
  // Exactly one slash joins the parts, whether or not the base ends with one.
  EXPECT_EQ(Http::JoinUrl("http://h:1/", "b"), "http://h:1/b");
  EXPECT_EQ(Http::JoinUrl("http://h:1", "b"), "http://h:1/b");
}

TEST(Sha256, KnownDigestsAndComparison) {
  EXPECT_EQ(Sha256Hex(std::string_view("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string_view("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string abc = "abc";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size());
  // Hex digits compare without regard to case.
  EXPECT_TRUE(Sha256Matches(bytes, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  // The first 8 of 64 digits are correct, but a matching prefix isn't enough.
  EXPECT_FALSE(Sha256Matches(bytes, "ba7816bf"));
  EXPECT_FALSE(Sha256Matches(bytes, std::string(64, '0')));
  EXPECT_FALSE(Sha256Matches(bytes, ""));
}

}  // namespace
}  // namespace sw
