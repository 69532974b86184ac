/*
 * Drives the browser player as a state machine that tick() advances once per animation frame.
 * OPENING opens the data, then either enters STILL or builds the launcher and loads the song.
 * LAUNCHER serves the panel while the stage is prepared and the sound decoded, SHOW renders one
 * frame per tick with the music as clock, and STOPPED does nothing after a failure. key() and
 * pointer() only queue Messages and record the cursor, and each launcher or show pass takes at
 * most one queued message. Every picture ends in present(), which scales it to the canvas when the
 * sizes differ and turns it into RGBA bytes.
 */
#include "platform/web/WebPlayer.h"

#include <algorithm>

#include "app/KeyDispatcher.h"
#include "app/WebAddress.h"
#include "display/VirtualKey.h"
#include "effects/OffscreenStage.h"
#include "launcher/LauncherLayout.h"
#include "music/Music.h"
#include "platform/web/WebPage.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/CrispScaler.h"
#include "support/Exception.h"
#include "support/Show.h"
#include "support/ShowData.h"
#include "support/TextNumber.h"
#include "timeline/Script.h"

namespace {

// Sample frames decoded per animation frame while the launcher shows: a second of sound, a few
// milliseconds of work, so the page stays responsive and the song is ready within seconds.
constexpr int64_t DECODE_STEP = 44100;

} // namespace

WebPlayer::WebPlayer(std::string dataFolder)
    : folder(std::move(dataFolder)), screen(Show::FRAME_WIDTH, Show::FRAME_HEIGHT)
{}

WebPlayer::~WebPlayer() = default;

void WebPlayer::fail(const std::string& caption, const std::string& text)
{
    // The state is set first so that every later tick does nothing; the sound then stops and the
    // page shows the message.
    state = State::STOPPED;
    WebPage::audioStop();
    WebPage::showMessage(caption, text);
}

void WebPlayer::tick()
{
    // Any exception from a pass, Helper's own or another, ends the run through fail(), so a later
    // tick never retries the step that failed.
    try {
        switch (state) {
        case State::OPENING: open(); break;
        case State::LAUNCHER:
            launcherPass();
            // The effects first (their tables and pictures), then the song, while the viewer
            // looks at the launcher: Play then starts at once.
            if (state != State::LAUNCHER)
                break;
            // The first launcher tick that reaches here only builds the stage; each later one
            // decodes DECODE_STEP more sample frames.
            if (!stage)
                prepareStage();
            else
                sound.decode(DECODE_STEP);
            break;
        case State::SHOW: showFrame(); break;
        case State::STILL: present(screen); break;
        case State::STOPPED: break;
        }
    } catch (const Helper::Exception& exception) {
        fail("Helper::Exception", exception.what());
    } catch (...) {
        fail("(...)::Exception", "Unknown exception");
    }
}

void WebPlayer::open()
{
    archive = Helper::ShowData::open(folder);
    std::string value;
    // With ?still no launcher or music is loaded: the stage runs the script directly and shows the
    // frame at ?time=, or at 0 without it.
    if (WebPage::query("still", value)) {
        prepareStage();
        script = &stage->loadScript();
        state = State::STILL;
        WebPage::showLauncher(false);
        stillAt(WebPage::query("time", value) ? TextNumber::toDouble(value) : 0.0);
        return;
    }
    webAddress = WebAddress::DEFAULT;
    // ?web= replaces the default address only when fromHost gives a non-empty result for its
    // value.
    if (WebPage::query("web", value) && !WebAddress::fromHost(value).empty())
        webAddress = WebAddress::fromHost(value);

    launcherBlitter.setScaleMode(Helper::SCALE_NEAREST);
    LauncherLayout::build(canvas, background, panel, buttons, *archive, launcherBlitter, false);
    music = std::make_unique<Music>(sound);
    music->load(Show::SONG);
    state = State::LAUNCHER;
    WebPage::showLauncher(true);
}

void WebPlayer::prepareStage()
{
    // The guard makes repeated calls free; backToLauncher resets only the stage, so the font built
    // here is kept across runs.
    if (stage)
        return;
    stage = std::make_unique<OffscreenStage>(*archive);
    stage->buildEffects();
    if (!font)
        font = std::make_unique<Helper::BitmapFont>(*archive, ViewerControls::FONT_SPACING);
}

void WebPlayer::launcherPass()
{
    if (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
        // Space down starts the show before the panel sees the message.
        if (message.type == MSG_KEY_DOWN && message.param == VK_SPACE) {
            startShow();
            return;
        }
        const std::string answer = panel.handleMessage(message, *canvas.getRect());
        if (answer == "play") {
            startShow();
            return;
        }
        if (answer == "info")
            WebPage::open(LauncherLayout::README_FILE);
        else if (answer == "web")
            WebPage::open(webAddress);
    }
    // Hover follows cursorX/cursorY each tick, and only the reported dirty rectangle is redrawn
    // (an empty one skips drawing), but the canvas is presented every tick.
    const Helper::Rect dirty = panel.update(cursorX, cursorY, *canvas.getRect());
    if (dirty.width > 0 && dirty.height > 0)
        panel.draw(canvas, *canvas.getRect(), dirty);
    present(canvas);
}

void WebPlayer::startShow()
{
    // This covers Play pressed before tick built the stage, and a return after backToLauncher
    // dropped it.
    prepareStage();
    script = &stage->loadScript();
    frameTime = 0.0;
    viewer.begin(*music);
    // Input queued in the launcher is dropped so it does not reach the viewer.
    messages.clear();
    // From the start, also after an earlier run left the song elsewhere.
    music->play();
    music->setTimer(0.0f);
    std::string value;
    // ?time= goes to the viewer as text after the timer was set to 0, so it can move the start.
    if (WebPage::query("time", value))
        viewer.startAt(value);
    std::optional<std::string> loop;
    if (WebPage::query("loop", value))
        loop = value;
    // The data is the page's download: nothing to watch for edits.
    authoring.begin(std::nullopt, loop,
                    [this](const Helper::Blob& text, std::vector<ScriptChecker::Diagnostic>* diagnostics) {
                        return stage->readScript(text, diagnostics);
                    });
    state = State::SHOW;
    WebPage::showLauncher(false);
}

void WebPlayer::backToLauncher()
{
    if (!viewer.isPaused())
        music->pause();
    // The script points into the stage, so it is cleared before the stage goes; the next launcher
    // ticks rebuild the stage.
    script = nullptr;
    stage.reset();
    messages.clear();
    state = State::LAUNCHER;
    // The launcher's picture is drawn whole again.
    panel.markDirty();
    WebPage::showLauncher(true);
}

void WebPlayer::showFrame()
{
    frameTime = viewer.clockTime();
    // Authoring may ask for a seek, and the frame time becomes whatever seekTo lands on.
    if (std::optional<double> target = authoring.beforeFrame(stage->getScriptSlot(), frameTime))
        frameTime = viewer.seekTo(*target);
    // The script is taken from the stage again each frame rather than kept from startShow.
    script = stage->getScript();
    // The end of the show, as Escape, leads back to the start page.
    if (!script->update(frameTime))
        return backToLauncher();
    // One message per frame; a QUIT from the dispatcher returns to the launcher before this frame
    // is drawn.
    if (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
        if (handle(message))
            return backToLauncher();
    }
    // Overlays go on the stage's frame; the frame is then copied onto screen at 0,0, and the
    // authoring border is drawn on screen.
    Helper::Image32& frame = stage->getFrame();
    if (viewer.isFpsShown())
        viewer.drawFpsBox(frame, *font, 0, 0, nullptr);
    if (viewer.isPaused())
        ViewerControls::drawProgressBar(frame, 0, 0, frameTime, script->getLength());
    stage->getBlitter().blit(frame, *frame.getRect(), screen, 0, 0, Helper::BLIT_COPY);
    authoring.drawBorder(screen, *font, 0, 0, frameTime, *script, 0);
    present(screen);
}

bool WebPlayer::handle(const Message& message)
{
    // Only a QUIT result from the dispatcher leaves the show; any other result keeps it running.
    return KeyDispatcher::dispatch(message, authoring, viewer, frameTime, *script) == Control::QUIT;
}

void WebPlayer::stillAt(double time)
{
    // Only the ?still run sets the stage up this way; any other state ignores the call.
    if (state != State::STILL)
        return;
    // Errors are caught here because the page calls stillAt directly, outside tick's handler.
    try {
        // As the snapshot tool; a script that ends first leaves its last frame.
        stage->runTo(time);
        frameTime = time;
        Helper::Image32& frame = stage->getFrame();
        stage->getBlitter().blit(frame, *frame.getRect(), screen, 0, 0, Helper::BLIT_COPY);
        present(screen);
    } catch (const Helper::Exception& exception) {
        fail("Helper::Exception", exception.what());
    }
}

void WebPlayer::key(int keyCode, int character)
{
    // Each key queues a key-down at the last cursor position; a typed character adds a MSG_CHAR
    // after it.
    messages.push_back(Message{MSG_KEY_DOWN, keyCode, 0, cursorX, cursorY});
    if (character)
        messages.push_back(Message{MSG_CHAR, character, 0, cursorX, cursorY});
}

void WebPlayer::pointer(int x, int y, bool pressed)
{
    // From canvas pixels to the launcher's own, through where the scaler put its picture.
    if (scaler) {
        const Helper::Rect& picture = scaler->getPicture();
        // Example: with the picture at x 100, 1280 wide, and a 640-wide launcher, canvas x 740
        // becomes (740-100)*640/1280 = 320. A zero width or no scaler leaves the value unchanged.
        x = picture.width > 0 ? (x - picture.x) * LauncherLayout::WIDTH / picture.width : x;
        y = picture.height > 0 ? (y - picture.y) * LauncherLayout::HEIGHT / picture.height : y;
    }
    cursorX = x;
    cursorY = y;
    // Presses queue a button-down; moves and releases only update the cursor.
    if (pressed)
        messages.push_back(Message{MSG_BUTTON_DOWN, 0, 0, x, y});
}

void WebPlayer::present(const Helper::Image32& picture)
{
    int width = 0, height = 0;
    WebPage::canvasSize(width, height);
    // A zero-sized canvas is treated as 1x1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Helper::Image32* shown = &picture;
    if (width != picture.getWidth() || height != picture.getHeight()) {
        // The scaler is rebuilt only when the canvas size or the source size changed; with equal
        // sizes it is dropped, so pointer() stops mapping.
        if (!scaler || scaled.getWidth() != width || scaled.getHeight() != height ||
            scalerSource != std::make_pair(picture.getWidth(), picture.getHeight())) {
            scaler = std::make_unique<CrispScaler>(picture.getWidth(), picture.getHeight(), width, height);
            scaled.resize(width, height);
            scalerSource = {picture.getWidth(), picture.getHeight()};
        }
        scaler->scale(picture, scaled);
        shown = &scaled;
    } else {
        scaler.reset();
    }
    // 0xAARRGGBB words to the canvas's red, green, blue, alpha bytes; every pixel opaque.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = shown->getRow(y);
        for (int x = 0; x < width; ++x, out += 4) {
            // Example: 0xFF336699 becomes the bytes 0x33, 0x66, 0x99, 0xFF.
            const uint32_t pixel = row[x];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
            out[3] = 0xFF;
        }
    }
    WebPage::present(rgba.data(), width, height);
}
