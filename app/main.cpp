/*
 * Desktop entry point. It makes the desktop services and answers help and version requests before
 * anything else. It then moves into the data folder and refuses to start, with a message box, when
 * the display can not be used. Otherwise it parses the options once, steps the Demo until it
 * finishes and returns the Demo's exit code.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "app/CommandLineParser.h"
#include "app/DataLocator.h"
#include "app/Demo.h"
#include "app/DesktopServices.h"
#include "app/PlayerOptions.h"
#include "platform/NativeMessageBox.h"
#include "support/Exception.h"
#include "support/OutputFile.h"

namespace {

// Printed unchanged on standard output for /help, /? or --help.
const char* const USAGE =
    "Usage: quillmarsh [/skipconfig] [/windowed] [/zoom=N] [/border] [/scale=integer] [/modeswitch]\n"
    "                  [/display=N] [/nosound] [/time=N] [/loop=A,B] [/web=HOST] [/gentle]\n"
    "Quillmarsh, a real-time demo by Tessavine.\n"
    "\n"
    "  /skipconfig     no launcher\n"
    "  /windowed       a 512 x 384 window instead of full screen\n"
    "  /zoom=N         a window N times 512 x 384 (1 to 8), resizable\n"
    "  /border         full screen and resized windows show the whole 512 x 384 picture; without\n"
    "                  it they fill with the 512 x 256 frame (1920 x 960 on 1920 x 1080), the\n"
    "                  counter, pause bar and time line above or below it\n"
    "  /scale=integer  enlarge by whole multiples only\n"
    "  /modeswitch     full screen in the first 32-bit mode of at least 512 x 384, unscaled\n"
    "  /display=N      full screen on monitor N (from 1); default: the one under the pointer\n"
    "  /nosound        play silently on a real-time clock\n"
    "  /time=N         start N whole seconds in\n"
    "  /loop=A,B       play A..B seconds over and over\n"
    "  /web=HOST       the launcher's Web button opens https://HOST/\n"
    "  /gentle         soften flashes (four or more changes of brightness in a second)\n"
    "  /help, /?       print this and exit\n"
    "  /version        print the version and exit\n"
    "\n"
    "Keys: Escape quits, P pauses, F shows the frame rate, Left and Right seek one second,\n"
    "T shows the time line, [ and ] set a loop, PageUp/PageDown/Home jump.\n"
    "Data: quillmarsh.rar or script.kzml in the working directory, otherwise the installed\n"
    "share/quillmarsh folder.\n"
    "Exit codes: 0 the end or the launcher left, 2 window closed, 3 Escape, 42 an error shown.\n";

// Linux habit: "--help" and "--version" carry no '/', so they would otherwise start the show.
bool hasArgument(int argc, char** argv, const char* wanted)
{
    // Starts at 1 to skip the program's name, and matches whole arguments only, so "--helpful"
    // does not count.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], wanted) == 0)
            return true;
    return false;
}

// The help or the version on standard output; one that could not be written (a full disk, a
// closed pipe) is an error, not a success.
int print(const char* text)
{
    std::fputs(text, stdout);
    try {
        // A failed write is reported through the exception from finishStandardOutput, which
        // becomes Demo::EXIT_EXCEPTION with the reason on standard error.
        Helper::finishStandardOutput();
    } catch (const Helper::Exception& e) {
        std::fprintf(stderr, "quillmarsh: %s\n", e.what());
        return Demo::EXIT_EXCEPTION;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const DemoServices services = DesktopServices::make();
    const CommandLineParser switches(services.commandLine);
    // Help is checked first, so it wins when version is asked for too.
    if (switches.hasEntity("help") || switches.hasEntity("?") || hasArgument(argc, argv, "--help")) {
        return print(USAGE);
    }
    if (switches.hasEntity("version") || hasArgument(argc, argv, "--version")) {
        // QUILL_VERSION is joined to the literals at compile time, so it must be a string literal
        // defined when building.
        return print("quillmarsh " QUILL_VERSION "\n");
    }
    // Runs only after help and version, so those two requests never change the working directory.
    DataLocator::enterDataFolder();
    const std::string problem = DesktopServices::displayProblem();
    // A non-empty problem is shown and ends the run with the error exit code before any Demo
    // exists.
    if (!problem.empty()) {
        services.messageBox->show("Helper::Exception", problem);
        return Demo::EXIT_EXCEPTION;
    }
    // Read once: the bad values are said once, here.
    PlayerOptions options = PlayerOptions::parse(switches);
    // The options are moved into the Demo and must not be used here afterwards.
    Demo demo(services, std::move(options));
    // step returns false once the demo is done; all of the work happens in step, so the loop has
    // no body.
    while (demo.step()) {
    }
    return demo.getExitCode();
}
