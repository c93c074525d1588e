/*
 * Turns the argument list into GameOptions in one pass from left to right, and holds the usage
 * text. An option with a value takes the next argument by moving the loop index on, so that
 * argument is not read as an option itself. Values with a restricted form are checked as they are
 * met, and the first bad one throws, so the caller gets either a complete result or none. When an
 * option is repeated, the last one wins.
 */
#include "platform/core/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace sw {
namespace {
// The number must fill the whole text: "12x" stops at the x and is refused, as are "", " 12" and
// "+12". A value too large for long comes back as an error code, and "-5" parses but fails the
// sign test.
long ParseLong(const std::string& option, const std::string& text) {
  long value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < 0)
    throw std::invalid_argument(option + " needs a whole number, not '" + text + "'");
  return value;
}
}  // namespace

std::string GameUsage() {
  return "usage: skywright [--data-dir DIR] [--scene NAME] [--headless] [--frames N] [--fixed-step]\n"
         "                 [--input-script FILE] [--screenshot FILE.png] [--size WxH]\n"
         "                 [--content-server URL] [--watch best|last|shared]\n"
         "                 [--safe-area L,T,R,B] [--help]\n"
         "  --data-dir DIR        where saved planes, progress and settings live\n"
         "                        (default $XDG_DATA_HOME/skywright)\n"
         "  --scene NAME          start in that scene instead of the start-up scene\n"
         "  --headless            run without a window\n"
         "  --frames N            quit after N frames\n"
         "  --fixed-step          every frame advances exactly one physics step (scripted runs)\n"
         "  --input-script FILE   play touches and control axes from a JSON script\n"
         "  --content-server URL  download new worlds, parts and paints from this server at start-up\n"
         "                        (else the \"ContentServer\" preference; none: play what is here)\n"
         "  --watch KIND          with --scene LEVEL: watch the level's best, last or shared run\n"
         "  --screenshot FILE.png write the last frame as a PNG (works headless)\n"
         "  --size WxH            window or render size (default 1280x720; a portrait size is\n"
         "                        turned to landscape, as a phone held landscape shows it)\n"
         "  --safe-area L,T,R,B   pixels cut off the left, top, right and bottom edges by a notch\n"
         "                        or rounded corners (of the size as given)\n";
}

// Expects the arguments without the program's name, since the first entry is already matched as an
// option. Options are not checked against each other here: --watch is accepted without --scene.
GameOptions ParseGameOptions(const std::vector<std::string>& args) {
  GameOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on, while `a` stays bound to the option's own name for later messages. The next
    // argument is taken whatever it looks like: "--scene --headless" sets the scene to
    // "--headless".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still throws.
      o.help = true;
    } else if (a == "--data-dir") {
      o.dataDir = value();
    } else if (a == "--scene") {
      o.scene = value();
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      // Zero is accepted, but the default of -1 cannot be typed, because ParseLong refuses
      // negatives.
      o.frames = ParseLong(a, value());
    } else if (a == "--fixed-step") {
      o.fixedStep = true;
    } else if (a == "--input-script") {
      o.inputScript = value();
    } else if (a == "--content-server") {
      o.contentServer = value();
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // It is case-sensitive.
      if (o.contentServer.rfind("http://", 0) != 0 && o.contentServer.rfind("https://", 0) != 0)
        throw std::invalid_argument("--content-server needs an http:// or https:// address, not '" +
                                    o.contentServer + "'");
    } else if (a == "--watch") {
      o.watch = value();
      if (o.watch != "best" && o.watch != "last" && o.watch != "shared")
        throw std::invalid_argument("--watch needs best, last or shared, not '" + o.watch + "'");
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--size") {
      const std::string& v = value();
      // Splits at the first x: "1280x720" gives "1280" and "720". A second x stays in the height
      // part, and a missing number leaves an empty part; ParseLong refuses both.
      const auto x = v.find('x');
      if (x == std::string::npos)
        throw std::invalid_argument("--size needs WxH, such as 1280x720, not '" + v + "'");
      const long w = ParseLong(a, v.substr(0, x));
      const long h = ParseLong(a, v.substr(x + 1));
      // Checked while still long, so the casts to int below cannot lose anything.
      if (w < 16 || h < 16 || w > 8192 || h > 8192)
        throw std::invalid_argument("--size " + v + " is out of range (16..8192 each)");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--safe-area") {
      const std::string& v = value();
      long edges[4] = {0, 0, 0, 0};
      std::size_t begin = 0;
      // For "0,0,0,90" `begin` goes 0, 2, 4, 6, and the last field runs to the end of the text,
      // giving 90. Too few fields fail for want of a comma; a fifth is caught by the comma search
      // at k == 3. An empty field, as in "0,,0,0", fails in ParseLong.
      for (int k = 0; k < 4; ++k) {
        const std::size_t end = k < 3 ? v.find(',', begin) : v.size();
        if (end == std::string::npos || (k == 3 && v.find(',', begin) != std::string::npos))
          throw std::invalid_argument("--safe-area needs four pixel counts L,T,R,B, such as 0,0,0,90, not '" +
                                      v + "'");
        edges[k] = ParseLong(a, v.substr(begin, end - begin));
        if (edges[k] > 8192)
          throw std::invalid_argument("--safe-area " + v + " is out of range (0..8192 each)");
        begin = end + 1;
      }
      // Set only here, so an option that was not given stays distinct from an explicit 0,0,0,0.
      o.safeArea = {static_cast<int>(edges[0]), static_cast<int>(edges[1]), static_cast<int>(edges[2]),
                    static_cast<int>(edges[3])};
    } else {
      throw std::invalid_argument("unknown option '" + a + "' (try --help)");
    }
  }
  return o;
}

}  // namespace sw
