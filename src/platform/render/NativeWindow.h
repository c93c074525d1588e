#pragma once
// What the platform's UI module needs to start Dear ImGui's SDL2 and OpenGL3 backends:
//
//   if (sw::Window* w = sw::Window::Current()) {
//     ImGui_ImplSDL2_InitForOpenGL(w->Native(), w->GlContext());
//     ImGui_ImplOpenGL3_Init(w->GlslVersion());
//   }
//   sw::EventPump::Events().Subscribe([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
//   sw::Renderer::Overlay().AddListener([](int w, int h) { ... ImGui_ImplOpenGL3_RenderDrawData ... });
//
// The overlay runs with the frame's framebuffer bound and the viewport covering it. Game code
// never includes this header.
#include <SDL2/SDL.h>

#include "platform/render/EventPump.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
