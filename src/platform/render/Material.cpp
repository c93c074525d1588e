/*
 * Converts shared materials to and from JSON. Writing stores the texture by name, and reading
 * looks that name up in TextureLibrary, so pixels never enter the record. A null pointer and JSON
 * null stand for each other.
 */
#include "platform/render/Material.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/MathJson.h"
#include "platform/render/TextureLibrary.h"

namespace sw {

Json JsonAdapter<std::shared_ptr<Material>>::ToJson(const std::shared_ptr<Material>& m) {
  if (!m) return Json();
  Json j = Json::object();
  j["shader"] = m->shader;
  j["color"] = ToJsonValue(m->color);
  if (m->mainTexture) j["texture"] = m->mainTexture->Name();
  j["textureScale"] = ToJsonValue(m->textureScale);
  j["textureOffset"] = ToJsonValue(m->textureOffset);
  j["transparent"] = m->transparent;
  return j;
}

void JsonAdapter<std::shared_ptr<Material>>::FromJson(const Json& j, std::shared_ptr<Material>& m,
                                                      const std::string& path) {
  if (j.is_null()) {
    m.reset();
    return;
  }
  if (!j.is_object()) record_detail::WrongType(path, "a material object", j);
  // Filled separately and handed over only at the end: an exception on the way leaves m as it was,
  // members left out get their defaults rather than m's old values, and renderers sharing the old
  // material see no change.
  auto out = std::make_shared<Material>();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const std::string sub = path + "." + key;
    if (key == "shader") {
      FromJsonValue(*it, out->shader, sub);
    } else if (key == "color") {
      FromJsonValue(*it, out->color, sub);
    } else if (key == "texture") {
      std::string name;
      FromJsonValue(*it, name, sub);
      if (!name.empty()) {
        // A missing picture leaves the plain colour, reported once per name.
        try {
          out->mainTexture = TextureLibrary::Get(name);
        } catch (const std::exception& e) {
          static std::set<std::string> reported;
          // insert().second is true only for a name not seen before, and the static set lasts for
          // the whole run, so later loads stay quiet too.
          if (reported.insert(name).second)
            Log::Error("'" + sub + "': " + e.what() + "; using the plain colour");
        }
      }
    } else if (key == "textureScale") {
      FromJsonValue(*it, out->textureScale, sub);
    } else if (key == "textureOffset") {
      FromJsonValue(*it, out->textureOffset, sub);
    } else if (key == "transparent") {
      FromJsonValue(*it, out->transparent, sub);
    } else {
      // Stopping here makes a misspelt member show up at load instead of being silently ignored.
      throw RecordError("'" + sub +
                        "' is not a material member (shader, color, texture, textureScale, "
                        "textureOffset, transparent)");
    }
  }
  m = std::move(out);
}

}  // namespace sw
