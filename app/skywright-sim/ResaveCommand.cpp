// skywright-sim resave PLANE.json OUT.json: build, capture as the game saves, write.
#include "SimCommand.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Record.h"
#include "platform/core/RecordText.h"
#include "platform/core/Storage.h"

namespace sw::sim {

// Rebuilds a plane file as a live part tree, captures that tree into a record again and writes it
// as text. The output is touched last, so a plane that cannot be read leaves it alone.
int RunResave(const SimArguments& arguments) {
  arguments.Expect(2, "PLANE.json OUT.json", {"--data-dir"});
  const std::string& path = arguments.positional[0];
  const std::string& out = arguments.positional[1];
  StartHeadless(arguments);
  const PlaneTreeJsonFormat plane = ReadPlaneArgument(path);
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  SceneObject* root = store.CreatePlaneFromJsonFormat(plane, path);
  // The parts start in this frame, so it comes before the capture.
  Engine::Get().Frame(0);
  // The presentation data is carried over from the record that was read.
  const auto captured = store.CreateJsonFormatFromPlane(root, plane.PlanePresentationData);
  const std::string text = WriteRecordText(*captured);
  try {
    fs::WriteTextAtomic(out, text);
  } catch (const IoError& e) {
    throw SimError(std::string("cannot write the plane: ") + e.what());
  }
  return 0;
}

}  // namespace sw::sim
