#include "platform/web/WebPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/PlaybackControl.h"
#include "app/WebAddress.h"
#include "effects/OffscreenStage.h"
#include "platform/VirtualKey.h"
#include "platform/web/WebPage.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/CrispScaler.h"
#include "support/Exception.h"
#include "support/Show.h"
#include "support/TextNumber.h"
#include "timeline/Script.h"

const std::array<WebPlayer::ButtonLayout, 3> WebPlayer::BUTTONS = {{
    {"play", 50, 85, "config/buttonPlay.tga", "config/buttonPlayHighlight.tga"},
    {"info", 153, 85, "config/buttonInfo.tga", "config/buttonInfoHighlight.tga"},
    {"web", 256, 85, "config/buttonWeb.tga", "config/buttonWebHighlight.tga"},
}};

namespace {

constexpr uint32_t OVERLAY_BACKGROUND = 0x550000;
constexpr uint32_t PROGRESS_MARKER = 0x00FF00;
constexpr int FONT_SPACING = 2;
constexpr int PROGRESS_TOP = 248;
// Sample frames decoded per animation frame while the launcher shows: a second of sound, a few
// milliseconds of work, so the page stays responsive and the song is ready within seconds.
constexpr int64_t DECODE_STEP = 44100;

void fillRows(Helper::Image& image, int top, int bottom, int left, int right, uint32_t colour)
{
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = image.getRow(y);
        std::fill(row + left, row + right + 1, colour);
    }
}

} // namespace

WebPlayer::WebPlayer(std::string dataFolder)
    : folder(std::move(dataFolder)), screen(Show::FRAME_WIDTH, Show::FRAME_HEIGHT)
{}

WebPlayer::~WebPlayer() = default;

void WebPlayer::fail(const std::string& caption, const std::string& text)
{
    state = State::STOPPED;
    WebPage::audioStop();
    WebPage::showMessage(caption, text);
}

void WebPlayer::tick()
{
    try {
        switch (state) {
        case State::OPENING: open(); break;
        case State::LAUNCHER:
            launcherPass();
            // The effects first (their tables and pictures), then the song, while the viewer
            // looks at the launcher: Play then starts at once.
            if (state != State::LAUNCHER)
                break;
            if (!stage)
                prepareStage();
            else if (!music.isLoaded())
                music.decode(DECODE_STEP);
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
    archive = OffscreenStage::openData(folder);
    std::string value;
    if (WebPage::query("still", value)) {
        prepareStage();
        script = &stage->loadScript();
        state = State::STILL;
        WebPage::showLauncher(false);
        stillAt(WebPage::query("time", value) ? TextNumber::toDouble(value) : 0.0);
        return;
    }
    webAddress = WebAddress::DEFAULT;
    if (WebPage::query("web", value) && !WebAddress::fromHost(value).empty())
        webAddress = WebAddress::fromHost(value);

    canvas.resize(LAUNCHER_WIDTH, LAUNCHER_HEIGHT);
    std::fill(canvas.getRow(0), canvas.getRow(0) + LAUNCHER_WIDTH * LAUNCHER_HEIGHT, 0u);
    archive->loadImage(background, "config/background.jpg");
    panel.create("Mainframe", *canvas.getRect());
    launcherBlitter.setScaleMode(Helper::SCALE_NEAREST);
    panel.attach(&launcherBlitter, archive.get(), false);
    panel.setBackground(&background);
    for (size_t i = 0; i < BUTTONS.size(); ++i) {
        buttons[i].create(BUTTONS[i].name, Helper::Rect{BUTTONS[i].x, BUTTONS[i].y, 0, 0});
        buttons[i].setImage(*archive, BUTTONS[i].picture);
        buttons[i].setHighlightImage(*archive, BUTTONS[i].highlight);
        panel.addChild(&buttons[i]);
    }
    music.load(Show::SONG);
    state = State::LAUNCHER;
    WebPage::showLauncher(true);
}

void WebPlayer::prepareStage()
{
    if (stage)
        return;
    stage = std::make_unique<OffscreenStage>(*archive);
    stage->buildEffects();
    if (!font) {
        Helper::Image32 picture;
        archive->loadImage(picture, Helper::BitmapFont::FONT_FILE);
        font = std::make_unique<Helper::BitmapFont>(picture, FONT_SPACING);
    }
}

void WebPlayer::launcherPass()
{
    if (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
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
            WebPage::open("readme.txt");
        else if (answer == "web")
            WebPage::open(webAddress);
    }
    const Helper::Rect dirty = panel.update(cursorX, cursorY, *canvas.getRect());
    if (dirty.width > 0 && dirty.height > 0)
        panel.draw(canvas, *canvas.getRect(), dirty);
    present(canvas);
}

void WebPlayer::startShow()
{
    prepareStage();
    script = &stage->loadScript();
    frameTime = 0.0;
    paused = false;
    pausedTime = 0.0;
    showFps = false;
    fps = 0.0;
    fpsReference = 0.0;
    frameCounter = 0;
    messages.clear();
    // From the start, also after an earlier run left the song elsewhere.
    music.play();
    music.setTimer(0.0f);
    std::string value;
    if (WebPage::query("time", value)) {
        // Whole seconds, truncated; values below one second (or no number at all) change nothing.
        const double seconds = TextNumber::toDouble(value);
        if (seconds >= 1.0)
            music.setTimer(static_cast<float>(
                static_cast<int>(seconds < Script::LATEST_SECONDS ? seconds : Script::LATEST_SECONDS)));
    }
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
    if (!paused)
        music.pause();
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
    frameTime = paused ? pausedTime : music.getTimer();
    if (std::optional<double> target = authoring.beforeFrame(stage->getScriptSlot(), frameTime))
        frameTime = seekTo(*target);
    script = stage->getScript();
    // The end of the show, as Escape, leads back to the start page.
    if (!script->update(frameTime))
        return backToLauncher();
    if (!messages.empty()) {
        const Message message = messages.front();
        messages.pop_front();
        if (handle(message))
            return backToLauncher();
    }
    Helper::Image32& frame = stage->getFrame();
    if (showFps)
        drawFpsBox();
    if (paused)
        drawProgressBar();
    stage->getBlitter().blit(frame, *frame.getRect(), screen, 0, 0, Helper::BLIT_COPY);
    authoring.drawBorder(screen, *font, 0, 0, frameTime, *script, 0);
    present(screen);
}

std::optional<int> WebPlayer::handle(const Message& message)
{
    // The authoring keys are none of the viewer's.
    if (std::optional<double> target = authoring.handle(message, frameTime, *script)) {
        seekTo(*target);
        return std::nullopt;
    }
    if (message.type == MSG_CHAR) {
        if (message.param == VK_ESCAPE)
            return 3;
        if (message.param == 'P' || message.param == 'p')
            togglePause();
        else if (message.param == 'F' || message.param == 'f')
            toggleFps();
    } else if (message.type == MSG_KEY_DOWN) {
        // Bounds against this frame's time, the new position from a fresh reading.
        if (message.param == VK_LEFT && frameTime - 1.0 > 0) {
            if (paused)
                pausedTime -= 1.0;
            else
                music.setTimer(static_cast<float>(music.getTimer() - 1));
        } else if (message.param == VK_RIGHT && frameTime + 1.0 < script->getLength()) {
            if (paused)
                pausedTime += 1.0;
            else
                music.setTimer(static_cast<float>(music.getTimer() + 1));
        }
    }
    return std::nullopt;
}

void WebPlayer::togglePause()
{
    if (!paused) {
        pausedTime = music.getTimer();
        music.pause();
        paused = true;
    } else {
        music.setTimer(static_cast<float>(pausedTime));
        music.play();
        paused = false;
    }
    if (showFps) {
        frameCounter = 0;
        fpsReference = music.getTimer();
    }
}

void WebPlayer::toggleFps()
{
    showFps = !showFps;
    if (showFps) {
        frameCounter = 0;
        fpsReference = music.getTimer();
    }
}

void WebPlayer::drawFpsBox()
{
    Helper::Image32& frame = stage->getFrame();
    char text[64];
    if (paused)
        std::snprintf(text, sizeof text, "fps: n/a");
    else
        std::snprintf(text, sizeof text, "fps: %.2f", fps);
    fillRows(frame, 2, 10, 2, 54, OVERLAY_BACKGROUND);
    font->drawText(frame, 4, 0, text);
    if (frameCounter == 5) {
        const double now = music.getTimer();
        // A clock that stood still (paused, just resumed) measures nothing: the last figure stays.
        if (now > fpsReference)
            fps = 5.0 / (now - fpsReference);
        fpsReference = now;
        frameCounter = 0;
    }
    ++frameCounter;
}

void WebPlayer::drawProgressBar()
{
    Helper::Image32& frame = stage->getFrame();
    const double length = script->getLength();
    const uint32_t marker = length > 0.0 ? static_cast<uint32_t>(std::trunc(frameTime * 508 / length)) : 0u;
    fillRows(frame, PROGRESS_TOP, 253, 4, 507, OVERLAY_BACKGROUND);
    const uint64_t first = std::max<uint64_t>(4, uint64_t{marker} + 1);
    const uint64_t last = std::min<uint64_t>(507, uint64_t{marker} + 3);
    if (first <= last)
        fillRows(frame, 249, 252, static_cast<int>(first), static_cast<int>(last), PROGRESS_MARKER);
}

double WebPlayer::seekTo(double time)
{
    if (paused)
        pausedTime = time;
    else
        music.setTimer(static_cast<float>(time));
    return time;
}

void WebPlayer::stillAt(double time)
{
    if (state != State::STILL)
        return;
    try {
        // As the snapshot tool: from the last tick on at a fixed rate, then the moment itself.
        for (;;) {
            const double tick = stillFrame / STILL_FPS;
            const bool shot = time <= tick;
            if (!script->update(shot ? time : tick))
                break;
            if (shot)
                break;
            ++stillFrame;
        }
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
    messages.push_back(Message{MSG_KEY_DOWN, keyCode, 0, cursorX, cursorY});
    if (character)
        messages.push_back(Message{MSG_CHAR, character, 0, cursorX, cursorY});
}

void WebPlayer::pointer(int x, int y, bool pressed)
{
    // From canvas pixels to the launcher's own, through where the scaler put its picture.
    if (scaler) {
        const Helper::Rect& picture = scaler->getPicture();
        x = picture.width > 0 ? (x - picture.x) * LAUNCHER_WIDTH / picture.width : x;
        y = picture.height > 0 ? (y - picture.y) * LAUNCHER_HEIGHT / picture.height : y;
    }
    cursorX = x;
    cursorY = y;
    if (pressed)
        messages.push_back(Message{MSG_BUTTON_DOWN, 0, 0, x, y});
}

void WebPlayer::present(const Helper::Image32& picture)
{
    int width = 0, height = 0;
    WebPage::canvasSize(width, height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    const Helper::Image32* shown = &picture;
    if (width != picture.getWidth() || height != picture.getHeight()) {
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
            const uint32_t pixel = row[x];
            out[0] = static_cast<uint8_t>(pixel >> 16);
            out[1] = static_cast<uint8_t>(pixel >> 8);
            out[2] = static_cast<uint8_t>(pixel);
            out[3] = 0xFF;
        }
    }
    WebPage::present(rgba.data(), width, height);
}
