/*
 * Turns the parsed command-line switches into PlayerOptions, warning on standard error about a
 * /display or /loop value it can not use and dropping it, and tells whether the frame is to fill
 * the display.
 */
#include "app/PlayerOptions.h"

#include <cstdio>

#include "app/CommandLineParser.h"
#include "app/PlaybackControl.h"
#include "app/WebAddress.h"
#include "support/TextNumber.h"

PlayerOptions PlayerOptions::parse(const CommandLineParser& switches)
{
    PlayerOptions options;
    options.skipConfig = switches.hasEntity("skipconfig");
    options.windowed = switches.hasEntity("windowed");
    if (switches.hasEntity("zoom"))
        options.zoom = TextNumber::toInt(switches.getValue("zoom"));
    options.border = switches.hasEntity("border");
    // Only /scale=integer turns it on; any other value leaves it off.
    options.integerScale = switches.hasEntity("scale") && switches.getValue("scale") == "integer";
    options.modeSwitch = switches.hasEntity("modeswitch");
    if (switches.hasEntity("display")) {
        // Numbers from 1 up are kept; anything toInt reads below 1 is reported and dropped.
        const std::string number = switches.getValue("display");
        // Whether the monitor exists is known once the platform is asked (DemoSetup).
        if (TextNumber::toInt(number) >= 1)
            options.display = TextNumber::toInt(number);
        else
            std::fprintf(stderr, "quillmarsh: ignoring /display=%s: no such monitor; using the pointer's\n",
                         WebAddress::printable(number).c_str());
    }
    options.noSound = switches.hasEntity("nosound");
    if (switches.hasEntity("time"))
        options.time = switches.getValue("time");
    if (switches.hasEntity("loop")) {
        const std::string loop = switches.getValue("loop");
        // Checked here, but kept as text for the player to parse again.
        if (PlaybackControl::parseLoop(loop))
            options.loop = loop;
        else
            std::fprintf(stderr, "quillmarsh: ignoring /loop=%s: it wants two times in seconds, A,B with A < B\n",
                         WebAddress::printable(loop).c_str());
    }
    options.webAddress = WebAddress::choose(switches);
    options.gentle = switches.hasEntity("gentle");
    return options;
}

bool PlayerOptions::fillsWithFrame() const
{
    // Plain fullscreen or /zoom=2 fill with the frame; /windowed alone, /border or /modeswitch do
    // not.
    if (modeSwitch || border)
        return false;
    return zoom || !windowed;
}
