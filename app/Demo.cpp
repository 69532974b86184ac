#include "app/Demo.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "app/CommandLineParser.h"
#include "app/DemoSetup.h"
#include "app/KeyDispatcher.h"
#include "app/WebAddress.h"
#include "display/DirectDrawDevice2D.h"
#include "display/Message.h"
#include "effects/OffscreenStage.h"
#include "flash/GentleFilter.h"
#include "launcher/Launcher.h"
#include "music/Music.h"
#include "platform/NativeMessageBox.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/Log.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/SoundDeviceException.h"
#include "timeline/Script.h"

Demo::Demo(const DemoServices& demoServices, EffectRoster effectRoster)
    : Demo(demoServices, PlayerOptions::parse(CommandLineParser(demoServices.commandLine)), std::move(effectRoster))
{}

Demo::Demo(const DemoServices& demoServices, PlayerOptions playerOptions, EffectRoster effectRoster)
    : services(demoServices), options(std::move(playerOptions)), roster(std::move(effectRoster))
{}

Demo::~Demo()
{
    try {
        teardown();
    } catch (...) {
        // step() reports errors; a destructor has nobody to tell.
    }
}

bool Demo::step()
{
    if (phase == Phase::DONE)
        return false;
    try {
        advance();
    } catch (const Helper::SoundDeviceException& exception) {
        // The way out goes in the box itself: a viewer who started from the desktop never sees stderr.
        fail("Helper::Exception", std::string(exception.what()) + "\n" + NO_SOUND_HINT);
    } catch (const Helper::Exception& exception) {
        fail("Helper::Exception", exception.what());
    } catch (...) {
        fail("(...)::Exception", "Unknown exception");
    }
    return phase != Phase::DONE;
}

int Demo::run()
{
    while (step()) {
    }
    return exitCode;
}

bool Demo::start()
{
    while (phase != Phase::SHOW) {
        if (phase == Phase::DONE)
            return false;
        advance();
    }
    return true;
}

void Demo::advance()
{
    switch (phase) {
    case Phase::START:
        Helper::log("Main()", "Demo started...");
        context = PlayerContext{};
        setup = std::make_unique<DemoSetup>(context, services, options);
        dataArrivedLate = !dataReady();
        setup->prepare();
        if (options.skipConfig) {
            phase = Phase::SETUP;
        } else {
            launcher = &setup->openLauncher();
            phase = Phase::LAUNCHER;
        }
        break;
    case Phase::LAUNCHER: launcherPass(); break;
    case Phase::SETUP:
        if (!dataReady())
            break;
        if (dataArrivedLate)
            setup->reopenArchive();
        // The loading picture is presented here and stays on show while the next step builds.
        setup->open();
        phase = Phase::LOADING;
        break;
    case Phase::LOADING:
        begin();
        phase = Phase::SHOW;
        break;
    case Phase::SHOW:
        if (std::optional<int> code = frame())
            finish(*code);
        break;
    case Phase::DONE: break;
    }
}

void Demo::launcherPass()
{
    std::optional<bool> decision = launcher->pass();
    if (!decision && playWaiting)
        decision = true;
    if (!decision)
        return;
    // The launcher stays, and answers, until the rest of the data is in.
    playWaiting = *decision && !dataReady();
    if (playWaiting)
        return;
    launcher = nullptr;
    setup->closeLauncher();
    // The viewer's Gentle choice holds for the show, and for the launcher shown again.
    options.gentle = setup->isGentle();
    if (*decision)
        phase = Phase::SETUP;
    else
        finish(EXIT_END);
}

void Demo::begin()
{
    font = std::make_unique<Helper::BitmapFont>();
    {
        Helper::Image32 picture;
        context.archive->loadImage(picture, FONT_FILE);
        font->load(picture, ViewerControls::FONT_SPACING, FONT_FILE);
    }

    // The effects are built, the script read and the effects bound to it as every offscreen run does.
    stage = std::make_unique<OffscreenStage>(context, roster);
    std::vector<ScriptChecker::Diagnostic> found;
    try {
        script = &stage->loadScript(&found);
    } catch (const Helper::Exception&) {
        // Each error at the start of a line of its own, where editors look for places; the box
        // still says the first.
        std::fputs(ScriptChecker::errorLines(Show::SCRIPT, found).c_str(), stderr);
        throw;
    }

    try {
        context.music->load(Show::SONG);
    } catch (const Helper::Exception&) {
        if (!setup->playWithoutSong())
            throw;
        context.music->load(Show::SONG);
    }
    context.music->play();

    // The unscaled window and the mode of its own show the frame as the Part has it, the
    // overlays over it.
    overlaysInBands = options.fillsWithFrame() || (options.border && !options.modeSwitch);
    fpsBoxHeight = ViewerControls::fpsBoxHeight(*font);
    if (setup->isGentle())
        gentle = std::make_unique<GentleFilter>();

    frameTime = 0.0;
    viewer.begin(*context.music);

    // A start past the end (with no loop to bring it back) ends the show at its first frame: said,
    // as nothing on screen shows why.
    if (options.time && viewer.startAt(*options.time) > script->getLength() && !options.loop)
        std::fprintf(stderr,
                     "quillmarsh: /time=%s is past the show's end (the show is %.10g s long): nothing to play\n",
                     WebAddress::printable(*options.time).c_str(), script->getLength());

    // Authors: a script read from a folder is read again when it changes; loops and jumps work
    // with the archive too.
    std::optional<std::filesystem::path> watched;
    if (Helper::ShowData::readsFolder(*context.archive))
        watched = Show::SCRIPT;
    authoring.begin(watched, options.loop,
                    [this](const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>* diagnostics) {
                        return stage->readScript(text, diagnostics);
                    });
}

void Demo::finish(int code)
{
    launcher = nullptr;
    teardown();
    exitCode = code;
    // A page is never left: its launcher comes back.
    phase = services.inPage ? Phase::START : Phase::DONE;
}

void Demo::fail(const char* caption, const std::string& text)
{
    launcher = nullptr;
    try {
        teardown();
    } catch (...) {
        // The first error is the one shown.
    }
    services.messageBox->show(caption, text);
    exitCode = EXIT_EXCEPTION;
    phase = Phase::DONE;
}

std::optional<int> Demo::frame()
{
    frameTime = viewer.clockTime();
    if (std::optional<double> target = authoring.beforeFrame(stage->getScriptSlot(), frameTime))
        frameTime = viewer.seekTo(*target);
    // A reload replaces the stage's script.
    script = stage->getScript();
    if (!script->update(frameTime))
        return EXIT_END;
    if (gentle)
        gentle->apply(*context.frame, frameTime);

    Message message;
    if (context.device->getMessage(message, false)) {
        if (std::optional<int> code = handle(message))
            return code;
    }

    context.device->getShownRows(shownTop, shownHeight);
    if (viewer.isFpsShown() && !fpsBoxInBand())
        viewer.drawFpsBox(*context.frame, *font, 0, 0, nullptr);
    if (viewer.isPaused() && !progressBarInBand())
        ViewerControls::drawProgressBar(*context.frame, 0, 0, frameTime, script->getLength());
    present();
    if (gentle)
        gentle->restore(*context.frame);
    return std::nullopt;
}

std::optional<int> Demo::handle(const Message& message)
{
    if (message.type == MSG_CHAR)
        Helper::log("WinMain()", "Key param:%d, extra:%d", message.param, message.extra);
    const Control control = KeyDispatcher::dispatch(message, authoring, viewer, frameTime, *script);
    if (control == Control::CLOSE)
        return EXIT_CLOSED;
    if (control == Control::QUIT)
        return EXIT_ESCAPE;
    return std::nullopt;
}

bool Demo::fpsBoxInBand() const
{
    // The box's rows above the frame.
    return overlaysInBands && bandAbove() >= fpsBoxHeight;
}

bool Demo::progressBarInBand() const
{
    // The bar's rows below the frame as they stand above the frame's bottom edge.
    return overlaysInBands && shownTop + shownHeight - (context.offsetY + context.frame->getHeight()) >=
                                  context.frame->getHeight() - ViewerControls::PROGRESS_TOP;
}

void Demo::present()
{
    Helper::Image& screen = *context.screen;
    // Only the border: the frame's copy covers the rest. Bands that lie outside the screen are
    // cut away by clear().
    const int width = screen.getWidth();
    const int height = screen.getHeight();
    const int left = context.offsetX;
    const int top = context.offsetY;
    const int right = left + context.frame->getWidth();
    const int bottom = top + context.frame->getHeight();
    context.blitter->clear(screen, Helper::Rect{0, 0, width, top}, false);
    context.blitter->clear(screen, Helper::Rect{0, bottom, width, height - bottom}, false);
    context.blitter->clear(screen, Helper::Rect{0, top, left, bottom - top}, false);
    context.blitter->clear(screen, Helper::Rect{right, top, width - right, bottom - top}, false);
    context.blitter->blit(*context.frame, *context.frame->getRect(), screen, context.offsetX, context.offsetY,
                          Helper::BLIT_COPY);
    authoring.drawBorder(screen, *font, context.offsetX, context.offsetY, frameTime, *script, shownTop);
    // In the bands: the box at the right end of the line above the frame (or of the rows there
    // are, when fewer than a line's), clear of the time line's start; the bar as far below the
    // frame as it stands above the frame's bottom.
    if (viewer.isFpsShown() && fpsBoxInBand()) {
        const int rows = std::min(font->getCellHeight(), bandAbove());
        const Helper::Rect clip{right - ViewerControls::FPS_BOX_WIDTH, top - rows, ViewerControls::FPS_BOX_WIDTH, rows};
        viewer.drawFpsBox(screen, *font, clip.x, clip.y, &clip);
    }
    if (viewer.isPaused() && progressBarInBand())
        ViewerControls::drawProgressBar(screen, left, shownTop + shownHeight - context.frame->getHeight(), frameTime,
                                        script->getLength());
    context.device->present(true);
}

void Demo::teardown()
{
    // The script first, then the effects, the last built first.
    script = nullptr;
    gentle.reset();
    stage.reset();
    font.reset();
    std::exception_ptr failure;
    if (setup) {
        try {
            setup->close();
        } catch (...) {
            failure = std::current_exception();
        }
        setup.reset();
    }
    if (failure)
        std::rethrow_exception(failure);
}
