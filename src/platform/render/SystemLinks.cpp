/*
 * Checks that an address is a web address, then passes it to the test opener if one is set, else
 * to the system. The check comes first, so a test opener also sees accepted addresses only.
 */
#include "platform/render/SystemLinks.h"

#include <cctype>

#include "platform/core/Log.h"

namespace sw {
namespace {

SystemLinks::Opener& TestOpener() {
  static SystemLinks::Opener opener;
  return opener;
}

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool SystemLinks::IsWebAddress(std::string_view address) {
  std::size_t rest = 0;
  if (StartsWithNoCase(address, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  if (address.size() <= rest || address[rest] == '/' || address.size() > 2048) return false;
  for (char c : address) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '\\' || c == '"') return false;
  }
  return true;
}

bool SystemLinks::Open(std::string_view address) {
  const std::string text(address);
  if (!IsWebAddress(address)) {
    Log::Warning("link refused: '" + text + "' is not an http:// or https:// address");
    return false;
  }
  if (TestOpener()) return TestOpener()(text);
  if (std::string why; !OpenWithSystem(text, why)) {
    Log::Warning("link '" + text + "' could not be opened: " + why);
    return false;
  }
  return true;
}

void SystemLinks::SetOpenerForTests(Opener opener) {
  TestOpener() = std::move(opener);
}

}  // namespace sw
