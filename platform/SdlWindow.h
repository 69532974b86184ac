#pragma once

#include <cstdint>
#include <deque>

#include <SDL.h>

#include "platform/NativeWindow.h"

class SdlPlatform;

// A window over SDL2. SDL events become the native messages a Windows window procedure
// would see: virtual-key codes, characters one message after their key, left button only.
class SdlWindow : public NativeWindow {
public:
    explicit SdlWindow(SdlPlatform& platform);
    ~SdlWindow() override;

    void create(const std::string& title, int x, int y, int width, int height, bool caption, bool visible) override;
    void move(int x, int y, int width, int height) override;
    void show() override;
    void destroy() override;
    bool peekMessage(NativeMessage& out) override;
    void getCursorPosition(int& x, int& y) override;
    void setCursorPosition(int x, int y) override;
    void hideCursor() override;
    void fillScreen() override;
    void setResizable(bool resizable) override;
    void setIcon(const uint32_t* pixels, int width, int height) override;

    SDL_Window* getSdlWindow() const { return window; }
    // Puts the window back where it was last asked to be: a renderer that needs another kind
    // of window recreates the X window at its creation position.
    void restorePlacement();
    // The X11 window id, 0 under other video drivers.
    unsigned long getX11Window() const;
    uint32_t getId() const { return id; }
    // How many times the window was uncovered and has to be drawn again.
    unsigned getExposures() const { return exposures; }
    // Turns one SDL event addressed to this window into native messages.
    void translate(const SDL_Event& event);

private:
    void push(uint32_t message, uint32_t wParam, int32_t lParam);

    SdlPlatform& platform;
    SDL_Window* window = nullptr;
    uint32_t id = 0;
    int placedX = 0;
    int placedY = 0;
    int32_t lastKeyData = 1;
    unsigned exposures = 0;
    std::deque<NativeMessage> pending;
};
