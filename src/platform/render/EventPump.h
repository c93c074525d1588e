#pragma once
// The window's events, handed out once per frame. The input and UI modules listen here; the
// pump itself keeps the screen size up to date and turns a window close into Engine::Quit.
#include "platform/core/Event.h"

union SDL_Event;

namespace sw {

class EventPump {
 public:
  // Every SDL event of the frame, in arrival order, to listeners in the order they were added.
  static Event<const SDL_Event&>& Events();

  // Takes all waiting events: each goes to the listeners; a resize refreshes the window's sizes
  // (and so Screen); SDL_QUIT or a close of the window asks the engine to quit. Does nothing
  // without an open window. Returns the number of events handled.
  static int Pump();
};

}  // namespace sw
