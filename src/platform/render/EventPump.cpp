/*
 * Drains SDL's queue into the listeners, wrapping its own handling around each call: sizes are
 * refreshed before listeners hear of a resize, and quitting is requested after they have heard of
 * the close.
 */
#include "platform/render/EventPump.h"

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/render/Window.h"

namespace sw {

Event<const SDL_Event&>& EventPump::Events() {
  // Built on first use, so listeners can be added even during static initialisation.
  static Event<const SDL_Event&> events;
  return events;
}

int EventPump::Pump() {
  Window* window = Window::Current();
  if (!window) return 0;
  int count = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ++count;
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
      window->RefreshSize();
    }
    Events().Invoke(e);
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      Engine::Get().Quit();
    }
  }
  return count;
}

}  // namespace sw
