// Downloadable content: a 50 MiB bundle from a loopback server through the game's HTTP client,
// looked at as frames look at it (the longest look is the most a frame is held by networking); unpacking
// a part bundle of 200 catalogue files; and a level scene built from a bundle beside the same
// scene built in.
//
// Targets: at least 200 MiB/s (bare curl on one thread is printed as the floor) with no look at
// the request longer than 2 ms; the unpack at most 50 ms; the scene
// from a bundle at most 1.5 times the built-in one (the ratio is printed as "x_builtin").
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "content/BundleStorage.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/net/BundleWriter.h"
#include "platform/net/Http.h"
#include "platform/net/LoadedBundles.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

std::string TempDir(const char* tag) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string("skywright-bench-") + tag + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  return pattern;
}

class Server {
 public:
  explicit Server(std::string body) : body_(std::move(body)) {
    server_.Get("/bundle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/bundle"; }

 private:
  std::string body_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// `frameGapMs`: the rest of a frame the game spends elsewhere between looks at the request.
void Download(benchmark::State& state, int frameGapMs) {
  constexpr std::size_t kBytes = std::size_t{50} << 20;
  Server server(std::string(kBytes, 'b'));
  std::vector<double> looksMs;
  for (auto _ : state) {
    HttpOptions options;
    options.timeoutSeconds = 600;
    auto request = Http::Get(server.Url(), options);
    while (true) {
      const auto start = std::chrono::steady_clock::now();
      const bool done = request->Done();
      const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
      looksMs.push_back(took.count());
      if (done) break;
      if (frameGapMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(frameGapMs));
    }
    if (!request->Succeeded() || request->BytesReceived() != kBytes) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
  state.counters["MiB_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50.0, benchmark::Counter::kIsRate);
  state.counters["target_MiB_per_s"] = 200;
  // The longest look is what a frame is held at worst; on a busy machine a look the scheduler
  // interrupts shows too, so the 99th percentile is printed beside it.
  std::sort(looksMs.begin(), looksMs.end());
  state.counters["longest_look_ms"] = looksMs.empty() ? 0 : looksMs.back();
  state.counters["p99_look_ms"] = looksMs.empty() ? 0 : looksMs[looksMs.size() * 99 / 100];
  state.counters["look_limit_ms"] = 2;
  state.counters["looks"] = static_cast<double>(looksMs.size()) / static_cast<double>(state.iterations());
}
// Looked at once per 60 Hz frame, the frame's other work standing in as a 15 ms sleep.
void BM_Download50MiBAt60Hz(benchmark::State& state) {
  Download(state, 15);
}
BENCHMARK(BM_Download50MiBAt60Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// On the disk (arg 0) and on a tmpfs folder (arg 1): the disk figure is mostly the one flush of
// the staged files and of the renames, and shares the disk with whatever else runs.
// The floor: the same download by bare curl into memory on this thread, nothing of the game.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<std::vector<char>*>(user);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}
void BM_FloorBareCurlDownload50MiB(benchmark::State& state) {
  constexpr std::size_t kBytes = std::size_t{50} << 20;
  Server server(std::string(kBytes, 'b'));
  const std::string url = server.Url();
  for (auto _ : state) {
    std::vector<char> body;
    body.reserve(kBytes);
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBytes) state.SkipWithError("download failed");
    curl_easy_cleanup(easy);
  }
  state.counters["MiB_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 50.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FloorBareCurlDownload50MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackPartBundle200Files(benchmark::State& state) {
  std::string data = TempDir("unpack");
  if (state.range(0) == 1) {
    std::filesystem::remove_all(data);
    data = "/dev/shm/skywright-bench-unpack-" + std::to_string(::getpid());
    fs::CreateDirectories(data);
  }
  PersistentDirectory::Set(data);
  PreferenceStore::Reopen(fs::Join(data, "preferences.sqlite"));
  const std::string button = *Resources::LoadText("PartButtons/LiftPartButtons", "L_PaperWing");
  std::vector<BundleFile> files;
  Json names = Json::array();
  for (int i = 0; i < 200; ++i) {
    const std::string name = "L_Wing" + std::to_string(i) + ".json";
    names.push_back(name);
    files.push_back({name, AssetKind::Text, "Texts/" + name, {button.begin(), button.end()}});
  }
  for (const auto& list : PartBundleLists()) {
    const std::string text =
        list.listName == "lpButtons" ? WriteJson(Json{{"Strings", names}}) : R"({"Strings":[]})";
    files.push_back({std::string(list.listName),
                     AssetKind::Text,
                     "Lists/" + std::string(list.listName) + ".json",
                     {text.begin(), text.end()}});
  }
  const std::string path = fs::Join(data, "source");
  WriteBundle(path, "Parts", files);
  const auto bytes = fs::ReadBytes(path);
  for (auto _ : state) {
    auto bundle = BundleStorage::OpenDownloaded("Parts", bytes);
    BundleStorage::UnpackPartBundle(*bundle, bytes);
  }
  state.counters["limit_ms"] = 50;
  std::filesystem::remove_all(data);
  PersistentDirectory::Set("");
}
BENCHMARK(BM_UnpackPartBundle200Files)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double& BuiltInSceneNs() {
  static double ns = 0;
  return ns;
}

void BM_LevelSceneBuiltIn(benchmark::State& state) {
  Engine::Get().Reset();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Engine::Get().LoadSceneNow("Level1-1");
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  BuiltInSceneNs() = took.count() / static_cast<double>(state.iterations());
  Engine::Get().Reset();
}
BENCHMARK(BM_LevelSceneBuiltIn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelSceneFromBundle(benchmark::State& state) {
  const std::string folder = TempDir("scene");
  const std::string text = *Resources::LoadText("Scenes", "Level1-1");
  WriteBundle(fs::Join(folder, "Levels"), "Levels",
              {{"Level9-1", AssetKind::Scene, "Scenes/Level9-1.json", {text.begin(), text.end()}}});
  LoadedBundles::Load(fs::Join(folder, "Levels"), "Levels");
  Engine::Get().Reset();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) Engine::Get().LoadSceneNow("Level9-1");
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  if (BuiltInSceneNs() > 0)
    state.counters["x_builtin"] = took.count() / static_cast<double>(state.iterations()) / BuiltInSceneNs();
  state.counters["limit_x"] = 1.5;
  Engine::Get().Reset();
  LoadedBundles::Clear();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelSceneFromBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
