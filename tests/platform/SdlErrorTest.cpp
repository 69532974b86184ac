// A failing SDL call says which call failed and SDL's reason on stderr, before the message box
// that reports the failure without one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <SDL.h>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SoundSystemSdl.h"

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* variable, const char* value) : name(variable)
    {
        const char* old = std::getenv(variable);
        hadValue = old != nullptr;
        if (old)
            previous = old;
        setenv(variable, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (hadValue)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool hadValue = false;
    std::string previous;
};

TEST(SdlError, FailingSubsystemsNameTheCallAndSdlsReason)
{
    struct Case {
        const char* variable;
        const char* call;
        std::function<bool()> attempt;
    };
    const Case cases[] = {
        {"SDL_AUDIODRIVER", "SDL_InitSubSystem(audio)", [] { return SoundSystemSdl().init(44100); }},
        {"SDL_VIDEODRIVER", "SDL_InitSubSystem(video)", [] { return SdlPlatform::instance().getDisplay().start(); }},
    };
    for (const Case& c : cases) {
        ScopedEnvironment driver(c.variable, "no-such-driver");
        testing::internal::CaptureStderr();
        const bool succeeded = c.attempt();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(succeeded) << c.call;
        // SDL's own words for an unknown driver follow the call's name.
        EXPECT_NE(said.find(std::string("SDL: ") + c.call + " failed: "), std::string::npos) << said;
        EXPECT_NE(said.find("no-such-driver"), std::string::npos) << said;
    }
}

} // namespace
