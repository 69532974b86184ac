/*
 * Prints which SDL call failed and SDL's reason to stderr, returning false.
 */
#include "platform/sdl/SdlError.h"

#include <cstdio>

#include <SDL.h>

bool sdlFailed(const char* call)
{
    std::fprintf(stderr, "SDL: %s failed: %s\n", call, SDL_GetError());
    return false;
}
