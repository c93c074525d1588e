/*
 * Builds loose object trees from scene and template JSON, and describes existing objects as JSON
 * again. Object references are written as paths, so building takes two passes: Builder::Build
 * creates objects, components and children and notes each path it meets, and Resolve looks the
 * paths up once the last top-level object exists. The trees are neither put in a scene nor woken
 * here. A template is built once, cached and cloned for each use. Malformed input ends in a
 * SceneFileError naming the document and the place in it.
 */
#include "platform/core/SceneFile.h"

#include <map>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

namespace sw {
namespace {

struct FieldEntry {
  const char* name;
  void* field;
  const FieldType* type;
};

// Lists a component's fields by name, in Reflect order. The addresses point into the component, so
// the list is of use only while that component lives.
struct ListFields : FieldVisitor {
  std::vector<FieldEntry> fields;
  void Visit(const char* name, void* field, const FieldType& type) override {
    fields.push_back({name, field, &type});
  }
};

// A reference whose target may not be built yet. The field address stays good while the tree is
// assembled, since components are held by pointer and do not move. The index is the position
// within a list field, and where is the place in the JSON for error messages.
struct PendingReference {
  void* field;
  const FieldType* type;
  std::size_t index;
  std::string target;
  std::string where;
};

// State of one file being built.
struct Builder {
  std::string what;
  std::vector<PendingReference> references;
  int templateDepth = 0;

  [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
    throw SceneFileError(what + ": " + where + ": " + message);
  }

  // Works from the JSON keys, not from the fields: a field the JSON leaves out keeps the value the
  // component was created with, and a key that matches no field is an error, so a misspelt name
  // does not pass unnoticed.
  void ReadFields(Component& c, const Json& json, const std::string& where) {
    ListFields list;
    c.Reflect(list);
    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string& key = it.key();
      // Build handles these two itself.
      if (key == "type" || key == "enabled") continue;
      const FieldEntry* entry = nullptr;
      for (const auto& f : list.fields)
        if (key == f.name) {
          entry = &f;
          break;
        }
      if (!entry) Fail(where, std::string("'") + c.TypeName() + "' has no field '" + key + "'");
      const std::string fieldPath = where + "." + key;
      try {
        entry->type->fromJson(it.value(), entry->field, fieldPath);
      } catch (const RecordError& e) {
        throw SceneFileError(what + ": " + e.what());
      }
      // Comes after fromJson, which gives a list field its length. For ["A", "B/C"] the count is
      // 2, both slots are set to null, and the paths are queued under "field[0]" and "field[1]".
      // An entry that is no string, or an empty one, stays null.
      if (entry->type->setReference) {
        const std::size_t count = entry->type->referenceCount(entry->field);
        for (std::size_t i = 0; i < count; ++i) {
          entry->type->setReference(entry->field, i, nullptr);
          const Json& path = it.value().is_array() ? it.value()[i] : it.value();
          const std::string at =
              it.value().is_array() ? fieldPath + "[" + std::to_string(i) + "]" : fieldPath;
          if (path.is_string() && !path.get<std::string>().empty())
            references.push_back({entry->field, entry->type, i, path.get<std::string>(), at});
        }
      }
    }
    // Checks the component once its fields have been read, so a rule can compare several of them.
    // Reference fields with a path are still null at this point, because Resolve comes later.
    try {
      c.Validate();
    } catch (const FieldError& e) {
      Fail(where + "." + e.member, e.what());
    }
  }

  // Builds one object and, recursively, its children. The where text grows with the nesting, as in
  // "objects[2].children[0]", so an error points at the exact place.
  std::unique_ptr<SceneObject> Build(const Json& json, const std::string& where) {
    if (!json.is_object()) Fail(where, "an object should be a JSON object, not " + json.dump().substr(0, 30));
    static const std::set<std::string> known = {"name",     "tag",   "layer",      "active",   "position",
                                                "rotation", "scale", "components", "children", "template"};
    for (auto it = json.begin(); it != json.end(); ++it)
      if (!known.count(it.key()))
        Fail(where, "unknown member '" + it.key() +
                        "' (objects have name, tag, layer, active, position, rotation, scale, components, "
                        "children, template)");

    std::unique_ptr<SceneObject> object;
    if (auto t = json.find("template"); t != json.end()) {
      if (!t->is_string()) Fail(where + ".template", "should be a template path");
      if (++templateDepth > 16)
        Fail(where + ".template", "templates nest too deep (a template that includes itself?)");
      try {
        // Cloned without the "(Clone)" suffix, because reference paths are matched against object
        // names. The rest of this function then works on the clone: members present in the JSON
        // override the template's values and the others keep them.
        object = Scene::CloneLoose(Templates::Get(t->get<std::string>()), false);
      } catch (const SceneFileError& e) {
        Fail(where + ".template", e.what());
      }
      --templateDepth;
    } else {
      object = std::make_unique<SceneObject>("Object");
    }
    try {
      if (auto v = json.find("name"); v != json.end()) {
        std::string name;
        FromJsonValue(*v, name, where + ".name");
        object->SetName(name);
      }
      if (auto v = json.find("tag"); v != json.end()) {
        std::string tag;
        FromJsonValue(*v, tag, where + ".tag");
        object->SetTag(tag);
      }
      if (auto v = json.find("layer"); v != json.end()) {
        int layer = 0;
        FromJsonValue(*v, layer, where + ".layer");
        if (layer < 0 || layer > 31) Fail(where + ".layer", "should be in 0..31");
        object->SetLayer(layer);
      }
      if (auto v = json.find("active"); v != json.end()) {
        bool active = true;
        FromJsonValue(*v, active, where + ".active");
        object->SetActive(active);
      }
      Transform& tr = object->GetTransform();
      // Position, rotation and scale are relative to the parent. The variable starts from the
      // object's present value, which for a template is the template's own.
      if (auto v = json.find("position"); v != json.end()) {
        Vec3 p = tr.LocalPosition();
        FromJsonValue(*v, p, where + ".position");
        tr.SetLocalPosition(p);
      }
      if (auto v = json.find("rotation"); v != json.end()) {
        Quat q = tr.LocalRotation();
        FromJsonValue(*v, q, where + ".rotation");
        tr.SetLocalRotation(q);
      }
      if (auto v = json.find("scale"); v != json.end()) {
        Vec3 s = tr.LocalScale();
        FromJsonValue(*v, s, where + ".scale");
        tr.SetLocalScale(s);
      }
    } catch (const RecordError& e) {
      throw SceneFileError(what + ": " + e.what());
    }
    if (auto comps = json.find("components"); comps != json.end()) {
      if (!comps->is_array()) Fail(where + ".components", "should be an array");
      // Listed components are added to those a template brought along; they do not modify them. To
      // change a template's component, an entry here is not enough.
      for (std::size_t i = 0; i < comps->size(); ++i) {
        const Json& cj = (*comps)[i];
        const std::string cwhere = where + ".components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          Fail(cwhere, "a component needs a \"type\" name");
        const std::string type = cj["type"].get<std::string>();
        std::unique_ptr<Component> c = ComponentRegistry::Create(type);
        if (!c) Fail(cwhere, "unknown component type '" + type + "'");
        if (auto e = cj.find("enabled"); e != cj.end()) {
          if (!e->is_boolean()) Fail(cwhere + ".enabled", "should be true or false");
          c->SetEnabled(e->get<bool>());
        }
        // Fields are read before the component is attached, so a component with bad data does not
        // become part of the object.
        ReadFields(*c, cj, cwhere + " (" + type + ")");
        object->AttachComponent(std::move(c));
      }
    }
    if (auto children = json.find("children"); children != json.end()) {
      if (!children->is_array()) Fail(where + ".children", "should be an array");
      for (std::size_t i = 0; i < children->size(); ++i) {
        // Children are appended after those that came with a template, in file order.
        auto child = Build((*children)[i], where + ".children[" + std::to_string(i) + "]");
        AppendChild(*object, std::move(child));
      }
    }
    return object;
  }

  static void AppendChild(SceneObject& parent, std::unique_ptr<SceneObject> child);

  void Resolve(const std::vector<std::unique_ptr<SceneObject>>& tops) {
    for (const auto& r : references) {
      const std::size_t slash = r.target.find('/');
      // For "Car/Body/Wheel" this is "Car", and "Body/Wheel" is searched below that top-level
      // object. Without a slash the whole target is the name, since substr with npos runs to the
      // end.
      const std::string first = r.target.substr(0, slash);
      SceneObject* target = nullptr;
      for (const auto& top : tops) {
        // Names may repeat among the top-level objects. One that lacks the rest of the path is
        // passed over, and the first that has it wins.
        if (top->Name() != first) continue;
        if (slash == std::string::npos) {
          target = top.get();
        } else if (Transform* t = top->GetTransform().Find(std::string_view(r.target).substr(slash + 1))) {
          target = &t->Object();
        }
        if (target) break;
      }
      if (!target) Fail(r.where, "no object at path '" + r.target + "'");
      r.type->setReference(r.field, r.index, target);
      // Read back because a field may refer to a component, not to an object: the object can exist
      // and still lack the component, which leaves the reference unset.
      if (!r.type->referenceTarget(r.field, r.index))
        Fail(r.where, "the object at '" + r.target + "' lacks the component this field refers to");
    }
  }
};

}  // namespace

// Loose trees are linked here; SceneObject lets Scene do it, so go through a tiny Scene helper.
void Builder::AppendChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
  Scene::AppendLooseChild(parent, std::move(child));
}

namespace {

// The object lists of a scene document, its base scenes' first ("base": "Workshop" builds the
// Workshop's objects, then the file's own).
void CollectSceneObjectLists(const Json& document, Builder& b, int depth, std::vector<const Json*>& lists,
                             std::vector<Json>& bases) {
  if (!document.is_object()) b.Fail("(top level)", "a scene file is an object {\"objects\": [...]}");
  for (auto it = document.begin(); it != document.end(); ++it)
    if (it.key() != "objects" && it.key() != "base")
      b.Fail("(top level)", "unknown member '" + it.key() + "'");
  // The base is collected before this document's own list is pushed, so the deepest base comes
  // first in the result and its objects are built first.
  if (auto base = document.find("base"); base != document.end()) {
    if (!base->is_string() || base->get<std::string>().empty())
      b.Fail("base", "should be the name of a scene");
    // Depth counts from 0 for the file itself, so a chain may hold four bases. The limit is also
    // what ends a scene that names itself.
    if (depth >= 4) b.Fail("base", "base scenes nest too deep (a scene that is its own base?)");
    const std::string name = base->get<std::string>();
    std::optional<std::string> text;
    try {
      text = Assets::LoadText("Scenes", name);
    } catch (const std::exception& e) {
      b.Fail("base", "scene '" + name + "': " + e.what());
    }
    if (!text) b.Fail("base", "there is no scene '" + name + "'");
    try {
      bases.push_back(ParseJson(*text, "scene '" + name + "'"));
    } catch (const RecordError& e) {
      b.Fail("base", e.what());
    }
    // The recursion reads this element by reference while it adds further bases, which works
    // because the caller reserved enough room for the vector not to reallocate.
    CollectSceneObjectLists(bases.back(), b, depth + 1, lists, bases);
  }
  auto objects = document.find("objects");
  // A document may consist of nothing but a base.
  if (objects == document.end()) return;
  if (!objects->is_array()) b.Fail("objects", "should be an array");
  lists.push_back(&*objects);
}

}  // namespace

std::vector<std::unique_ptr<SceneObject>> BuildSceneObjects(const Json& document, const std::string& what) {
  Builder b{what, {}, 0};
  std::vector<const Json*> lists;
  std::vector<Json> bases;
  // At most four documents are added, one each at depths 0 to 3, so the reserved eight are not
  // exceeded and no pointer in lists is left dangling.
  bases.reserve(8);  // the lists point into it
  CollectSceneObjectLists(document, b, 0, lists, bases);
  std::vector<std::unique_ptr<SceneObject>> tops;
  for (std::size_t l = 0; l < lists.size(); ++l) {
    const std::string prefix = l + 1 == lists.size() ? "objects" : "base objects";
    for (std::size_t i = 0; i < lists[l]->size(); ++i)
      tops.push_back(b.Build((*lists[l])[i], prefix + "[" + std::to_string(i) + "]"));
  }
  // Resolved over the base scenes' objects and the file's own together, so either can refer to the
  // other.
  b.Resolve(tops);
  return tops;
}

std::unique_ptr<SceneObject> BuildObjectTree(const Json& object, const std::string& what) {
  Builder b{what, {}, 0};
  std::vector<std::unique_ptr<SceneObject>> tops;
  tops.push_back(b.Build(object, "(top level)"));
  // The tree's root is the only top-level object here, so each reference path has to begin with
  // the root's name.
  b.Resolve(tops);
  return std::move(tops.front());
}

void ReadComponentFields(Component& component, const Json& fields, const std::string& path) {
  Builder b{path, {}, 0};
  b.ReadFields(component, fields, component.TypeName());
}

// Lists the type and the reflected fields; enabled appears just when it is false, as true is what
// the reader assumes without it.
Json DescribeComponent(Component& component) {
  ListFields list;
  component.Reflect(list);
  Json out = Json::object();
  out["type"] = component.TypeName();
  if (!component.Enabled()) out["enabled"] = false;
  for (const auto& f : list.fields) {
    try {
      out[f.name] = f.type->toJson(f.field);
    } catch (const RecordError& e) {
      // A field that cannot be written gets its error text in angle brackets, so one bad value
      // does not lose the description of the others.
      out[f.name] = std::string("<") + e.what() + ">";
    }
  }
  return out;
}

// Describes the whole subtree, leaving out members that have their default, such as layer 0 or an
// active object. Where an object was built from a template, the result spells out its contents and
// does not mention the template.
Json DescribeObject(SceneObject& object) {
  Json out = Json::object();
  out["name"] = object.Name();
  if (object.Tag() != "Untagged") out["tag"] = object.Tag();
  if (object.Layer() != 0) out["layer"] = object.Layer();
  if (!object.ActiveSelf()) out["active"] = false;
  const Transform& t = object.GetTransform();
  out["position"] = ToJsonValue(t.LocalPosition());
  out["rotation"] = ToJsonValue(t.LocalRotation());
  out["scale"] = ToJsonValue(t.LocalScale());
  Json comps = Json::array();
  for (const auto& c : object.Components()) comps.push_back(DescribeComponent(*c));
  if (!comps.empty()) out["components"] = comps;
  Json children = Json::array();
  for (const auto& c : object.Children()) children.push_back(DescribeObject(*c));
  if (!children.empty()) out["children"] = children;
  return out;
}

// ---------------- templates ----------------
namespace {
std::map<std::string, std::unique_ptr<SceneObject>, std::less<>>& TemplateCache() {
  // Created on first use. The map holds pointers, so a reference to a cached tree stays good while
  // further templates are added.
  static std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> cache;
  return cache;
}
}  // namespace

const SceneObject& Templates::Get(std::string_view path) {
  // Splits at the last slash, so "Props/Trees/Oak" is "Oak" in the folder "Props/Trees". Without a
  // slash the folder is empty.
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return Get("", path);
  return Get(path.substr(0, slash), path.substr(slash + 1));
}

// Returns the cached prototype, loading and building it on the first request. The reference is
// good until ClearCache; use CloneLoose or Instantiate to get an object of one's own.
const SceneObject& Templates::Get(std::string_view folder, std::string_view name) {
  std::string key = std::string(folder) + "/" + std::string(name);
  auto& cache = TemplateCache();
  if (auto it = cache.find(key); it != cache.end()) return *it->second;
  std::optional<std::string> text;
  try {
    text = Assets::LoadText(folder, name);
  } catch (const std::exception& e) {
    throw SceneFileError("template '" + key + "': " + e.what());
  }
  if (!text) throw SceneFileError("template '" + key + "' not found");
  const std::string what = "template '" + key + "'";
  Json json;
  try {
    json = ParseJson(*text, what);
  } catch (const RecordError& e) {
    // Passed on without a prefix, unlike the load error above, because the parser was already
    // given the template's name.
    throw SceneFileError(e.what());
  }
  auto tree = BuildObjectTree(json, what);
  SceneObject& ref = *tree;
  // Stored after the build has succeeded, so a template that fails leaves no entry and is tried
  // again on the next request.
  cache[key] = std::move(tree);
  return ref;
}

// A cached template counts as existing without a look at the assets, and an error during that look
// counts as absent. The result says nothing about whether the file would build.
bool Templates::Exists(std::string_view folder, std::string_view name) {
  std::string key = std::string(folder) + "/" + std::string(name);
  if (TemplateCache().count(key)) return true;
  try {
    return Assets::Exists(folder, name);
  } catch (const std::exception&) {
    return false;
  }
}

// Deletes the prototypes, so references obtained from Get must not be used afterwards. Objects
// cloned from them are separate trees and live on.
void Templates::ClearCache() {
  TemplateCache().clear();
}

}  // namespace sw
