#pragma once
// Scenes and templates as JSON.
//
// A scene file (resources/Scenes/<Name>.json):   {"objects": [ <object>, ... ]}
//   or {"base": "Workshop", "objects": [...]}: the base scene's objects first, then these; paths
//   in either resolve over both (a tutorial is the workshop with a few objects more).
// A template file (resources/Templates/.../<Name>.json) is one <object>.
// An <object>:
//   {"name": "Wing", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or z, "scale": [x, y, z],
//    "components": [{"type": "LiftPart", "enabled": true, "<field>": value, ...}],
//    "children": [ <object>, ... ],
//    "template": "Templates/PlaneParts/Wing"}   // optional: start from a copy of that template;
//                                               // the other members then override or add
// Object references in component fields are paths from the top of the file ("Canvas/Shop/Buy").
// A file that is not JSON, names an unknown component or member, or gives a field the wrong
// type fails with a SceneFileError naming the file and the member; nothing is built then.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Record.h"
#include "platform/core/SceneObject.h"

namespace sw {

class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds loose object trees (in no scene) from a scene document. `what` names the file.
std::vector<std::unique_ptr<SceneObject>> BuildSceneObjects(const Json& document, const std::string& what);
// Builds one loose tree from an <object>.
std::unique_ptr<SceneObject> BuildObjectTree(const Json& object, const std::string& what);

// Reads the fields of a component from a JSON object of field values (the "type" and "enabled"
// members are skipped). Object references are left unresolved.
void ReadComponentFields(Component& component, const Json& fields, const std::string& path);
// Every reflected field of a component as one JSON object, for debugging and tools.
Json DescribeComponent(Component& component);
Json DescribeObject(SceneObject& object);

// Templates, loaded once and kept as prototypes that are never woken.
class Templates {
 public:
  // "Templates/PlaneParts/Wing" or folder + name. Throws SceneFileError when it cannot be loaded.
  static const SceneObject& Get(std::string_view path);
  static const SceneObject& Get(std::string_view folder, std::string_view name);
  static bool Exists(std::string_view folder, std::string_view name);
  static void ClearCache();
};

}  // namespace sw
