#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

// Windows virtual-key code of an SDL key, 0 when it has none. Letters follow the keyboard
// layout, digits their position, like Windows' own codes.
int32_t virtualKeyFromSdl(const SDL_Keysym& key);

// The character Windows' translation makes of a key that types no text (Escape, Enter,
// Backspace, Tab, Ctrl+letter); -1 when there is none.
int32_t controlCharacterFromSdl(const SDL_Keysym& key);

// Characters of UTF-8 text as a Windows-1252 window receives them; '?' for those it can not
// represent. Malformed bytes are skipped.
std::vector<int32_t> ansiCharactersFromUtf8(const std::string& text);
