#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/Demo.h"
#include "flash/FlashAnalyser.h"
#include "tests/app/AppTestRig.h"
#include "tests/launcher/DataFolder.h"

namespace {

// A whole-frame flash, white and black eight times a second.
class StrobeEffect : public Effect {
public:
    explicit StrobeEffect(DemoContext& demoContext) : context(&demoContext) {}
    void render(double time, double, double) override
    {
        const uint32_t colour = static_cast<long>(std::floor(time * 16)) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        Helper::Image32& frame = *context->frame;
        for (int y = 0; y < frame.getHeight(); ++y)
            std::fill_n(frame.getRow(y), frame.getWidth(), colour);
    }

private:
    DemoContext* context;
};

// The frame as it reached the screen: the player puts the rendered frame back after showing a
// softened one, so the frame image itself is not what the viewer saw.
const Helper::Image32& shownFrame(const FakeDisplay& display, const PlayerContext& context, Helper::Image32& frame)
{
    frame.resize(context.frame->getWidth(), context.frame->getHeight());
    for (int y = 0; y < frame.getHeight(); ++y)
        std::memcpy(frame.getRow(y),
                    display.shown.data() + static_cast<size_t>(y + context.offsetY) * display.shownPitch +
                        static_cast<size_t>(context.offsetX) * 4,
                    static_cast<size_t>(frame.getWidth()) * 4);
    return frame;
}

// /gentle softens the frames the loop shows; without it the same flash fails.
TEST(GentleDemoTest, GentleSwitchSoftensTheFlashesTheLoopShows)
{
    DataFolder data;
    data.writeFont();
    data.writeLoadingPicture();
    data.writeText("script.kzml", "<script><effect name=\"strobe\" start=\"0\" end=\"10\"/></script>");
    WorkingDirectory cwd(data.root);

    struct Case {
        const char* commandLine;
        bool gentle;
        FlashResult worst;
    } cases[] = {
        {"/skipconfig /windowed /gentle", true, FLASH_PASS},
        {"/skipconfig /windowed", false, FLASH_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        AppRig rig;
        DemoServices services = rig.services(c.commandLine);
        EffectRoster roster;
        roster.slots.push_back(
            {"strobe", [](DemoContext& context) { return std::unique_ptr<Effect>(new StrobeEffect(context)); }});
        roster.registration = {0};
        Demo demo(services, roster);
        ASSERT_TRUE(demo.start());
        EXPECT_EQ(demo.isGentle(), c.gentle);
        FlashAnalyser analyser;
        Helper::Image32 shown;
        FlashResult worst = FLASH_PASS;
        // Three seconds at about 60 frames a second of the music's clock.
        for (int n = 0; n < 180; ++n) {
            rig.sound.advance(n % 3 == 0 ? 16 : 17);
            ASSERT_FALSE(demo.frame());
            const FlashResult result =
                analyser.add(shownFrame(rig.platform.display, demo.getContext(), shown), demo.getFrameTime()).worst();
            worst = std::max(worst, result);
        }
        EXPECT_EQ(worst, c.worst);
    }
}

} // namespace
