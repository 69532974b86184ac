#pragma once

#include <deque>
#include <string>

#include "platform/NativeWindow.h"

class FakePlatform;

// A window that exists only in memory: tests read where it was put and inject the native
// messages it hands to the pump, one per call, in order.
class FakeWindow : public NativeWindow {
public:
    explicit FakeWindow(FakePlatform& platform);
    ~FakeWindow() override;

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

    // Queues one native message.
    void inject(uint32_t message, uint32_t wParam = 0, int32_t lParam = 0);
    // A key press as the native layer delivers it: key down, then the translated character
    // when the key has one (character < 0: none).
    void pressKey(int32_t virtualKey, int32_t character = -1);
    size_t pendingMessages() const { return pending.size(); }

    std::string title;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Where the window was first placed, before any move.
    int createdX = 0;
    int createdY = 0;
    bool caption = false;
    bool visible = false;
    bool exists = false;
    int moves = 0;
    bool fillsScreen = false;
    bool resizable = false;
    int iconWidth = 0;
    int iconHeight = 0;
    uint32_t iconCorner = 0;
    int cursorX = 0;
    int cursorY = 0;

private:
    FakePlatform& platform;
    std::deque<NativeMessage> pending;
};
