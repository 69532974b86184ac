/*
 * Turns display queue messages into Control values and routes them: character messages carry the
 * letters, in either case, the brackets and Escape; key-down messages carry the arrows, Home,
 * PageUp and PageDown; the close box maps to CLOSE. dispatch() sends authoring controls to
 * AuthoringTools, whose returned time moves the viewer's clock, and every other control except
 * CLOSE and QUIT to ViewerControls.
 */
#include "app/KeyDispatcher.h"

#include <optional>

#include "app/AuthoringTools.h"
#include "app/ViewerControls.h"
#include "display/Message.h"
#include "display/VirtualKey.h"
#include "timeline/Script.h"

namespace {

Control fromCharacter(int character)
{
    switch (character) {
    case CHARACTER_ESCAPE: return Control::QUIT;
    case 'P':
    case 'p': return Control::PAUSE;
    case 'F':
    case 'f': return Control::FPS;
    case 'T':
    case 't': return Control::TIME_LINE;
    case '[': return Control::LOOP_START;
    case ']': return Control::LOOP_END;
    default: return Control::NONE;
    }
}

Control fromKeyDown(int key)
{
    switch (key) {
    case VK_LEFT: return Control::SEEK_BACK;
    case VK_RIGHT: return Control::SEEK_FORWARD;
    case VK_HOME: return Control::JUMP_START;
    case VK_PRIOR: return Control::JUMP_PREVIOUS;
    case VK_NEXT: return Control::JUMP_NEXT;
    default: return Control::NONE;
    }
}

} // namespace

Control KeyDispatcher::read(const Message& message)
{
    switch (message.type) {
    case MSG_CLOSE: return Control::CLOSE;
    // Letters arrive as characters, so 'P' and 'p' both pause whatever the shift state.
    case MSG_CHAR: return fromCharacter(message.param);
    case MSG_KEY_DOWN: return fromKeyDown(message.param);
    default: return Control::NONE;
    }
}

bool KeyDispatcher::isAuthoring(Control control)
{
    switch (control) {
    case Control::TIME_LINE:
    case Control::LOOP_START:
    case Control::LOOP_END:
    case Control::JUMP_START:
    case Control::JUMP_PREVIOUS:
    case Control::JUMP_NEXT: return true;
    default: return false;
    }
}

Control KeyDispatcher::dispatch(const Message& message, AuthoringTools& authoring, ViewerControls& viewer,
                                double frameTime, const Script& script)
{
    const Control control = read(message);
    if (isAuthoring(control)) {
        // No value: the control needed no seek, as with a loop bound.
        if (std::optional<double> target = authoring.handle(control, frameTime, script))
            viewer.seekTo(*target);
    } else if (control != Control::CLOSE && control != Control::QUIT) {
        viewer.handle(control, frameTime, script.getLength());
    }
    return control;
}
