/*
 * Checks that KeyDispatcher::read turns a Message's type and param into one Control, and that
 * isAuthoring sorts every Control into authoring or viewing. Each row of the first test's table is
 * built into a fresh Message and read on its own, so no case depends on another.
 */
#include <gtest/gtest.h>

#include "app/KeyDispatcher.h"
#include "display/Message.h"
#include "display/VirtualKey.h"

TEST(KeyDispatcher, EachControlComesFromOneKindOfMessage)
{
    struct Case {
        int32_t type;
        int32_t param;
        Control expected;
    };
    // Letters act only as characters, in either case, and the navigation keys only as key downs
    // with their virtual-key codes. Escape acts as the character 27, so {MSG_KEY_DOWN, VK_ESCAPE}
    // below reads NONE.
    const Case cases[] = {
        {MSG_CLOSE, 0, Control::CLOSE},
        {MSG_CHAR, 27, Control::QUIT},
        {MSG_CHAR, 'P', Control::PAUSE},
        {MSG_CHAR, 'p', Control::PAUSE},
        {MSG_CHAR, 'F', Control::FPS},
        {MSG_CHAR, 'f', Control::FPS},
        {MSG_CHAR, 'T', Control::TIME_LINE},
        {MSG_CHAR, 't', Control::TIME_LINE},
        {MSG_CHAR, '[', Control::LOOP_START},
        {MSG_CHAR, ']', Control::LOOP_END},
        {MSG_KEY_DOWN, VK_LEFT, Control::SEEK_BACK},
        {MSG_KEY_DOWN, VK_RIGHT, Control::SEEK_FORWARD},
        {MSG_KEY_DOWN, VK_HOME, Control::JUMP_START},
        {MSG_KEY_DOWN, VK_PRIOR, Control::JUMP_PREVIOUS},
        {MSG_KEY_DOWN, VK_NEXT, Control::JUMP_NEXT},
        // Escape's key down, the letters' key downs and the arrows as characters act not.
        {MSG_KEY_DOWN, VK_ESCAPE, Control::NONE},
        {MSG_KEY_DOWN, 'P', Control::NONE},
        {MSG_KEY_DOWN, 'T', Control::NONE},
        {MSG_CHAR, VK_LEFT, Control::NONE},
        {MSG_CHAR, VK_PRIOR, Control::NONE},
        {MSG_KEY_UP, VK_LEFT, Control::NONE},
        {MSG_KEY_UP, VK_ESCAPE, Control::NONE},
        {MSG_BUTTON_DOWN, 0, Control::NONE},
        {MSG_ACTIVATE, 2, Control::NONE},
        {MSG_QUIT, 0, Control::NONE},
    };
    for (const Case& c : cases) {
        // Value-initialised, so every field but type and param is zero.
        Message message{};
        message.type = c.type;
        message.param = c.param;
        EXPECT_EQ(KeyDispatcher::read(message), c.expected) << c.type << " " << c.param;
    }
}

TEST(KeyDispatcher, TheAuthorsControlsAreTheirs)
{
    // Between them the two lists hold all thirteen controls the first test names; seeking counts
    // as viewing, jumping as authoring.
    const Control authoring[] = {Control::TIME_LINE,  Control::LOOP_START,    Control::LOOP_END,
                                 Control::JUMP_START, Control::JUMP_PREVIOUS, Control::JUMP_NEXT};
    const Control viewing[] = {Control::NONE, Control::CLOSE,     Control::QUIT,        Control::PAUSE,
                               Control::FPS,  Control::SEEK_BACK, Control::SEEK_FORWARD};
    for (Control control : authoring)
        EXPECT_TRUE(KeyDispatcher::isAuthoring(control)) << static_cast<int>(control);
    for (Control control : viewing)
        EXPECT_FALSE(KeyDispatcher::isAuthoring(control)) << static_cast<int>(control);
}
