// Every text the game ships in its scenes and templates draws with the widget font: no character
// falls back to "?" for want of a glyph in the atlas.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Storage.h"
#include "platform/ui/UiFont.h"

namespace sw {
namespace {

// Every string under a "text" key, anywhere in the document, with where it was found.
void CollectTexts(const nlohmann::json& node, const std::string& where,
                  std::vector<std::pair<std::string, std::string>>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "text" && value.is_string()) out.emplace_back(where, value.get<std::string>());
      CollectTexts(value, where, out);
    }
  } else if (node.is_array()) {
    for (const auto& value : node) CollectTexts(value, where, out);
  }
}

TEST(ShippedText, EveryStringInScenesAndTemplatesHasItsGlyphs) {
  Resources::SetRoot(SW_RESOURCE_DIR);
  std::vector<std::pair<std::string, std::string>> texts;
  for (const char* folder : {"Scenes", "Templates"}) {
    const std::filesystem::path root = std::filesystem::path(SW_RESOURCE_DIR) / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".json") continue;
      const std::string where = std::filesystem::relative(entry.path(), SW_RESOURCE_DIR).string();
      CollectTexts(nlohmann::json::parse(fs::ReadText(entry.path().string())), where, texts);
    }
  }
  ASSERT_GT(texts.size(), 50u);  // the menu, the workshop and their templates are all there
  for (const auto& [where, text] : texts) {
    for (const char32_t c : UiFont::MissingGlyphs(text))
      ADD_FAILURE() << where << ": \"" << text << "\" has U+" << std::hex << std::uppercase
                    << static_cast<unsigned>(c) << ", which the widget font does not draw";
  }
}

TEST(ShippedText, TheCheckFindsACharacterOutsideTheFont) {
  EXPECT_EQ(UiFont::MissingGlyphs("Plane \u2713\n"), std::vector<char32_t>{});
  EXPECT_EQ(UiFont::MissingGlyphs("\u98DB\u98DB"),
            std::vector<char32_t>{U'\u98DB'});  // a CJK character, once
}

}  // namespace
}  // namespace sw
