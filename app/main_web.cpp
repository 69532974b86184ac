// The page's entry point: the web backend picked and handed to the one player, which the page
// then steps once per animation frame. The page (web/quillmarsh.js) writes the launcher's files
// into SHOW_FOLDER of the program's file system and calls quill_start(), then writes the rest and
// calls quill_data_complete(). The address's query holds
// the player's switches by their names (?time=12&nosound); ?still is the page tests' hook, a
// still frame of the show at ?time= and then at every quill_still_at(), each one function of its
// time (OffscreenStage::runTo); with ?gentle, as the gentle player shows it.
#include <emscripten.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLineParser.h"
#include "app/Demo.h"
#include "app/DemoServices.h"
#include "app/PlayerOptions.h"
#include "effects/OffscreenStage.h"
#include "flash/GentleStill.h"
#include "platform/web/SoundSystemWeb.h"
#include "platform/web/WebDesktopOpener.h"
#include "platform/web/WebMessageBox.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPlatform.h"
#include "support/Archive.h"
#include "support/Exception.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/TextNumber.h"

namespace {

constexpr const char* SHOW_FOLDER = "/show";

// What quill_state() says, for the page's tests.
enum class PageState { OPENING, LAUNCHER, SHOW, STILL, STOPPED };

SoundSystemWeb sound;
WebMessageBox messageBox;
WebDesktopOpener opener;
DemoServices services;
std::unique_ptr<Demo> demo;
// The page has written the rest of the show's files (quill_data_complete()); the song is decoded
// from then on, unless the show plays silently.
bool dataComplete = false;
bool songWanted = false;
// The song could not be opened: the music player says so when the show starts.
bool songMissing = false;

// ?still.
std::unique_ptr<Helper::Archive> stillArchive;
std::unique_ptr<OffscreenStage> still;
// ?still&gentle: the frames as the gentle player shows them, the snapshot tool's --gentle ones.
std::unique_ptr<GentleStill> stillGentle;
double stillTime = 0.0;

void step()
{
    if (!demo->step()) {
        emscripten_cancel_main_loop();
        return;
    }
    // The song is decoded between frames, a second of it at a time, once it is in.
    try {
        if (songWanted && dataComplete) {
            songWanted = false;
            songMissing = !sound.preload(Show::SONG);
        }
        sound.decode(SoundSystemWeb::DECODE_STEP);
    } catch (const Helper::Exception& exception) {
        messageBox.show("Helper::Exception", exception.what());
        emscripten_cancel_main_loop();
    }
}

void showStill(double time)
{
    // As the snapshot tool; a script that ends first leaves its last frame.
    still->runTo(time);
    stillTime = time;
    const Helper::Image32& frame = still->getFrame();
    // 1:1 on a canvas of its own size: the whole frame, no bands.
    const CrispPlacement::Placement whole =
        CrispPlacement::place(frame.getWidth(), frame.getHeight(), 0, 0, frame.getWidth(), frame.getHeight(), true);
    WebPage::present(frame.getRow(0), frame.getPitch(), whole, frame.getWidth(), frame.getHeight());
}

void startStill(const CommandLineParser& switches)
{
    try {
        stillArchive = Helper::ShowData::open(".");
        still = std::make_unique<OffscreenStage>(*stillArchive);
        still->loadScript();
        if (switches.hasEntity("gentle"))
            stillGentle = std::make_unique<GentleStill>(*still);
        showStill(switches.hasEntity("time") ? TextNumber::toDouble(switches.getValue("time")) : 0.0);
    } catch (const Helper::Exception& exception) {
        stillGentle.reset();
        still.reset();
        messageBox.show("Helper::Exception", exception.what());
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void quill_start()
{
    // The music is read by its plain name, relative to the working folder, as natively.
    if (chdir(SHOW_FOLDER) != 0) {
        messageBox.show("Helper::Exception", "The show's data did not arrive");
        return;
    }
    const CommandLineParser switches = CommandLineParser::fromQuery(WebPage::query());
    if (switches.hasEntity("still")) {
        startStill(switches);
        return;
    }
    static WebPlatform platform;
    services.platform = &platform;
    services.sound = &sound;
    services.messageBox = &messageBox;
    services.opener = &opener;
    services.inPage = true;
    PlayerOptions options = PlayerOptions::parse(switches);
    // The song is decoded while the launcher shows, so Play starts at once; Play before that
    // waits for it, the launcher answering and the page's bar showing how far it is.
    songWanted = !options.noSound;
    services.dataReady = [noSound = options.noSound] {
        return dataComplete && (noSound || songMissing || sound.isDecoded());
    };
    demo = std::make_unique<Demo>(services, std::move(options));
    emscripten_set_main_loop(step, 0, false);
}

// The page has written the rest of the show's files.
EMSCRIPTEN_KEEPALIVE void quill_data_complete() { dataComplete = true; }

EMSCRIPTEN_KEEPALIVE void quill_still_at(double time)
{
    if (!still)
        return;
    try {
        showStill(time);
    } catch (const Helper::Exception& exception) {
        stillGentle.reset();
        still.reset();
        messageBox.show("Helper::Exception", exception.what());
    }
}

EMSCRIPTEN_KEEPALIVE int quill_state()
{
    if (still)
        return static_cast<int>(PageState::STILL);
    if (!demo)
        return static_cast<int>(stillArchive ? PageState::STOPPED : PageState::OPENING);
    switch (demo->getPhase()) {
    case Demo::Phase::LAUNCHER: return static_cast<int>(PageState::LAUNCHER);
    case Demo::Phase::SHOW: return static_cast<int>(PageState::SHOW);
    case Demo::Phase::DONE: return static_cast<int>(PageState::STOPPED);
    default: return static_cast<int>(PageState::OPENING);
    }
}

EMSCRIPTEN_KEEPALIVE double quill_frame_time()
{
    if (still)
        return stillTime;
    return demo ? demo->getFrameTime() : 0.0;
}

} // extern "C"

int main() { return 0; }
