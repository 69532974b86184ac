#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "display/DirectDrawDevice2D.h"
#include "launcher/Button.h"
#include "launcher/FramePanel.h"
#include "launcher/LauncherLayout.h"
#include "support/Image32.h"

class DesktopOpener;
class NativePlatform;
namespace Helper {
class Archive;
class BitmapFont;
class Blitter;
} // namespace Helper

// The small window shown before the presentation, here a borderless window of the platform:
// a picture with the buttons Play, Info, Web and Exit, and a Gentle check box (click it or
// press G) under them, on a display device of its own that is closed again when the launcher
// ends.
//
//     Launcher launcher(platform, opener, archive, blitter, "https://tessavine.example.org/");
//     bool play = launcher.run();
class Launcher {
public:
    static constexpr int WIDTH = LauncherLayout::WIDTH;
    static constexpr int HEIGHT = LauncherLayout::HEIGHT;
    static constexpr const char* BACKGROUND_FILE = LauncherLayout::BACKGROUND_FILE;
    static constexpr const char* README_FILE = LauncherLayout::README_FILE;
    using ButtonLayout = LauncherLayout::ButtonLayout;
    static constexpr const std::array<ButtonLayout, 4>& BUTTONS = LauncherLayout::BUTTONS;
    // The Gentle check box: its square, and the label beside it (when the archive has the font),
    // under the first button (GENTLE_X where the buttons stand as the desktop's four do).
    static constexpr int GENTLE_X = 50;
    static constexpr int GENTLE_Y = 172;
    static constexpr int GENTLE_BOX = 11;
    static constexpr int GENTLE_WIDTH = 200;
    static constexpr const char* GENTLE_LABEL = "Gentle: soften flashes (G)";

    // Nothing is shown until open() or run(). The collaborators are not owned.
    Launcher(NativePlatform& nativePlatform, DesktopOpener& desktopOpener, const Helper::Archive& source,
             Helper::Blitter& sharedBlitter, std::string webAddress);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Opens the window and runs until the viewer decides: true to play, false to leave. The
    // window is closed when it returns.
    bool run();

    // The same in steps, for callers that drive the passes themselves.
    void open();
    // One pass: at most one message, then the dirty area is redrawn and presented. The
    // decision once there is one.
    std::optional<bool> pass();
    void close();

    // Whether the viewer can leave here, with Exit or Escape; a page can not be left, so its
    // launcher has neither, and its other buttons close up. Before open().
    void setLeavable(bool on) { leavable = on; }

    // The Gentle box's left column, under the first button; after open().
    int getGentleX() const { return gentleX; }

    // The Gentle choice: flashes softened for viewers sensitive to them.
    void setGentle(bool on) { gentle = on; }
    bool isGentle() const { return gentle; }

    DirectDrawDevice2D* getDevice() { return device.get(); }
    const Helper::Image32& getCanvas() const { return canvas; }
    FramePanel& getPanel() { return panel; }
    Button& getButton(int index) { return buttons[static_cast<size_t>(index)]; }

private:
    std::optional<bool> handle(const Message& message);
    // The box, and the label too when the panel has just drawn the background under it.
    void drawGentle(bool label);

    NativePlatform& platform;
    DesktopOpener& opener;
    const Helper::Archive& archive;
    Helper::Blitter& blitter;
    std::string webAddress;

    // Declared so that they go in the reverse order: buttons, panel, pictures, device.
    std::unique_ptr<DirectDrawDevice2D> device;
    Helper::Image* image = nullptr;
    Helper::Image32 canvas;
    Helper::Image32 background;
    FramePanel panel;
    std::array<Button, LauncherLayout::BUTTONS.size()> buttons;
    std::unique_ptr<Helper::BitmapFont> font;
    bool gentle = false;
    bool leavable = true;
    int gentleX = GENTLE_X;
    // The state the box shows; unknown before the first pass.
    std::optional<bool> gentleShown;
};
