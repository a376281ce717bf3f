// What the SDL backend shares with the rest of the platform layer (the
// display and audio parts that join it later).
#pragma once

struct SDL_Window;
struct SDL_Renderer;

namespace plat::sdl {

SDL_Window* sdl_window();
SDL_Renderer* sdl_renderer();

}  // namespace plat::sdl
