#pragma once
// Opening a web address with the system's handler (the browser, or the app that owns the link).
//
// Only web addresses are ever handed on: "http://" or "https://" (in any case) followed by a host,
// with no spaces or control characters. Anything else — a file path, "javascript:", a custom
// scheme, an address with a space — is refused, so text from outside the game never starts a
// program or opens a local file.
#include <functional>
#include <string>
#include <string_view>

namespace sw {

class SystemLinks {
 public:
  // True for an address Open would hand on.
  static bool IsWebAddress(std::string_view address);
  // Hands a web address to the system (SDL_OpenURL). False, with a log line saying why, when the
  // address is refused or the system could not open it.
  static bool Open(std::string_view address);

  // Replaces the system's handler (tests record what would have opened); nullptr restores it.
  using Opener = std::function<bool(const std::string& address)>;
  static void SetOpenerForTests(Opener opener);
  // The system's own handler, in the window system's library (Window.cpp; NoWindow.cpp has none
  // and says so in `why`). False with the reason in `why` when it could not open the address.
  static bool OpenWithSystem(const std::string& address, std::string& why);
};

}  // namespace sw
