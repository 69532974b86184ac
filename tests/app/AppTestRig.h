/*
 * Subclasses of the fake window, platform, sound layer and message box log into an Events list
 * they hold by reference, next to a PaintEffect for the timeline. AppRig owns that list together
 * with one of each fake and hands out DemoServices holding raw pointers to its members, so the
 * services must not be used once the rig is gone. Tests hook window creation and sound position
 * readings through the std::function members, and read back what the message box and the effect
 * received from their public vectors.
 */
#pragma once

// Fake services for driving the application in a test: a platform, sound layer and error box
// that write what happens to them into one event list, so the order of teardown shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DemoServices.h"
#include "platform/NativeMessageBox.h"
#include "platform/fake/FakeDesktopOpener.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeWindow.h"
#include "platform/fake/SoundSystemFake.h"
#include "support/Image32.h"
#include "timeline/DemoContext.h"
#include "timeline/Effect.h"

using Events = std::vector<std::string>;

class LoggingWindow : public FakeWindow {
public:
    LoggingWindow(FakePlatform& fakePlatform, const NativeWindowPlacement& placement, Events& log)
        : FakeWindow(fakePlatform, placement), events(log)
    {
        events.push_back("window created " + std::to_string(placement.width) + "x" + std::to_string(placement.height));
    }
    ~LoggingWindow() override
    {
        // Logs the inherited width and height at teardown, whereas the constructor logs the size
        // asked for in the placement.
        events.push_back("window destroyed " + std::to_string(width) + "x" + std::to_string(height));
    }
    LoggingWindow(const LoggingWindow&) = delete;
    LoggingWindow& operator=(const LoggingWindow&) = delete;

private:
    Events& events;
};

class LoggingPlatform : public FakePlatform {
public:
    explicit LoggingPlatform(Events& log) : events(log) {}
    std::unique_ptr<NativeWindow> openWindow(const NativeWindowPlacement& placement) override
    {
        auto window = std::make_unique<LoggingWindow>(*this, placement, events);
        // The hook runs before the caller receives the window, so whatever it does to the window
        // is already in place when the caller first uses it.
        if (onCreate)
            onCreate(*window);
        return window;
    }
    // Runs on every new window once it exists (tests queue the viewer's input there).
    std::function<void(FakeWindow&)> onCreate;

private:
    Events& events;
};

class LoggingSound : public SoundSystemFake {
public:
    explicit LoggingSound(Events& log) : events(log) {}
    int getTime(Stream stream) override
    {
        // Counted before the hook runs, so the first reading passes 1.
        ++timeReads;
        if (onGetTime)
            onGetTime(timeReads);
        return SoundSystemFake::getTime(stream);
    }
    void shutdown() override
    {
        // Logged before the base shutdown runs, so the entry comes ahead of anything the base
        // does.
        events.push_back("sound shut down");
        SoundSystemFake::shutdown();
    }
    // Called before every position reading with the number of readings so far.
    std::function<void(int)> onGetTime;
    int timeReads = 0;

private:
    Events& events;
};

class LoggingMessageBox : public NativeMessageBox {
public:
    explicit LoggingMessageBox(Events& log) : events(log) {}
    void show(const std::string& title, const std::string& text) override
    {
        events.push_back("box " + title + ": " + text);
        shown.push_back({title, text});
    }
    bool ask(const std::string& title, const std::string& text) override
    {
        events.push_back("question " + title + ": " + text);
        asked.push_back({title, text});
        // Every question gets the same answer, false unless a test sets it.
        return answer;
    }
    std::vector<std::pair<std::string, std::string>> shown;
    std::vector<std::pair<std::string, std::string>> asked;
    bool answer = false;

private:
    Events& events;
};

// Fills the whole frame with one colour and remembers what it was asked to draw.
class PaintEffect : public Effect {
public:
    PaintEffect(DemoContext& demoContext, std::string effectName, Events& log, uint32_t fill)
        : context(&demoContext), name(std::move(effectName)), events(log), colour(fill)
    {
        events.push_back("built " + name);
    }
    ~PaintEffect() override { events.push_back("destroyed " + name); }
    void render(double time, double delta, double) override
    {
        Helper::Image32& frame = *context->frame;
        // Writes width times height pixels from getPixels() onward, treating the frame as rows
        // with no padding.
        for (int i = 0; i < frame.getWidth() * frame.getHeight(); ++i)
            frame.getPixels()[i] = colour;
        // Each call's time and delta are kept in call order, so tests read the latest with back().
        times.push_back(time);
        deltas.push_back(delta);
    }
    std::vector<double> times;
    std::vector<double> deltas;

private:
    DemoContext* context;
    std::string name;
    Events& events;
    uint32_t colour;
};

struct AppRig {
    // Declared first, so it is built before and destroyed after the loggers that hold references
    // to it.
    Events events;
    LoggingPlatform platform{events};
    LoggingSound sound{events};
    LoggingMessageBox messageBox{events};
    FakeDesktopOpener opener;

    // The pointers refer to this rig's members; commandLine is the only value copied in.
    DemoServices services(const std::string& commandLine)
    {
        DemoServices result;
        result.platform = &platform;
        result.sound = &sound;
        result.messageBox = &messageBox;
        result.opener = &opener;
        result.commandLine = commandLine;
        return result;
    }
};
