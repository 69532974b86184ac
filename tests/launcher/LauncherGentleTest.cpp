#include <gtest/gtest.h>

#include "display/VirtualKey.h"
#include "launcher/Launcher.h"
#include "platform/fake/FakeDesktopOpener.h"
#include "platform/fake/FakePlatform.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "tests/launcher/LauncherFixture.h"

namespace {

// The Gentle check box: a click on it or the G key switches it, the box shows it, and the
// launcher answers it when it ends; nothing else about the launcher changes.
class LauncherGentleTest : public LauncherFixture {
protected:
    // The middle of the box: the tick when on, the dark inside when off.
    uint32_t boxMiddle()
    {
        const int middle = Launcher::GENTLE_BOX / 2;
        return launcher->getCanvas().getRow(Launcher::GENTLE_Y + middle)[Launcher::GENTLE_X + middle];
    }
};

TEST_F(LauncherGentleTest, ClickAndKeySwitchTheChoiceAndTheBoxShowsIt)
{
    EXPECT_EQ(launcher->pass(), std::nullopt);
    EXPECT_FALSE(launcher->isGentle());
    const uint32_t off = boxMiddle();

    struct Step {
        int32_t type;
        int32_t param;
        int x;
        int y;
        bool gentle;
    } steps[] = {
        {MSG_BUTTON_DOWN, 0, Launcher::GENTLE_X + 3, Launcher::GENTLE_Y + 3, true},
        {MSG_BUTTON_UP, 0, Launcher::GENTLE_X + 3, Launcher::GENTLE_Y + 3, true},
        // The label is part of the choice.
        {MSG_BUTTON_DOWN, 0, Launcher::GENTLE_X + 100, Launcher::GENTLE_Y + 5, false},
        {MSG_KEY_DOWN, 'G', 0, 0, true},
        // Beside the box and the label: the panel's own press, nothing changes.
        {MSG_BUTTON_DOWN, 0, Launcher::GENTLE_X + Launcher::GENTLE_WIDTH + 5, Launcher::GENTLE_Y + 3, true},
        {MSG_BUTTON_DOWN, 0, Launcher::GENTLE_X + 3, Launcher::GENTLE_Y - 3, true},
        {MSG_KEY_DOWN, 'G', 0, 0, false},
    };
    for (const Step& step : steps) {
        post(step.type, step.param, step.x, step.y);
        EXPECT_EQ(launcher->pass(), std::nullopt);
        EXPECT_EQ(launcher->isGentle(), step.gentle) << step.type << " at " << step.x << "," << step.y;
        if (step.gentle)
            EXPECT_NE(boxMiddle(), off);
        else
            EXPECT_EQ(boxMiddle(), off);
    }
}

TEST_F(LauncherGentleTest, APresetChoiceIsShownAndKeptThroughPlay)
{
    launcher->setGentle(true);
    launcher->pass();
    const uint32_t on = boxMiddle();
    post(MSG_KEY_DOWN, 'G');
    launcher->pass();
    EXPECT_NE(boxMiddle(), on);
    post(MSG_KEY_DOWN, 'G');
    launcher->pass();
    EXPECT_EQ(boxMiddle(), on);
    post(MSG_KEY_DOWN, VK_SPACE);
    EXPECT_EQ(launcher->pass(), std::optional<bool>(true));
    EXPECT_TRUE(launcher->isGentle());
}

} // namespace
