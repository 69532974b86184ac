#pragma once

#include <optional>
#include <string>

class CommandLineParser;

// The player's options, read once from the switches: the desktop's command line, or the page's
// query with the same names (?time=12&nosound). A value the player can not use is said once on
// standard error ("quillmarsh: ignoring ...") and left out, the same in both.
struct PlayerOptions {
    bool skipConfig = false;
    bool windowed = false;
    // "/zoom=N": a resizable window N times 512 x 384 (the device brings N to 1..8).
    std::optional<int> zoom;
    bool border = false;
    bool integerScale = false;
    bool modeSwitch = false;
    // "/display=N": the monitor from 1; absent for the pointer's.
    std::optional<int> display;
    bool noSound = false;
    // "/time=N" as given (ViewerControls::startAt reads it).
    std::optional<std::string> time;
    // "/loop=A,B" when it reads as a loop.
    std::optional<std::string> loop;
    // What the launcher's Web button opens.
    std::string webAddress;
    bool gentle = false;

    static PlayerOptions parse(const CommandLineParser& switches);

    // Whether the display fills the screen (or a resizable window) with the frame: full screen
    // without a mode change and zoomed windows, unless "/border" keeps the whole picture.
    bool fillsWithFrame() const;
};
