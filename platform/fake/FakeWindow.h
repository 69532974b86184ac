#pragma once

#include <deque>
#include <string>

#include "platform/NativeWindow.h"

class FakePlatform;

// A window that exists only in memory: tests read where it was put and inject the events it
// hands to the pump, one per call, in order.
class FakeWindow : public NativeWindow {
public:
    FakeWindow(FakePlatform& owner, const NativeWindowPlacement& placement);
    ~FakeWindow() override;
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    void move(int x, int y, int width, int height) override;
    void show() override;
    bool pollEvent(InputEvent& out) override;
    void getCursorPosition(int& x, int& y) override;
    void setCursorPosition(int x, int y) override;
    void hideCursor() override;
    void fillScreen() override;
    void setResizable(bool resizable) override;
    void setIcon(const uint32_t* pixels, int width, int height) override;

    // Queues one event.
    void inject(const InputEvent& event);
    void inject(InputEventType type) { inject(InputEvent{type}); }
    // A key press as the platform delivers it: the key down, then the text it typed when
    // there is any (0: none).
    void pressKey(Key key, char32_t text = 0);
    size_t pendingEvents() const { return pending.size(); }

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
    std::deque<InputEvent> pending;
};
