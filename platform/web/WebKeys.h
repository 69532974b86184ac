#pragma once

#include <string_view>

#include "platform/Key.h"

// The program's key for a DOM KeyboardEvent's `code` (the key's place: "KeyA", "ArrowLeft",
// "Numpad7"), as SdlKeys translates SDL's; Key::NONE for a code it does not tell apart. Letters
// are by place here: the page reads the typed character separately, from `key`.
Key keyFromDomCode(std::string_view code);
