#pragma once

// Says on stderr which SDL call failed and why (SDL_GetError()), so that the message box that
// follows keeps its reason. Returns false, for `return sdlFailed("SDL_CreateRenderer");`.
bool sdlFailed(const char* call);
