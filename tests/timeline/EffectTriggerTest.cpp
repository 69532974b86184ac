/*
 * Tests EffectTrigger, which reads name, value, start, repeat and delay from a <trigger> element.
 * On each fire call with a local time, it passes name and value to an Effect's setAttribute when a
 * firing is due. Firing k is due at start plus k times delay. fire gives at most one firing per
 * call and at most repeat in all, so overdue firings catch up one frame at a time. settle sets the
 * count to the firings due strictly before a time. Inside a Script, triggers fire only for an
 * active entry with a bound effect, before that entry's render.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingEffect.h"
#include "timeline/EffectTrigger.h"

using Log = std::vector<std::string>;

namespace {

EffectTrigger triggerOf(const std::string& element)
{
    Helper::XmlParser parser;
    parser.parseXml(blobOf("<effect>" + element + "</effect>"));
    return EffectTrigger(parser.getChild(0));
}

// The local times, out of the given frames, at which the trigger fired.
std::vector<double> firings(EffectTrigger trigger, const std::vector<double>& frames)
{
    Log log;
    RecordingEffect fx(log, "fx");
    std::vector<double> fired;
    for (double t : frames) {
        if (trigger.fire(t, fx))
            fired.push_back(t);
    }
    // Every true result must have come with exactly one setAttribute call. The trigger is a
    // by-value parameter, so the caller's object keeps its count.
    EXPECT_EQ(log.size(), fired.size());
    return fired;
}

} // namespace

TEST(EffectTrigger, ReadsItsElement)
{
    struct Case {
        std::string element;
        std::string name;
        std::string value;
        double start;
        int32_t repeat;
        double delay;
    };
    // Numbers come from their leading part: " 4x" is 4, "2.9" is 2, "0.25s" is 0.25, and text with
    // no number is 0. repeat defaults to 1, and an empty one counts as absent. delay defaults to
    // 0.1 only when repeat is given and delay is missing or empty.
    const Case cases[] = {
        {"<trigger name=\"zoom\" value=\"1.5\" start=\"2\"/>", "zoom", "1.5", 2.0, 1, 0.0},
        {"<trigger/>", "", "", 0.0, 1, 0.0},
        {"<trigger repeat=\"3\"/>", "", "", 0.0, 3, 0.1},
        {"<trigger repeat=\"3\" delay=\"\"/>", "", "", 0.0, 3, 0.1},
        {"<trigger repeat=\"3\" delay=\"0\"/>", "", "", 0.0, 3, 0.0},
        {"<trigger repeat=\" 4x\" delay=\"0.25s\"/>", "", "", 0.0, 4, 0.25},
        {"<trigger repeat=\"2.9\" delay=\"abc\"/>", "", "", 0.0, 2, 0.0},
        // Without "repeat" the delay is not read.
        {"<trigger repeat=\"\" delay=\"5\"/>", "", "", 0.0, 1, 0.0},
        {"<trigger delay=\"5\" start=\"-1\"/>", "", "", -1.0, 1, 0.0},
        {"<trigger repeat=\"abc\" start=\"abc\"/>", "", "", 0.0, 0, 0.1},
    };
    for (const Case& c : cases) {
        const EffectTrigger trigger = triggerOf(c.element);
        EXPECT_EQ(trigger.getName(), c.name) << c.element;
        EXPECT_EQ(trigger.getValue(), c.value) << c.element;
        EXPECT_EQ(trigger.getStart(), c.start) << c.element;
        EXPECT_EQ(trigger.getRepeat(), c.repeat) << c.element;
        EXPECT_EQ(trigger.getDelay(), c.delay) << c.element;
        EXPECT_EQ(trigger.getCount(), 0) << c.element;
    }
}

TEST(EffectTrigger, FiresAtMostOncePerFrameAtItsTimes)
{
    using Times = std::vector<double>;
    struct Case {
        std::string element;
        Times frames;
        Times fired;
    };
    // Start 1, repeat 3 and the default delay put firings at 1.0, 1.1 and 1.2. 1.05 is early for
    // the second, 1.11 takes it, 1.15 is early for the third, and 1.21 takes it. With delay 2,
    // both the frame at 2.9 and the seek back to 1.0 fall before the second firing at 3.0.
    const Case cases[] = {
        {"<trigger name=\"a\" value=\"b\" start=\"2\"/>", {0.0, 1.9, 2.0, 2.5, 30.0}, {2.0}},
        {"<trigger start=\"1\" repeat=\"3\"/>", {0.95, 1.0, 1.05, 1.11, 1.15, 1.21, 1.3, 9.0}, {1.0, 1.11, 1.21}},
        {"<trigger start=\"1\" repeat=\"3\" delay=\"0\"/>", {0.5, 1.0, 1.01, 1.02, 1.03}, {1.0, 1.01, 1.02}},
        {"<trigger start=\"-1\"/>", {0.0, 0.1}, {0.0}},
        // Firings that are overdue come one per frame.
        {"<trigger repeat=\"3\" delay=\"0.5\"/>", {5.0, 5.0, 5.0, 5.0}, {5.0, 5.0, 5.0}},
        // A frame before the next firing time holds it back; a seek back does not re-fire.
        {"<trigger start=\"1\" repeat=\"2\" delay=\"2\"/>", {1.0, 2.9, 1.0, 3.0, 3.0}, {1.0, 3.0}},
        {"<trigger repeat=\"0\"/>", {0.0, 100.0}, {}},
        {"<trigger repeat=\"-2\"/>", {0.0, 100.0}, {}},
        {"<trigger repeat=\"abc\"/>", {0.0, 100.0}, {}},
        // Not a number reads as 0; a number beyond a double's range as infinite, never due.
        {"<trigger start=\"nan\"/>", {0.0, 100.0}, {0.0}},
        {"<trigger start=\"1e999\"/>", {0.0, 100.0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firings(triggerOf(c.element), c.frames), c.fired) << c.element;
}

TEST(EffectTrigger, CountsBeforeCallingTheEffect)
{
    struct CountingEffect : Effect {
        const EffectTrigger* trigger = nullptr;
        std::vector<int32_t> seen;
        void setAttribute(const std::string&, const std::string&) override { seen.push_back(trigger->getCount()); }
        void render(double, double, double) override {}
    } effect;
    // Repeat 2 with delay 0 makes both firings due at 0.0. They still take one call each, and a
    // third call finds none left.
    EffectTrigger trigger("n", "v", 0.0, 2, 0.0);
    effect.trigger = &trigger;
    EXPECT_TRUE(trigger.fire(0.0, effect));
    EXPECT_TRUE(trigger.fire(0.0, effect));
    EXPECT_FALSE(trigger.fire(0.0, effect));
    // The effect saw 1, then 2, so the count is raised before setAttribute runs.
    EXPECT_EQ(effect.seen, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(trigger.getCount(), 2);
}

TEST(EffectTrigger, ReachesTheBoundEffectBeforeItsRender)
{
    Log log;
    RecordingEffect background(log, "background");
    RecordingEffect credits(log, "credits");
    auto script = scriptOf(
        "<script><effect name=\"background\" start=\"0\" end=\"120\"/>"
        "<effect name=\"credits\" start=\"4.5\" end=\"20\"><trigger name=\"zoom\" value=\"\" start=\"10\"/>"
        "<attribute name=\"zoom\" value=\"never\"/><trigger name=\"speed\" value=\" 2x\" start=\"9\"/></effect>"
        "</script>");
    script->registerEffect("background", &background);
    script->registerEffect("credits", &credits);

    for (double t : {14.0, 14.5, 15.0})
        EXPECT_TRUE(script->update(t));
    // Credits run from 4.5 to 20, so t=14 is local 9.5. The speed trigger at 9 fires before the
    // render, its value passed with its leading space. Zoom at 10 waits for local 10 exactly.
    // Render gets local time, the time since the previous update, and local time over the entry's
    // length, here 9.5 / 15.5. The <attribute> element is never sent.
    EXPECT_EQ(log, (Log{"background render 14 14 0.116667", "credits set speed= 2x", "credits render 9.5 14 0.612903",
                        "background render 14.5 0.5 0.120833", "credits set zoom=", "credits render 10 0.5 0.645161",
                        "background render 15 0.5 0.125", "credits render 10.5 0.5 0.677419"}));
}

TEST(EffectTrigger, FiresOnlyWhileItsEntryIsActiveAndBound)
{
    Log log;
    RecordingEffect fx(log, "fx");
    auto script = scriptOf(
        "<script><effect name=\"fx\" start=\"10\" end=\"12\"><trigger name=\"a\" repeat=\"3\" delay=\"0.5\"/></effect>"
        "<effect name=\"other\" end=\"30\"/></script>");

    // Unbound: nothing fires and nothing is counted.
    EXPECT_TRUE(script->update(10.9));
    EXPECT_EQ(script->getEntries()[0]->getTriggers()[0].getCount(), 0);

    script->registerEffect("fx", &fx);
    // Firings are due at local 0, 0.5 and 1.0. At local 0.9 two are overdue but only one fires.
    // The second entry keeps the length at 30, so updates past fx's end still return true.
    EXPECT_TRUE(script->update(10.9));
    // Outside the entry the pending firings wait...
    EXPECT_TRUE(script->update(20.0));
    EXPECT_TRUE(script->update(9.0));
    // ...until it is active again, then come one per frame.
    EXPECT_TRUE(script->update(11.5));
    EXPECT_TRUE(script->update(11.5));
    EXPECT_TRUE(script->update(11.6));
    // Delta 2.5 at 11.5 is measured from the update at 9.0, which drew nothing.
    EXPECT_EQ(log, (Log{"fx set a=", "fx render 0.9 0 0.45", "fx set a=", "fx render 1.5 2.5 0.75",
                        "fx set a=", "fx render 1.5 0 0.75", "fx render 1.6 0.1 0.8"}));
    EXPECT_EQ(script->getEntries()[0]->getTriggers()[0].getCount(), 3);
}

TEST(EffectTrigger, SettleCountsTheFiringsDueBeforeATime)
{
    struct Case {
        const char* element;
        double local;
        int32_t count;
    };
    // With start 1 and delay 1, the count at 3.0 includes the firings at 1 and 2 but not the one
    // at 3. At 99 the count stops at repeat, and at 1e300 it reaches INT32_MAX without passing it.
    // Delay 0 puts all three firings at 0.
    const Case cases[] = {
        {"<trigger start=\"2\"/>", 1.9, 0},
        {"<trigger start=\"2\"/>", 2.0, 0}, // due exactly now: still to fire
        {"<trigger start=\"2\"/>", 2.1, 1},
        {"<trigger start=\"1\" repeat=\"5\" delay=\"1\"/>", 3.0, 2},
        {"<trigger start=\"1\" repeat=\"5\" delay=\"1\"/>", 3.5, 3},
        {"<trigger start=\"1\" repeat=\"5\" delay=\"1\"/>", 99.0, 5},
        {"<trigger start=\"0\" repeat=\"2147483647\" delay=\"0.001\"/>", 1e300, 2147483647},
        {"<trigger start=\"0\" repeat=\"3\" delay=\"0\"/>", 0.5, 3},
        {"<trigger start=\"0\" repeat=\"0\"/>", 5.0, 0},
        {"<trigger start=\"-1\"/>", 0.0, 1},
    };
    for (const Case& c : cases) {
        EffectTrigger trigger = triggerOf(c.element);
        // From any earlier state, also a later one: the count is set, not added to.
        trigger.settle(1e9);
        trigger.settle(c.local);
        EXPECT_EQ(trigger.getCount(), c.count) << c.element << " at " << c.local;
    }
    // A settled trigger fires its next firing on time, and only that.
    EffectTrigger repeated = triggerOf("<trigger start=\"1\" repeat=\"3\" delay=\"1\"/>");
    // Settling at 2.5 counts the firings at 1 and 2, so 2.6 and 2.9 are early, 3.0 fires the last
    // one, and 9.0 finds none left.
    repeated.settle(2.5);
    EXPECT_EQ(firings(repeated, {2.6, 2.9, 3.0, 3.1, 9.0}), (std::vector<double>{3.0}));
}
