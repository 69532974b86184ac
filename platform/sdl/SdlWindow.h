#pragma once

#include <cstdint>
#include <deque>

#include <SDL.h>

#include "platform/NativeWindow.h"

class SdlPlatform;

// A window over SDL2, with SDL's video running for as long as it is open. SDL events become
// the program's input events: keys the desktop keeps for itself (Alt, F10, left Alt with a
// key) never arrive, typed text comes one character per event, the left button only.
class SdlWindow : public NativeWindow {
public:
    SdlWindow(SdlPlatform& owner, const NativeWindowPlacement& placement);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void move(int x, int y, int width, int height) override;
    void show() override;
    bool pollEvent(InputEvent& out) override;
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
    // Turns one SDL event addressed to this window into input events.
    void translate(const SDL_Event& event);

private:
    void push(const InputEvent& event) { pending.push_back(event); }

    SdlPlatform& platform;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    uint32_t id = 0;
    int placedX = 0;
    int placedY = 0;
    unsigned exposures = 0;
    std::deque<InputEvent> pending;
};
