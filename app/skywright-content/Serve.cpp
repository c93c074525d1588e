/*
 * Serves a built content folder over HTTP, and holds the tool's usage text. Serve binds the port
 * before anything else about the server is settled, because the configuration it hands out may
 * need the real address. It then registers the handlers, prints the address and blocks in the
 * listen call. The configuration is read once at the start, whereas bundles and catalogue replies
 * are read from disk on every request, so a change to RemoteConfig.json needs a restart to be
 * seen.
 */
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "ContentTool.h"
#include "content/ContentRecords.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"

namespace sw::contenttool {

// The --stall-after flag that main accepts for serve is not listed here.
std::string Usage() {
  return "usage: skywright-content build SRC_DIR OUT_DIR [--server-url URL]\n"
         "       skywright-content serve DIR [--port N] [--host 127.0.0.1] [--bytes-per-second N]\n"
         "       skywright-content check DIR\n"
         "\n"
         "build   makes the bundles, the dependency manifest bundle, the world list, the two\n"
         "        catalogue replies and RemoteConfig.json from a content source folder\n"
         "        (layout: docs/content.md). With --server-url the configuration names that\n"
         "        address, and the output can be served by any static web server; without, serve\n"
         "        fills in its own.\n"
         "serve   serves a built folder over HTTP: /RemoteConfig.json, every bundle by name,\n"
         "        /worlds.json, and POST /GetNewerFilesInfo.php and /GetAvailablePartBundles.php.\n"
         "        --port 0 takes a free port. --bytes-per-second slows the bundles down.\n"
         "check   checks a built folder: every bundle opens and matches its digest, part bundles\n"
         "        hold their seven lists and the files they name, the world list reads.\n";
}

int Serve(const ServeOptions& options) {
  const std::string folder = options.folder;
  if (!fs::IsDirectory(folder)) throw std::runtime_error("'" + folder + "' is not a folder");
  Json config = ParseJson(fs::ReadText(fs::Join(folder, "RemoteConfig.json")), "RemoteConfig.json");
  httplib::Server server;
  server.set_keep_alive_max_count(4);
  int port = options.port;
  if (port == 0) {
    // Returns the port the system chose, or a negative number on failure. The other branch turns
    // its own failure into -1, so one test covers both.
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port <= 0)
    throw std::runtime_error("cannot listen on " + options.host + ":" + std::to_string(options.port));
  const std::string url = "http://" + options.host + ":" + std::to_string(port);
  // An empty address means the build was given none. The two URLs are filled in together; a
  // configuration that already names a server is left as it is.
  if (config.value("DLCServerURL", "").empty()) {
    config["DLCServerURL"] = url;
    config["ProgressFileURL"] = url + "/worlds.json";
  }
  const std::string configText = WriteJson(config, true);

  // Handlers are tried in the order they were registered. Placed after the pattern route below,
  // this one would lose to it, and the game would get the file from disk without the address
  // filled in.
  server.Get("/RemoteConfig.json", [configText](const httplib::Request&, httplib::Response& res) {
    res.set_content(configText, "application/json");
  });
  // Makes a handler for one reply file. It keeps the bare pointer to the name, so the name must
  // outlive the server, as the string literals passed below do.
  auto reply = [folder](const char* file) {
    return [folder, file](const httplib::Request& req, httplib::Response& res) {
      // The field has to be present, but its value is not looked at: every version gets the same
      // list.
      if (!req.has_param(std::string(DatabaseGlobalNames::FormNameUserVersion).c_str())) {
        res.status = 400;
        res.set_content("the form field userVersion is missing", "text/plain");
        return;
      }
      res.set_content(fs::ReadText(fs::Join(folder, file)), "application/json");
    };
  };
  server.Post(std::string(DatabaseGlobalNames::GetNewerFilesInfoPath), reply("GetNewerFilesInfo.json"));
  server.Post(std::string(DatabaseGlobalNames::GetAvailablePartBundlesPath),
              reply("GetAvailablePartBundles.json"));
  // Files by plain name only: the path is never joined with anything a request could steer.
  server.Get(R"(/([^/]+))", [folder, options](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const std::string path = fs::Join(folder, name);
    // The pattern takes at least one character, so front() has something to look at. Every refusal
    // gives the same 404, whether the name is bad, hidden, absent or a folder.
    if (!ContentNameProblem(name).empty() || name.front() == '.' || !fs::Exists(path) ||
        fs::IsDirectory(path)) {
      res.status = 404;
      res.set_content("no such file", "text/plain");
      return;
    }
    // Shared, because the content provider below runs after this handler has returned and must
    // still find the bytes.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(fs::ReadBytes(path));
    if (options.bytesPerSecond <= 0 && options.stallAfterBytes < 0) {
      res.set_content(reinterpret_cast<const char*>(bytes->data()), bytes->size(),
                      "application/octet-stream");
      return;
    }
    const long rate = options.bytesPerSecond;
    const double stallAfter = options.stallAfterBytes;
    res.set_content_provider(
        bytes->size(), "application/octet-stream",
        [bytes, rate, stallAfter](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Tested at the start of each call, and returning false breaks off the transfer. With a
          // rate of 1000 and a stall after 100, pieces of 50 bytes leave at offsets 0 and 50, and
          // the call at offset 100 stops.
          if (stallAfter >= 0 && static_cast<double>(offset) >= stallAfter) return false;
          std::size_t n = length;
          if (rate > 0) {
            // Twenty pieces a second, one every 50 ms: a rate of 100000 gives pieces of 5000
            // bytes. Below 20 the division gives 0, and the lower bound of one byte keeps the
            // transfer moving.
            n = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(1L, rate / 20)));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, n);
          // True asks to be called again with the offset moved on, until the whole size has been
          // sent.
          return true;
        });
  });
  std::printf("serving %s at %s\n", folder.c_str(), url.c_str());
  // The next call blocks for as long as the server runs, so without the flush a program reading
  // this through a pipe might not see the address.
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}

}  // namespace sw::contenttool
