/*
 * Turns the command line into checked arguments and gives the commands their shared setup: a data
 * folder, a headless scene, and parsed planes, numbers and control axes. ParseSimArguments only
 * sorts words into command, options and positionals; each command then calls Expect, which decides
 * what is allowed, before it reads values through Option, Values or ParseAxes. Faults in the
 * command line leave as UsageError and faults in files or folders as SimError, which main turns
 * into exit status 2 and 1. The persistent directory is process-wide state, set by StartHeadless
 * or by ScratchDataFolder.
 */
#include "SimCommand.h"

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Storage.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw::sim {

// Walks the whole list instead of stopping at the first match, since a second one has to be found
// to be refused. A flag gives an empty string, which still differs from the empty optional of an
// absent option.
std::optional<std::string> SimArguments::Option(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [key, value] : options) {
    if (key != name) continue;
    if (found) throw UsageError("option " + std::string(name) + " is given twice");
    found = value;
  }
  return found;
}

// Does no checking of its own: whether the option may appear, and how often, is settled by Expect.
std::vector<std::string> SimArguments::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : options)
    if (key == name) values.push_back(value);
  return values;
}

// Options are checked before the positional count, so with both wrong the option is reported. The
// text in `what` completes a sentence: "'prefs' takes no arguments (1 argument given); see
// --help".
void SimArguments::Expect(std::size_t count, std::string_view what,
                          std::initializer_list<std::string_view> allowed,
                          std::initializer_list<std::string_view> repeatable) const {
  for (const auto& [key, value] : options) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw UsageError("'" + command + "' does not take the option " + key + "; see --help");
    // Option is called only for its exception; the value it returns is dropped.
    if (std::find(repeatable.begin(), repeatable.end(), key) == repeatable.end())
      Option(key);  // refuses repeats
  }
  if (positional.size() != count)
    throw UsageError("'" + command + "' takes " + std::string(what) + " (" +
                     std::to_string(positional.size()) + " argument" + (positional.size() == 1 ? "" : "s") +
                     " given); see --help");
}

// Accepts any option name, so a misspelt one is caught later by Expect. A lone "--" or a word with
// a single dash is not an option here and counts as the command or a positional.
SimArguments ParseSimArguments(const std::vector<std::string>& args) {
  SimArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Must be tested before the general case, which would take the next word as the value: in
    // "play L --grid --plane P" the flag would swallow "--plane".
    if (a == "--grid") {
      out.options.emplace_back(a, "");
    } else if (a.size() > 2 && a.starts_with("--")) {
      // The next word is the value whatever it looks like, so negative numbers work: "--velocity
      // -5,0" gives "-5,0". The ++i keeps the loop from reading that word again.
      if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
      out.options.emplace_back(a, args[++i]);
    } else if (out.command.empty()) {
      // The first bare word is the command even after options: "--data-dir D inspect P.json" still
      // gives the command "inspect" and one positional.
      out.command = a;
    } else {
      out.positional.push_back(a);
    }
  }
  if (out.command.empty()) throw UsageError("no command given; see --help");
  return out;
}

// main prints this to stdout for --help before it parses anything else. The text repeats facts
// held in code, such as the axis names that ParseAxes accepts, so a change there needs one here
// too.
std::string SimUsage() {
  return "skywright-sim: the headless plane tool, running the game's own plane code.\n"
         "\n"
         "  skywright-sim inspect PLANE.json [--data-dir DIR]\n"
         "      Builds the plane and prints {\"parts\": N, \"root\": PartID, \"tree\": [{\"PartID\", "
         "\"TemplateName\",\n"
         "      \"ParentID\", \"Kind\"}, ...]} in depth-first order, parents before children, with the "
         "body's\n"
         "      \"mass\", \"centerOfMass\": [x, y] (root coordinates) and \"inertia\": [Ixx, Iyy, Izz] as "
         "the\n"
         "      flight physics computes them (a plane without mass weighs 0.01).\n"
         "  skywright-sim fly PLANE.json [--data-dir DIR] [--seconds S | --steps N] [--velocity VX,VY]\n"
         "                  [--angle DEG] [--axis NAME=VALUE]... [--wind WX,WY] [--ground Y] [--gravity G]\n"
         "                  [--trace FILE]\n"
         "      Flies the plane headless as a level does: placed at (0, 0) turned by DEG about z, launched\n"
         "      with the velocity (default 0,0), control axes (VerticalStick1, HorizontalStick2, AButton,\n"
         "      BButton) held at their values, physics stepped at 0.02 s for S seconds (default 10) or N\n"
         "      steps. --wind adds one steady wind, --ground a wide static floor whose top is at y = Y\n"
         "      (collisions then damage parts), --gravity the downward acceleration (default 9.81).\n"
         "      Prints {\"steps\", \"time\", \"position\": [x, y], \"velocity\": [vx, vy], \"rotation\": "
         "deg\n"
         "      (-180..180], \"maxAltitude\", \"distance\" (path length), \"shots\" (gun shots fired),\n"
         "      \"lostParts\": [PartID...],\n"
         "      \"parts\": [{\"PartID\", \"Durability\"}...]}; a plane destroyed on the way (its root part\n"
         "      worn out) ends the flight at that step, with \"destroyedAtStep\", every part lost, no\n"
         "      \"parts\" and its last motion. --trace writes one JSON line per step, after "
         "its\n"
         "      forces are computed: {\"step\", \"time\" (since the launch), \"position\", \"velocity\",\n"
         "      \"parts\": [{\"PartID\", \"drag\", \"lift\", \"inducedDrag\", \"thrust\", "
         "\"forceSum\"}...]},\n"
         "      forces in world axes as applied; step 0 is the first step after the launch.\n"
         "  skywright-sim play LEVEL --plane PLANE.json [--throw ANGLE_DEG,POWER] [--axis NAME=VALUE]...\n"
         "                  [--seconds S] [--data-dir DIR] [--trace FILE] [--record FILE]\n"
         "      Plays the level scene headless in 0.02 s steps with the plane as the player's last\n"
         "      purchased one: skips the intro with a tap, throws through the launch point by a scripted\n"
         "      drag (POWER 0..1 of the toss radius, ANGLE_DEG above the horizontal in the direction the\n"
         "      level is flown), holds the axes, and flies until the level ends or S seconds (default 60)\n"
         "      pass. Prints {\"level\", \"outcome\" (completed, failed, stopped, out_of_area, timeout),\n"
         "      \"seconds\", \"pickups\", \"requiredPickups\", \"kills\", \"reward\", \"moneyBefore\",\n"
         "      \"moneyAfter\", \"partsLost\", \"distance\"}. Without --data-dir it plays in a fresh "
         "folder.\n"
         "      --record FILE writes the run it flew (a .skyrun file) for 'replay'.\n"
         "  skywright-sim replay RUN.skyrun [--data-dir DIR]\n"
         "      Replays a recorded run headless in a fresh data folder (or in DIR, where a downloaded\n"
         "      level's bundle is installed; its progress and planes are left as they were), in the\n"
         "      same fixed steps, and prints\n"
         "      {\"level\", \"outcome\", \"flightSteps\", \"recordedHash\", \"replayedHash\", \"same\"}:\n"
         "      the hashes of the plane's state (positions, velocities, durabilities) at the end. Exits 1\n"
         "      when they differ.\n"
         "  skywright-sim play LEVEL --grid --plane PLANE.json [--plane PLANE.json]... [options]\n"
         "      Plays the 63 throws of the difficulty grid (0..60 deg by 10 x power 0.2..1.0 by 0.1), each\n"
         "      from the same player data, and prints {\"level\", \"throws\", \"planes\": [{\"plane\",\n"
         "      \"winFraction\", \"wins\": [[angle, power]...]}...]}.\n"
         "  skywright-sim resave PLANE.json OUT.json [--data-dir DIR]\n"
         "      Builds the plane, captures it back as the game saves it and writes the compact text to "
         "OUT.json.\n"
         "  skywright-sim prefs --data-dir DIR\n"
         "      Prints the preference store of the data folder DIR as one JSON object.\n"
         "  skywright-sim --help\n"
         "\n"
         "--data-dir DIR is the player's data folder (painted textures, preferences); fly without it uses a\n"
         "fresh temporary one prepared from the built-in resources. Part templates come\n"
         "from the game's resources ($SKYWRIGHT_RESOURCES, or the resources folder beside the program).\n"
         "Bad input exits with status 1 and one line saying what is wrong; a bad command line with 2.\n";
}

ScratchDataFolder::ScratchDataFolder() {
  std::error_code error;
  // mkdtemp overwrites the six X's in place, so it needs a writable string, and path_ may be taken
  // from it only after the call.
  std::string pattern = (std::filesystem::temp_directory_path(error) / "skywright-sim-XXXXXX").string();
  // If the temporary directory is unknown, its path is empty and the pattern would be relative to
  // the working directory; the short circuit skips mkdtemp then. The message takes its reason from
  // whichever of the two calls failed.
  if (error || !mkdtemp(pattern.data()))
    throw SimError("no --data-dir given, and no temporary data folder could be made: " +
                   std::string(error ? error.message() : std::strerror(errno)));
  path_ = pattern;
  fs::SetScratchFolder(path_);  // removed afterwards: nothing in it needs to reach the disk
  // Has to come before LaunchReset, so that the first-launch files go into the new folder.
  PersistentDirectory::Set(path_);
  std::cerr << "skywright-sim: no --data-dir given; using a fresh data folder prepared from the built-in "
               "resources, "
            << path_ << " (removed afterwards)\n";
  try {
    FirstTimeLaunchSequence::LaunchReset();
  } catch (const std::exception& e) {
    throw SimError(std::string("the temporary data folder cannot be prepared: ") + e.what());
  }
}

ScratchDataFolder::~ScratchDataFolder() {
  PreferenceStore::Reopen(fs::Join(path_, "closed.sqlite"));  // let go of the folder's own store
  // Both settings are taken off this folder before it is deleted.
  PersistentDirectory::Set("");
  fs::SetScratchFolder("");
  // Removal problems are dropped, because an exception must not leave a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// Without --data-dir the persistent directory stays as it was: RunPlay has set its scratch folder
// before this call, while RunReplay makes its own afterwards.
void StartHeadless(const SimArguments& arguments) {
  if (const auto dir = arguments.Option("--data-dir")) {
    // A missing folder is an error and is not created, so a mistyped path cannot pass for an empty
    // data folder.
    if (!fs::IsDirectory(*dir)) throw SimError("data folder '" + *dir + "' does not exist");
    PersistentDirectory::Set(*dir);
  }
  Engine& engine = Engine::Get();
  engine.SetFixedStepMode(true);
  engine.ResetScene("skywright-sim");
}

// Reading and parsing fail with different exceptions. The read error gets the path added here; the
// parser is given the path and its message is passed on unchanged.
PlaneTreeJsonFormat ReadPlaneArgument(const std::string& path) {
  std::string text;
  try {
    text = ReadRecordFileText(path);
  } catch (const IoError& e) {
    throw SimError("Plane file '" + path + "' cannot be read: " + e.what());
  }
  try {
    return ReadPlaneFile(text, path);
  } catch (const RecordError& e) {
    throw SimError(e.what());
  }
}

// Works on a character range without a terminator, so callers can pass pieces of a longer text, as
// ParseThrow does with the part before the comma.
float ParseNumber(std::string_view text, std::string_view option) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "12abc" stops at 'a'. "1e50" is out of range for a float,
  // and "inf" parses but fails isfinite. from_chars skips no leading space and takes no plus sign,
  // so " 5" and "+5" are refused as well.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw UsageError("option " + std::string(option) + " needs a finite number, not '" + std::string(text) +
                     "'");
  return value;
}

std::vector<std::pair<std::string, float>> ParseAxes(const SimArguments& arguments) {
  std::vector<std::pair<std::string, float>> axes;
  for (const std::string& axis : arguments.Values("--axis")) {
    // Splits at the first '=', so "AButton=1=2" leaves "1=2", which ParseNumber refuses. With no
    // '=' the whole word becomes the name, and the npos test below is what rejects a bare
    // "AButton".
    const auto equals = axis.find('=');
    const std::string name = axis.substr(0, equals);
    const bool known = name == GlobalNames::VerticalInputAxisName ||
                       name == GlobalNames::HorizontalInputAxisName ||
                       name == GlobalNames::AButtonInputAxisName || name == GlobalNames::BButtonInputAxisName;
    if (equals == std::string::npos || !known)
      throw UsageError(
          "option --axis needs NAME=VALUE with NAME one of VerticalStick1, HorizontalStick2, AButton, "
          "BButton, not '" +
          axis + "'");
    // Expect lets --axis repeat, so a second value for the same axis has to be caught here. The
    // list holds at most the four known names, which keeps the scan short.
    for (const auto& held : axes)
      if (held.first == name) throw UsageError("control axis " + name + " is given twice");
    axes.emplace_back(name, ParseNumber(std::string_view(axis).substr(equals + 1), "--axis"));
  }
  return axes;
}

}  // namespace sw::sim
