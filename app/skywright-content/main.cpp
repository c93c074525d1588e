// skywright-content build SRC_DIR OUT_DIR | serve DIR [--port N] [--host H] | check DIR
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ContentTool.h"
#include "platform/core/Log.h"

namespace {

// Keeps a message that contains line breaks on one line, so that each problem printed by check
// stays one line of output.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Hands the status back so that main can report and leave in a single return.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "skywright-content: %s\n", OneLine(message).c_str());
  return status;
}

// stol stops quietly at the first character it cannot use, so "80x" would pass as 80; comparing
// the count of used characters with the length catches that. The throw inside the try, and stol's
// own for text without digits or a number too large, all end in the same UsageError.
long Number(const std::string& flag, const std::string& text) {
  try {
    std::size_t used = 0;
    const long n = std::stol(text, &used);
    if (used != text.size() || n < 0) throw std::invalid_argument(text);
    return n;
  } catch (const std::exception&) {
    throw sw::contenttool::UsageError(flag + " wants a whole number of 0 or more, not '" + text + "'");
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sw::contenttool;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before the command is read, so it wins in any position, even where a flag's
  // value would stand.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
  }
  sw::Log::SetEchoToStderr(false);
  try {
    if (args.empty()) throw UsageError("no command; see --help");
    const std::string& command = args[0];
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> flags;
    for (std::size_t i = 1; i < args.size(); ++i) {
      // A flag takes the next argument as its value whatever that looks like, so "--port --host"
      // makes "--host" the port's value, which Number then refuses. An argument with a single dash
      // counts as positional.
      if (args[i].rfind("--", 0) == 0) {
        if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
        flags.emplace_back(args[i], args[i + 1]);
        ++i;
      } else {
        positional.push_back(args[i]);
      }
    }
    if (command == "build") {
      if (positional.size() != 2) throw UsageError("build wants SRC_DIR OUT_DIR");
      BuildOptions options{positional[0], positional[1], ""};
      // Flags are applied in the order given, so a repeated one ends with its last value.
      for (const auto& [flag, value] : flags) {
        if (flag == "--server-url")
          options.serverUrl = value;
        else
          throw UsageError("build does not know " + flag);
      }
      Build(options);
      std::printf("built %s into %s\n", options.source.c_str(), options.out.c_str());
      return 0;
    }
    if (command == "check") {
      if (positional.size() != 1 || !flags.empty()) throw UsageError("check wants DIR");
      const auto problems = Check(positional[0]);
      // The problems go to stdout and their count to stderr through Fail, so a script can collect
      // the list on its own and still gets status 1.
      for (const auto& p : problems) std::printf("%s\n", OneLine(p).c_str());
      if (!problems.empty())
        return Fail(1, std::to_string(problems.size()) + " problem(s) in " + positional[0]);
      std::printf("%s is sound\n", positional[0].c_str());
      return 0;
    }
    if (command == "serve") {
      if (positional.size() != 1) throw UsageError("serve wants DIR");
      ServeOptions options;
      options.folder = positional[0];
      for (const auto& [flag, value] : flags) {
        if (flag == "--port")
          options.port = static_cast<int>(Number(flag, value));
        else if (flag == "--host")
          options.host = value;
        else if (flag == "--bytes-per-second")
          options.bytesPerSecond = Number(flag, value);
        else if (flag == "--stall-after")
          options.stallAfterBytes = static_cast<double>(Number(flag, value));
        else
          throw UsageError("serve does not know " + flag);
      }
      if (options.port > 65535) throw UsageError("--port must be at most 65535");
      return Serve(options);
    }
    throw UsageError("unknown command '" + command + "'; see --help");
  } catch (const UsageError& e) {
    // Status 2 marks a wrong command line, 1 a failure of the work itself. UsageError is a
    // runtime_error, so this handler has to stand before the general one or it would not be
    // reached.
    return Fail(2, e.what());
  } catch (const std::exception& e) {
    return Fail(1, e.what());
  }
}
