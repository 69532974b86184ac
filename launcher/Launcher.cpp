#include "launcher/Launcher.h"

#include <utility>

#include "platform/DesktopOpener.h"
#include "platform/VirtualKey.h"
#include "support/Archive.h"
#include "support/Blitter.h"
#include "support/Log.h"

using Helper::Rect;

const std::array<Launcher::ButtonLayout, 4> Launcher::BUTTONS = {{
    {"play", 50, 85, "config/buttonPlay.tga", "config/buttonPlayHighlight.tga"},
    {"info", 153, 85, "config/buttonInfo.tga", "config/buttonInfoHighlight.tga"},
    {"web", 256, 85, "config/buttonWeb.tga", "config/buttonWebHighlight.tga"},
    {"exit", 359, 85, "config/buttonExit.tga", "config/buttonExitHighlight.tga"},
}};

Launcher::Launcher(NativePlatform& nativePlatform, DesktopOpener& desktopOpener, const Helper::Archive& source,
                   Helper::Blitter& sharedBlitter, std::string web)
    : platform(nativePlatform), opener(desktopOpener), archive(source), blitter(sharedBlitter),
      webAddress(std::move(web))
{}

Launcher::~Launcher() = default;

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
    device = std::make_unique<DirectDrawDevice2D>(platform);
    device->setConfigValue("width", std::to_string(WIDTH));
    device->setConfigValue("height", std::to_string(HEIGHT));
    device->setConfigValue("bpp", "32");
    device->setConfigValue("fullscreen", "false");
    device->setConfigValue("caption", "false");
    device->setConfigValue("title", TITLE);
    device->open();
    image = device->getImage();

    canvas.resize(WIDTH, HEIGHT);
    blitter.clear(canvas, *canvas.getRect(), false);
    archive.loadImage(background, BACKGROUND_FILE);

    panel.create("Mainframe", *image->getRect());
    panel.attach(&blitter, &archive, false);
    panel.setBackground(&background);
    for (size_t i = 0; i < BUTTONS.size(); ++i) {
        const ButtonLayout& layout = BUTTONS[i];
        Button& button = buttons[i];
        button.create(layout.name, Rect{layout.x, layout.y, 0, 0});
        button.setImage(archive, layout.picture);
        button.setHighlightImage(archive, layout.highlight);
        panel.addChild(&button);
    }
}

std::optional<bool> Launcher::handle(const Message& message)
{
    if (message.type == MSG_CLOSE)
        return false;
    if (message.type == MSG_KEY_DOWN && message.param == VK_ESCAPE)
        return false;
    if (message.type == MSG_KEY_DOWN && message.param == VK_SPACE)
        return true;
    const std::string answer = panel.handleMessage(message, *canvas.getRect());
    if (answer == "play")
        return true;
    if (answer == "exit")
        return false;
    if (answer == "info")
        opener.open(README_FILE);
    else if (answer == "web")
        opener.open(webAddress);
    return std::nullopt;
}

std::optional<bool> Launcher::pass()
{
    Message message;
    if (device->getMessage(message, false)) {
        if (std::optional<bool> decision = handle(message))
            return decision;
    }
    const Point cursor = device->getCursorPosition();
    const Rect dirty = panel.update(cursor.x, cursor.y, *canvas.getRect());
    if (dirty.width > 0 && dirty.height > 0)
        panel.draw(canvas, *canvas.getRect(), dirty);
    blitter.blit(canvas, *canvas.getRect(), *image, 0, 0, Helper::BLIT_COPY);
    device->present(true);
    return std::nullopt;
}

void Launcher::close()
{
    image = nullptr;
    device.reset();
}
