#include "app/ViewerControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "music/Music.h"
#include "support/BitmapFont.h"
#include "support/Image.h"
#include "support/Image32.h"
#include "support/TextNumber.h"
#include "timeline/Script.h"

namespace {

constexpr uint32_t OVERLAY_BACKGROUND = 0x550000;
constexpr uint32_t PROGRESS_MARKER = 0x00FF00;

void fillRows(Helper::Image& image, int top, int bottom, int left, int right, uint32_t colour)
{
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = image.getRow(y);
        std::fill(row + left, row + right + 1, colour);
    }
}

} // namespace

void ViewerControls::begin(Music& runMusic)
{
    music = &runMusic;
    paused = false;
    pausedTime = 0.0;
    showFps = false;
    fps = 0.0;
    fpsReference = 0.0;
    frameCounter = 0;
}

double ViewerControls::startAt(const std::string& value)
{
    const double seconds = TextNumber::toDouble(value);
    if (!(seconds >= 1.0))
        return 0.0;
    const int whole = static_cast<int>(seconds < Script::LATEST_SECONDS ? seconds : Script::LATEST_SECONDS);
    music->setTimer(static_cast<float>(whole));
    return whole;
}

double ViewerControls::clockTime() { return paused ? pausedTime : music->getTimer(); }

void ViewerControls::handle(Control control, double frameTime, double scriptLength)
{
    switch (control) {
    case Control::PAUSE: togglePause(); break;
    case Control::FPS: toggleFps(); break;
    // Bounds against this frame's time, the new position from a fresh reading.
    case Control::SEEK_BACK:
        if (frameTime - 1.0 > 0) {
            if (paused)
                pausedTime -= 1.0;
            else
                music->setTimer(static_cast<float>(music->getTimer() - 1));
        }
        break;
    case Control::SEEK_FORWARD:
        if (frameTime + 1.0 < scriptLength) {
            if (paused)
                pausedTime += 1.0;
            else
                music->setTimer(static_cast<float>(music->getTimer() + 1));
        }
        break;
    default: break;
    }
}

void ViewerControls::togglePause()
{
    if (!paused) {
        pausedTime = music->getTimer();
        music->pause();
        paused = true;
    } else {
        // Resumes where the paused time stands, seeks made while paused included.
        music->setTimer(static_cast<float>(pausedTime));
        music->play();
        paused = false;
    }
    if (showFps) {
        frameCounter = 0;
        fpsReference = music->getTimer();
    }
}

void ViewerControls::toggleFps()
{
    showFps = !showFps;
    if (showFps) {
        frameCounter = 0;
        fpsReference = music->getTimer();
    }
}

double ViewerControls::seekTo(double time)
{
    if (paused)
        pausedTime = time;
    else
        music->setTimer(static_cast<float>(time));
    return time;
}

void ViewerControls::drawFpsBox(Helper::Image& image, Helper::BitmapFont& font, int x, int y, const Helper::Rect* clip)
{
    char text[64];
    if (paused)
        std::snprintf(text, sizeof text, "fps: n/a");
    else
        std::snprintf(text, sizeof text, "fps: %.2f", fps);
    fillRows(image, y + 2, y + 10, x + 2, x + 54, OVERLAY_BACKGROUND);
    font.drawText(image, x + 4, y, text, clip);

    if (frameCounter == 5) {
        // The next measurement starts where this one ends; a reference 50 ms further back
        // would understate every later reading (100 fps would show as 50).
        const double now = music->getTimer();
        // A clock that stood still (paused, just resumed) measures nothing: the last figure stays.
        if (now > fpsReference)
            fps = 5.0 / (now - fpsReference);
        fpsReference = now;
        frameCounter = 0;
    }
    ++frameCounter;
}

void ViewerControls::drawProgressBar(Helper::Image& image, int x, int y, double frameTime, double length)
{
    // A script without length has nowhere to place the marker; it stays at the left.
    const uint32_t marker = length > 0.0 ? static_cast<uint32_t>(std::trunc(frameTime * 508 / length)) : 0u;
    fillRows(image, y + PROGRESS_TOP, y + 253, x + 4, x + 507, OVERLAY_BACKGROUND);
    // The marker is the three columns after `marker`, as far as they lie inside the bar.
    const uint64_t first = std::max<uint64_t>(4, uint64_t{marker} + 1);
    const uint64_t last = std::min<uint64_t>(507, uint64_t{marker} + 3);
    if (first <= last)
        fillRows(image, y + 249, y + 252, x + static_cast<int>(first), x + static_cast<int>(last), PROGRESS_MARKER);
}

int ViewerControls::fpsBoxHeight(const Helper::BitmapFont& font)
{
    // The background's rows 2..10; "fps: n/a", "fps: 12.34", "fps: inf" and "fps: -nan". The
    // space is left out: its ink only marks its width (a nearly invisible pixel, anywhere).
    int height = 11;
    for (const unsigned char c : std::string_view("fps:n/a0123456789.-i")) {
        const Helper::Image32& glyph = font.getGlyph(c);
        const auto* row = reinterpret_cast<const uint8_t*>(glyph.getPixels());
        for (int y = 0; y < glyph.getHeight(); ++y, row += glyph.getPitch()) {
            const auto* pixels = reinterpret_cast<const uint32_t*>(row);
            for (int x = 0; x < glyph.getWidth(); ++x)
                if (pixels[x] >> 24 != 0)
                    height = std::max(height, y + 1);
        }
    }
    return height;
}
