#include "app/Demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "app/CommandLineParser.h"
#include "app/DemoSetup.h"
#include "app/KeyDispatcher.h"
#include "display/DirectDrawDevice2D.h"
#include "display/Message.h"
#include "effects/OffscreenStage.h"
#include "flash/GentleFilter.h"
#include "music/Music.h"
#include "platform/NativeMessageBox.h"
#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/BitmapFont.h"
#include "support/BlitterMMX.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/Log.h"
#include "support/Show.h"
#include "support/SoundDeviceException.h"
#include "support/TextNumber.h"
#include "timeline/Script.h"

namespace {

constexpr uint32_t OVERLAY_BACKGROUND = 0x550000;
constexpr uint32_t PROGRESS_MARKER = 0x00FF00;
constexpr int FONT_SPACING = 2;
// The frame-rate box's columns (from its left edge, with a margin each side) and the pause
// bar's first row in a 256-row frame.
constexpr int FPS_BOX_WIDTH = 56;
constexpr int PROGRESS_TOP = 248;

void fillRows(Helper::Image& image, int top, int bottom, int left, int right, uint32_t colour)
{
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = image.getRow(y);
        std::fill(row + left, row + right + 1, colour);
    }
}

} // namespace

Demo::Demo(const DemoServices& demoServices, EffectRoster effectRoster)
    : services(demoServices), roster(std::move(effectRoster))
{}

Demo::~Demo()
{
    try {
        teardown();
    } catch (...) {
        // run() reports errors; a destructor has nobody to tell.
    }
}

int Demo::run()
{
    const char* caption = nullptr;
    std::string text;
    try {
        if (!start()) {
            teardown();
            return EXIT_END;
        }
        std::optional<int> code;
        while (!(code = frame())) {
        }
        teardown();
        return *code;
    } catch (const Helper::SoundDeviceException& exception) {
        caption = "Helper::Exception";
        // The way out goes in the box itself: a viewer who started from the desktop never sees stderr.
        text = std::string(exception.what()) + "\n" + NO_SOUND_HINT;
    } catch (const Helper::Exception& exception) {
        caption = "Helper::Exception";
        text = exception.what();
    } catch (...) {
        caption = "(...)::Exception";
        text = "Unknown exception";
    }
    try {
        teardown();
    } catch (...) {
        // The first error is the one shown.
    }
    services.messageBox->show(caption, text);
    return EXIT_EXCEPTION;
}

bool Demo::start()
{
    Helper::log("Main()", "Demo started...");
    commandLine = std::make_unique<CommandLineParser>(services.commandLine);
    context = PlayerContext{};
    setup = std::make_unique<DemoSetup>(context, services);
    if (!setup->run())
        return false;

    font = std::make_unique<Helper::BitmapFont>();
    {
        Helper::Image32 picture;
        context.archive->loadImage(picture, FONT_FILE);
        font->load(picture, FONT_SPACING, FONT_FILE);
    }

    // The effects are built, the script read and the effects bound to it as every offscreen run does.
    stage = std::make_unique<OffscreenStage>(context, roster);
    script = &stage->loadScript();

    context.music->load(Show::SONG);
    context.music->play();

    fills = DemoSetup::fillsWithFrame(*commandLine);
    if (setup->isGentle())
        gentle = std::make_unique<GentleFilter>();

    frameTime = 0.0;
    paused = false;
    pausedTime = 0.0;
    showFps = false;
    fps = 0.0;
    fpsReference = 0.0;
    frameCounter = 0;

    if (commandLine->hasEntity("time")) {
        // Whole seconds, truncated; values below one second (or no number at all) change nothing.
        const double value = TextNumber::toDouble(commandLine->getValue("time"));
        if (value >= 1.0) {
            const int seconds =
                value < Script::LATEST_SECONDS ? static_cast<int>(value) : static_cast<int>(Script::LATEST_SECONDS);
            context.music->setTimer(static_cast<float>(seconds));
        }
    }

    // Authors: a script read from a folder is read again when it changes; loops and jumps work
    // with the archive too.
    std::optional<std::filesystem::path> watched;
    if (dynamic_cast<Helper::ArchiveDirectory*>(context.archive))
        watched = Show::SCRIPT;
    std::optional<std::string> loop;
    if (commandLine->hasEntity("loop"))
        loop = commandLine->getValue("loop");
    authoring.begin(watched, loop,
                    [this](const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>* diagnostics) {
                        return stage->readScript(text, diagnostics);
                    });
    return true;
}

std::optional<int> Demo::frame()
{
    Music& music = *context.music;
    frameTime = paused ? pausedTime : music.getTimer();
    if (std::optional<double> target = authoring.beforeFrame(stage->getScriptSlot(), frameTime))
        frameTime = seekTo(*target);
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
    if (showFps && !fpsBoxInBand())
        drawFpsBox(*context.frame, 0, 0, nullptr);
    if (paused && !progressBarInBand())
        drawProgressBar(*context.frame, 0, 0);
    present();
    if (gentle)
        gentle->restore(*context.frame);
    return std::nullopt;
}

std::optional<int> Demo::handle(const Message& message)
{
    Music& music = *context.music;
    if (message.type == MSG_CHAR)
        Helper::log("WinMain()", "Key param:%d, extra:%d", message.param, message.extra);
    const Control control = KeyDispatcher::read(message);
    // The authoring keys are none of the viewer's.
    if (KeyDispatcher::isAuthoring(control)) {
        if (std::optional<double> target = authoring.handle(control, frameTime, *script))
            seekTo(*target);
        return std::nullopt;
    }
    switch (control) {
    case Control::CLOSE: return EXIT_CLOSED;
    case Control::QUIT: return EXIT_ESCAPE;
    case Control::PAUSE: togglePause(); break;
    case Control::FPS: toggleFps(); break;
    // Bounds against this frame's time, the new position from a fresh reading.
    case Control::SEEK_BACK:
        if (frameTime - 1.0 > 0) {
            if (paused)
                pausedTime -= 1.0;
            else
                music.setTimer(static_cast<float>(music.getTimer() - 1));
        }
        break;
    case Control::SEEK_FORWARD:
        if (frameTime + 1.0 < script->getLength()) {
            if (paused)
                pausedTime += 1.0;
            else
                music.setTimer(static_cast<float>(music.getTimer() + 1));
        }
        break;
    default: break;
    }
    return std::nullopt;
}

void Demo::togglePause()
{
    Music& music = *context.music;
    if (!paused) {
        pausedTime = music.getTimer();
        music.pause();
        paused = true;
    } else {
        // Resumes where the paused time stands, seeks made while paused included.
        music.setTimer(static_cast<float>(pausedTime));
        music.play();
        paused = false;
    }
    if (showFps) {
        frameCounter = 0;
        fpsReference = music.getTimer();
    }
}

void Demo::toggleFps()
{
    showFps = !showFps;
    if (showFps) {
        frameCounter = 0;
        fpsReference = context.music->getTimer();
    }
}

bool Demo::fpsBoxInBand() const
{
    // A whole line of text above the frame.
    return fills && context.offsetY - shownTop >= font->getCellHeight();
}

bool Demo::progressBarInBand() const
{
    // The bar's rows below the frame as they stand above the frame's bottom edge.
    return fills && shownTop + shownHeight - (context.offsetY + context.frame->getHeight()) >=
                        context.frame->getHeight() - PROGRESS_TOP;
}

void Demo::drawFpsBox(Helper::Image& image, int x, int y, const Helper::Rect* clip)
{
    char text[64];
    if (paused)
        std::snprintf(text, sizeof text, "fps: n/a");
    else
        std::snprintf(text, sizeof text, "fps: %.2f", fps);
    fillRows(image, y + 2, y + 10, x + 2, x + 54, OVERLAY_BACKGROUND);
    font->drawText(image, x + 4, y, text, clip);

    if (frameCounter == 5) {
        // The next measurement starts where this one ends; a reference 50 ms further back
        // would understate every later reading (100 fps would show as 50).
        const double now = context.music->getTimer();
        // A clock that stood still (paused, just resumed) measures nothing: the last figure stays.
        if (now > fpsReference)
            fps = 5.0 / (now - fpsReference);
        fpsReference = now;
        frameCounter = 0;
    }
    ++frameCounter;
}

void Demo::drawProgressBar(Helper::Image& image, int x, int y)
{
    // A script without length has nowhere to place the marker; it stays at the left.
    const double length = script->getLength();
    const uint32_t marker = length > 0.0 ? static_cast<uint32_t>(std::trunc(frameTime * 508 / length)) : 0u;
    fillRows(image, y + PROGRESS_TOP, y + 253, x + 4, x + 507, OVERLAY_BACKGROUND);
    // The marker is the three columns after `marker`, as far as they lie inside the bar.
    const uint64_t first = std::max<uint64_t>(4, uint64_t{marker} + 1);
    const uint64_t last = std::min<uint64_t>(507, uint64_t{marker} + 3);
    if (first <= last)
        fillRows(image, y + 249, y + 252, x + static_cast<int>(first), x + static_cast<int>(last), PROGRESS_MARKER);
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
    // In the bands: the box at the right end of the line above the frame, clear of the time
    // line's start; the bar as far below the frame as it stands above the frame's bottom.
    if (showFps && fpsBoxInBand()) {
        const Helper::Rect clip{right - FPS_BOX_WIDTH, top - font->getCellHeight(), FPS_BOX_WIDTH,
                                font->getCellHeight()};
        drawFpsBox(screen, clip.x, clip.y, &clip);
    }
    if (paused && progressBarInBand())
        drawProgressBar(screen, left, shownTop + shownHeight - context.frame->getHeight());
    context.device->present(true);
}

double Demo::seekTo(double time)
{
    if (paused)
        pausedTime = time;
    else
        context.music->setTimer(static_cast<float>(time));
    return time;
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
    commandLine.reset();
    if (failure)
        std::rethrow_exception(failure);
}
