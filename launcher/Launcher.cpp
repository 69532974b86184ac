/*
 * Runs the launcher as a small message loop on a display device of its own. open creates the
 * device and uses LauncherLayout to fill the canvas, background, panel and buttons. Each pass
 * handles at most one message, redraws the panel's dirty area into the canvas, repaints the Gentle
 * box when needed, then copies the whole canvas to the device image and presents it. A decision of
 * true (play) or false (leave) ends run, which calls close to drop the device. pass needs open to
 * have run first.
 */
#include "launcher/Launcher.h"

#include <utility>

#include "display/DisplaySettings.h"
#include "display/VirtualKey.h"
#include "platform/DesktopOpener.h"
#include "support/Archive.h"
#include "support/BitmapFont.h"
#include "support/Blitter.h"
#include "support/Log.h"
#include "support/Show.h"

using Helper::Rect;

// Only references and the web address are stored. No device exists until open.
Launcher::Launcher(NativePlatform& nativePlatform, DesktopOpener& desktopOpener, const Helper::Archive& source,
                   Helper::Blitter& sharedBlitter, std::string web)
    : platform(nativePlatform), opener(desktopOpener), archive(source), blitter(sharedBlitter),
      webAddress(std::move(web))
{}

Launcher::~Launcher() = default;

namespace {

constexpr uint32_t GENTLE_FRAME = 0xFFFFFFFF;
constexpr uint32_t GENTLE_INSIDE = 0xFF202020;
constexpr uint32_t GENTLE_TICK = 0xFF7FE07F;
constexpr int32_t KEY_G = 'G';
// Rows above and below the box that the label's glyph cells may reach.
constexpr int GENTLE_MARGIN = 8;

} // namespace

bool Launcher::run()
{
    open();
    for (;;) {
        if (std::optional<bool> decision = pass()) {
            close();
            return *decision;
        }
    }
}

void Launcher::open()
{
    Helper::log("Launcher::open()", "Showing the launcher");
    // Each open makes a new device, and close destroys it again.
    device = std::make_unique<DirectDrawDevice2D>(platform);
    DisplaySettings settings;
    settings.width = WIDTH;
    settings.height = HEIGHT;
    settings.caption = false;
    settings.title = Show::TITLE;
    // The settings are applied before the device opens.
    settings.apply(*device);
    device->open();
    image = device->getImage();

    // build returns how far the buttons moved when the Exit button is left out, and the box moves
    // with them. With buttons 91 wide, the shift is 51, so gentleX becomes 101.
    gentleX = GENTLE_X + LauncherLayout::build(canvas, background, panel, buttons, archive, blitter, leavable);
    // Data folders without the font still get the box.
    if (archive.exists(Helper::BitmapFont::FONT_FILE))
        font = std::make_unique<Helper::BitmapFont>(archive, 2);
}

std::optional<bool> Launcher::handle(const Message& message)
{
    // Closing the window always means leaving, even when the launcher is not leavable.
    if (message.type == MSG_CLOSE)
        return false;
    if (message.type == MSG_KEY_DOWN && message.param == VK_ESCAPE && leavable)
        return false;
    if (message.type == MSG_KEY_DOWN && message.param == VK_SPACE)
        return true;
    // The hit area is as wide as the label (GENTLE_WIDTH) but only as tall as the box.
    const bool onGentle = message.x >= gentleX && message.x < gentleX + GENTLE_WIDTH && message.y >= GENTLE_Y &&
                          message.y < GENTLE_Y + GENTLE_BOX;
    // A toggle never reaches the panel. The next check in pass sees gentleShown differ from gentle
    // and repaints the box.
    if ((message.type == MSG_KEY_DOWN && message.param == KEY_G) || (message.type == MSG_BUTTON_DOWN && onGentle)) {
        gentle = !gentle;
        return std::nullopt;
    }
    // The panel answers with a button's name, or with the panel's own name for a press elsewhere
    // on it. That name matches none of the cases below, so nothing happens.
    const std::string answer = panel.handleMessage(message, *canvas.getRect());
    if (answer == "play")
        return true;
    if (answer == LauncherLayout::EXIT_BUTTON)
        return false;
    // Info and Web open outside the launcher and leave it running.
    if (answer == "info")
        opener.open(README_FILE);
    else if (answer == "web")
        opener.open(webAddress);
    return std::nullopt;
}

std::optional<bool> Launcher::pass()
{
    Message message;
    // At most one message is taken per pass, and the redraw below runs even when there was none.
    if (device->getMessage(message, false)) {
        if (std::optional<bool> decision = handle(message))
            return decision;
    }
    const Point cursor = device->getCursorPosition();
    // The first update returns the whole canvas, because the canvas rectangle is passed as the
    // parent area.
    const Rect dirty = panel.update(cursor.x, cursor.y, *canvas.getRect());
    if (dirty.width > 0 && dirty.height > 0)
        panel.draw(canvas, *canvas.getRect(), dirty);
    // The label is blended, so it is drawn only over freshly drawn background.
    const bool labelRedrawn = dirty.width > 0 && dirty.height > 0 && dirty.x < gentleX + GENTLE_WIDTH &&
                              dirty.x + dirty.width > gentleX && dirty.y < GENTLE_Y + GENTLE_BOX + GENTLE_MARGIN &&
                              dirty.y + dirty.height > GENTLE_Y - GENTLE_MARGIN;
    // Before the first pass gentleShown is empty, so the box is drawn then. A toggle alone
    // repaints only the opaque box, because the label under it was not cleared.
    if (labelRedrawn || gentleShown != gentle) {
        drawGentle(labelRedrawn);
        gentleShown = gentle;
    }
    // The whole canvas is copied on every pass, dirty or not.
    blitter.blit(canvas, *canvas.getRect(), *image, 0, 0, Helper::BLIT_COPY);
    device->present(true);
    return std::nullopt;
}

void Launcher::drawGentle(bool label)
{
    for (int y = 0; y < GENTLE_BOX; ++y) {
        // The box is written straight into canvas rows, so GENTLE_Y + GENTLE_BOX and gentleX +
        // GENTLE_BOX must stay inside the canvas.
        uint32_t* row = canvas.getRow(GENTLE_Y + y) + gentleX;
        for (int x = 0; x < GENTLE_BOX; ++x) {
            const bool edge = x == 0 || y == 0 || x == GENTLE_BOX - 1 || y == GENTLE_BOX - 1;
            // The tick is inset 3 pixels, which is a 5 x 5 square for an 11-pixel box.
            const bool tick = gentle && x >= 3 && y >= 3 && x < GENTLE_BOX - 3 && y < GENTLE_BOX - 3;
            row[x] = edge ? GENTLE_FRAME : tick ? GENTLE_TICK : GENTLE_INSIDE;
        }
    }
    if (font && label)
        font->drawText(canvas, gentleX + GENTLE_BOX + 6, GENTLE_Y + (GENTLE_BOX - font->getCellHeight()) / 2,
                       GENTLE_LABEL);
}

void Launcher::close()
{
    // The image came from the device, so the pointer is dropped before the device goes.
    image = nullptr;
    device.reset();
}
