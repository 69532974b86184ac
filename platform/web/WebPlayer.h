#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AuthoringTools.h"
#include "app/ViewerControls.h"
#include "display/Message.h"
#include "launcher/Button.h"
#include "launcher/FramePanel.h"
#include "launcher/LauncherLayout.h"
#include "platform/web/SoundSystemWeb.h"
#include "support/BlitterMMX.h"
#include "support/Image32.h"

class CrispScaler;
class Music;
class OffscreenStage;
class Script;
namespace Helper {
class Archive;
class BitmapFont;
} // namespace Helper

// The player in a browser tab: the launcher's look, then the show drawn by the one offscreen
// stage with the music as its clock, the viewer's keys, and the frame shown on the page's canvas
// at the display's refresh rate. The page calls tick() once per animation frame and passes the
// input on; the address's ?time=, ?nosound, ?loop=A,B and ?still stand for the switches.
class WebPlayer {
public:
    // Over the show's data in folder (the page has written it there); nothing is read yet.
    explicit WebPlayer(std::string folder);
    ~WebPlayer();
    WebPlayer(const WebPlayer&) = delete;
    WebPlayer& operator=(const WebPlayer&) = delete;

    // One animation frame. Errors end the run with the native message on the page.
    void tick();
    // Input from the page: a key's virtual key code, and the character it typed (0 for none);
    // the pointer in canvas pixels of the launcher.
    void key(int keyCode, int character);
    void pointer(int x, int y, bool pressed);
    // Test hook (?still): advances the still run to `time` and shows that frame.
    void stillAt(double time);

    enum class State { OPENING, LAUNCHER, SHOW, STILL, STOPPED };
    State getState() const { return state; }
    double getFrameTime() const { return frameTime; }

private:
    void open();
    void launcherPass();
    void prepareStage();
    void startShow();
    void showFrame();
    // True when the viewer leaves the show.
    bool handle(const Message& message);
    void backToLauncher();
    void present(const Helper::Image32& picture);
    void fail(const std::string& caption, const std::string& text);

    std::string folder;
    State state = State::OPENING;
    std::unique_ptr<Helper::Archive> archive;
    std::unique_ptr<OffscreenStage> stage;
    std::unique_ptr<Helper::BitmapFont> font;
    Script* script = nullptr;
    SoundSystemWeb sound;
    std::unique_ptr<Music> music;
    ViewerControls viewer;
    AuthoringTools authoring;
    std::deque<Message> messages;
    int cursorX = -1;
    int cursorY = -1;

    // The launcher's look: the desktop's buttons but Exit.
    Helper::BlitterMMX launcherBlitter;
    Helper::Image32 canvas;
    Helper::Image32 background;
    FramePanel panel;
    std::array<Button, LauncherLayout::BUTTONS.size()> buttons;
    std::string webAddress;

    double frameTime = 0.0;

    // What the canvas shows: the frame with the time line, scaled crisp to the canvas.
    Helper::Image32 screen;
    std::unique_ptr<CrispScaler> scaler;
    Helper::Image32 scaled;
    std::pair<int, int> scalerSource;
    std::vector<uint8_t> rgba;
};
