#pragma once

#include <cstdint>

// What a queued input message reports. 3, 5 and 9 are not used.
enum MessageType : int32_t {
    MSG_KEY_DOWN = 0,
    MSG_KEY_UP = 1,
    MSG_BUTTON_DOWN = 2,
    MSG_BUTTON_UP = 4,
    MSG_CHAR = 6,
    MSG_ACTIVATE = 7,
    MSG_DEACTIVATE = 8,
    MSG_CLOSE = 10,
    MSG_QUIT = 11,
};

// The character Escape types (MSG_CHAR's param).
constexpr int32_t CHARACTER_ESCAPE = 27;

// One input record of the device's queue, made by Window from the platform's events. param is
// the virtual-key code (key messages, display/VirtualKey.h) or the Windows-1252 character code
// (MSG_CHAR); x, y the cursor in client coordinates when it was handled.
struct Message {
    int32_t type = 0;
    int32_t param = 0;
    int32_t extra = 0;
    int32_t x = 0;
    int32_t y = 0;
};
