#pragma once

struct Message;
class AuthoringTools;
class Script;
class ViewerControls;

// What a key (or the window's close box) asks the player for.
enum class Control {
    NONE,
    // The viewer's: the window closed, Escape, P, F, the left and right arrow keys.
    CLOSE,
    QUIT,
    PAUSE,
    FPS,
    SEEK_BACK,
    SEEK_FORWARD,
    // The authors': T (the time line), '[' and ']' (loop bounds), Home, PageUp, PageDown.
    TIME_LINE,
    LOOP_START,
    LOOP_END,
    JUMP_START,
    JUMP_PREVIOUS,
    JUMP_NEXT,
};

// The one place where the player reads keys out of the display's queue messages: characters
// for the letters, brackets and Escape, key-down messages for the arrows and the jump keys;
// dispatch() hands each control to the part that acts on it (the frame loop, AuthoringTools with
// its PlaybackControl, ViewerControls).
class KeyDispatcher {
public:
    static Control read(const Message& message);
    // The controls AuthoringTools acts on.
    static bool isAuthoring(Control control);
    // Reads a message and hands its control to the part that acts on it: the authors' to
    // authoring (a jump it makes moves the viewer's clock), the others to viewer. Returns the
    // control: CLOSE and QUIT are the frame loop's own.
    static Control dispatch(const Message& message, AuthoringTools& authoring, ViewerControls& viewer, double frameTime,
                            const Script& script);
};
