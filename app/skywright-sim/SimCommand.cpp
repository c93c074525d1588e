#include "SimCommand.h"

#include <algorithm>

#include "plane/PlaneFileValidation.h"
#include "platform/core/Engine.h"
#include "platform/core/Storage.h"

namespace sw::sim {

std::optional<std::string> SimArguments::Option(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [key, value] : options) {
    if (key != name) continue;
    if (found) throw UsageError("option " + std::string(name) + " is given twice");
    found = value;
  }
  return found;
}

void SimArguments::Expect(std::size_t count, std::string_view what,
                          std::initializer_list<std::string_view> allowed) const {
  for (const auto& [key, value] : options) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      throw UsageError("'" + command + "' does not take the option " + key + "; see --help");
    Option(key);  // refuses repeats
  }
  if (positional.size() != count)
    throw UsageError("'" + command + "' takes " + std::string(what) + " (" +
                     std::to_string(positional.size()) + " argument" + (positional.size() == 1 ? "" : "s") +
                     " given); see --help");
}

SimArguments ParseSimArguments(const std::vector<std::string>& args) {
  SimArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 2 && a.starts_with("--")) {
      if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
      out.options.emplace_back(a, args[++i]);
    } else if (out.command.empty()) {
      out.command = a;
    } else {
      out.positional.push_back(a);
    }
  }
  if (out.command.empty()) throw UsageError("no command given; see --help");
  return out;
}

std::string SimUsage() {
  return "skywright-sim: the headless plane tool, running the game's own plane code.\n"
         "\n"
         "  skywright-sim inspect PLANE.json [--data-dir DIR]\n"
         "      Builds the plane and prints {\"parts\": N, \"root\": PartID, \"tree\": [{\"PartID\", "
         "\"TemplateName\",\n"
         "      \"ParentID\", \"Kind\"}, ...]} in depth-first order, parents before children.\n"
         "  skywright-sim resave PLANE.json OUT.json [--data-dir DIR]\n"
         "      Builds the plane, captures it back as the game saves it and writes the compact text to "
         "OUT.json.\n"
         "  skywright-sim prefs --data-dir DIR\n"
         "      Prints the preference store of the data folder DIR as one JSON object.\n"
         "  skywright-sim --help\n"
         "\n"
         "--data-dir DIR is the player's data folder (painted textures, preferences); part templates come\n"
         "from the game's resources ($SKYWRIGHT_RESOURCES, or the resources folder beside the program).\n"
         "Bad input exits with status 1 and one line saying what is wrong; a bad command line with 2.\n";
}

void StartHeadless(const SimArguments& arguments) {
  if (const auto dir = arguments.Option("--data-dir")) {
    if (!fs::IsDirectory(*dir)) throw SimError("data folder '" + *dir + "' does not exist");
    PersistentDirectory::Set(*dir);
  }
  Engine& engine = Engine::Get();
  engine.SetFixedStepMode(true);
  engine.ResetScene("skywright-sim");
}

PlaneTreeJsonFormat ReadPlaneArgument(const std::string& path) {
  std::string text;
  try {
    text = fs::ReadText(path);
  } catch (const IoError& e) {
    throw SimError("Plane file '" + path + "' cannot be read: " + e.what());
  }
  try {
    return ReadPlaneFile(text, path);
  } catch (const RecordError& e) {
    throw SimError(e.what());
  }
}

}  // namespace sw::sim
