#pragma once

#include <deque>

#include "platform/NativeWindow.h"

class WebPlatform;

// The page's one window: the browser's tab, whose canvas the display draws into. The page's
// input (WebPlatform's DOM handlers) is queued here as the program's events; the pointer is
// kept in the picture's own pixels, through where the display put the picture last.
class WebWindow : public NativeWindow {
public:
    WebWindow(WebPlatform& owner, const NativeWindowPlacement& placement);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    // The tab keeps its size: where and how large the picture shows is the display's to say.
    void move(int x, int y, int width, int height) override;
    void show() override;
    bool pollEvent(InputEvent& out) override;
    void getCursorPosition(int& x, int& y) override;
    // A page can not move the viewer's pointer: it stays where the viewer has it.
    void setCursorPosition(int x, int y) override;
    void hideCursor() override;
    void fillScreen() override;
    void setResizable(bool resizable) override;
    // The page's icon is its own.
    void setIcon(const uint32_t* pixels, int width, int height) override;

    void push(const InputEvent& event) { pending.push_back(event); }
    void setCursor(int pictureX, int pictureY);

private:
    WebPlatform& platform;
    std::deque<InputEvent> pending;
    int cursorX = -1;
    int cursorY = -1;
};
