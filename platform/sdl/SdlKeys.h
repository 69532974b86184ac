#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/Key.h"

// The program's key for an SDL key, Key::NONE when it has none. Letters follow the keyboard
// layout, digits their position.
Key keyFromSdl(const SDL_Keysym& key);

// The characters of UTF-8 text; malformed bytes are skipped.
std::vector<char32_t> codePointsFromUtf8(const std::string& text);
