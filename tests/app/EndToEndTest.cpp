/*
 * Runs the built program from build/dist as a child process, each time in a fresh data folder
 * copied from dist and then damaged or stripped as the case needs. The fixture's SetUp stops every
 * test when the binary is missing. copyDist fills a folder, and run starts the program there,
 * waits for it and hands back its exit code and everything it wrote to standard error. Each test
 * then checks that exit code (0 when the show ends by itself, 42 on a fatal end) and the exact or
 * partial error text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/app/Process.h"
#include "tests/launcher/DataFolder.h"

// The real program, as built into build/dist next to its data, under SDL's headless drivers.

namespace {

const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
// Dummy video and audio drivers let a run need neither a display nor a sound device; tests that
// probe those failures pass their own environment instead.
const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failing, not skipping, makes a forgotten build show up as a red test that names the
        // expected folder.
        if (!std::filesystem::exists(DIST + "/quillmarsh"))
            GTEST_FAIL() << "build the quillmarsh target first: " << DIST;
    }
    // A copy of build/dist to damage.
    void copyDist(const DataFolder& folder)
    {
        // Only these four files are copied; a case that needs one gone removes it after the copy.
        for (const char* name : {"quillmarsh", "quillmarsh.rar", "quillmarsh.mp3", "readme.txt"})
            std::filesystem::copy_file(DIST + "/" + name, folder.path(name));
    }
    int run(const std::string& directory, const std::vector<std::string>& arguments, std::string& errors,
            const std::vector<std::string>& environment = HEADLESS)
    {
        // Standard error goes to a file inside the run's own folder and is read only after the
        // process has ended, so the comparison sees the whole text.
        const std::string errorFile = directory + "/stderr.txt";
        Process program(directory + "/quillmarsh", arguments, directory, environment, errorFile);
        const int code = program.wait(120);
        errors = Process::readFile(errorFile);
        return code;
    }
};

TEST_F(EndToEnd, PlayedFromNearTheEndItEndsByItself)
{
    DataFolder folder;
    copyDist(folder);
    std::string errors;
    // Starting at 142 seconds keeps the run short, and an empty standard error is part of the
    // pass.
    EXPECT_EQ(run(folder.root, {"/skipconfig", "/time=142"}, errors), 0) << errors;
    EXPECT_EQ(errors, "");
}

TEST_F(EndToEnd, FatalEndsExplainThemselvesOnStandardError)
{
    struct Case {
        const char* name;
        void (*damage)(const DataFolder&);
        const char* message;
    } cases[] = {
        {"song missing", [](const DataFolder& f) { std::filesystem::remove(f.path("quillmarsh.mp3")); },
         "Helper::Exception: Could not load the song quillmarsh.mp3\n"},
        {"archive corrupt", [](const DataFolder& f) { f.writeText("quillmarsh.rar", "Rar!\x1a\x07\x00 broken"); },
         "Helper::Exception: ArchiveRAR::ArchiveRAR; 'quillmarsh.rar' was not found\n"},
        {"script missing from the folder",
         [](const DataFolder& f) { std::filesystem::remove(f.path("quillmarsh.rar")); }, nullptr},
    };
    // Each case gets its own copy, so one case's damage never reaches the next.
    for (const Case& c : cases) {
        DataFolder folder;
        copyDist(folder);
        c.damage(folder);
        std::string errors;
        EXPECT_EQ(run(folder.root, {"/skipconfig"}, errors), 42) << c.name;
        // A null message checks only that the text starts with the exception prefix; rfind from
        // position 0 returning 0 is a starts-with test.
        if (c.message)
            EXPECT_EQ(errors, c.message) << c.name;
        else
            EXPECT_EQ(errors.rfind("Helper::Exception: ", 0), 0u) << c.name << ": " << errors;
    }
}

// What a viewer could not tell before: an archive cut short is named as damaged, a folder with no
// show says where a show was looked for, a monitor that is not there is said on standard error.
TEST_F(EndToEnd, DamageAWrongFolderAndAnAbsentMonitorAreSaid)
{
    {
        DataFolder folder;
        copyDist(folder);
        const std::string whole = Process::readFile(folder.path("quillmarsh.rar"));
        std::filesystem::remove(folder.path("quillmarsh.rar"));
        // Keeping the first third, e.g. 300 of 900 bytes, leaves a file that opens as an archive
        // but ends early.
        folder.writeText("quillmarsh.rar", whole.substr(0, whole.size() / 3));
        std::string errors;
        EXPECT_EQ(run(folder.root, {"/skipconfig"}, errors), 42);
        EXPECT_NE(errors.find("'quillmarsh.rar' is damaged or cut short"), std::string::npos) << errors;
    }
    {
        DataFolder folder;
        // Only the binary is copied, so the folder holds neither the archive nor a loose script.
        std::filesystem::copy_file(DIST + "/quillmarsh", folder.path("quillmarsh"));
        std::string errors;
        EXPECT_EQ(run(folder.root, {"/skipconfig"}, errors), 42);
        EXPECT_NE(errors.find("No show here: '" + folder.root + "' holds neither quillmarsh.rar nor script.kzml"),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find("an installed quillmarsh plays the installed show from any folder"), std::string::npos)
            << errors;
    }
    {
        DataFolder folder;
        copyDist(folder);
        std::string errors;
        // SDL's headless driver has one monitor.
        EXPECT_EQ(run(folder.root, {"/skipconfig", "/nosound", "/time=146", "/display=2"}, errors), 0) << errors;
        // The run above still exits 0: an unknown monitor number is only reported, not fatal.
        EXPECT_NE(errors.find("ignoring /display=2: no such monitor"), std::string::npos) << errors;
    }
}

TEST_F(EndToEnd, WithoutADisplayItSaysSoInsteadOfPlayingUnseen)
{
    DataFolder folder;
    copyDist(folder);
    // An empty string is passed as one empty argument, so both the launcher start and /skipconfig
    // must fail the same way.
    for (const char* arguments : {"", "/skipconfig"}) {
        std::string errors;
        // Bare names here stand for variables with no value, which the expected message confirms
        // by saying neither is set.
        EXPECT_EQ(run(folder.root, {arguments}, errors,
                      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"}),
                  42);
        EXPECT_EQ(errors, "Helper::Exception: Main; No display found (neither DISPLAY nor WAYLAND_DISPLAY "
                          "is set); SDL_VIDEODRIVER=dummy plays without one\n");
    }
}

TEST_F(EndToEnd, StaleDisplayIsNamedAndEndsTheRunAtOnce)
{
    DataFolder folder;
    copyDist(folder);
    // No X server answers there; SDL would otherwise fall back to its off-screen driver. A
    // driver asked for by name that can not open fails the same way.
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY=:4711", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"},
        {"DISPLAY=:4711", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
    };
    for (const auto& environment : environments) {
        for (const char* arguments : {"", "/skipconfig"}) {
            std::string errors;
            const auto started = std::chrono::steady_clock::now();
            // environment[2] is the SDL_VIDEODRIVER entry, printed to tell the two environments
            // apart.
            EXPECT_EQ(run(folder.root, {arguments}, errors, environment), 42) << environment[2];
            // The ten-second bound checks that an unreachable display ends the run promptly rather
            // than after a long wait.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
            // The last line: libwayland may complain first while SDL probes for a compositor.
            const std::string expected = "Helper::Exception: Main; Could not open the display ':4711' (DISPLAY); "
                                         "SDL_VIDEODRIVER=dummy plays without one\n";
            // An ends-with comparison, since other lines may come before the expected last one.
            EXPECT_TRUE(errors.size() >= expected.size() &&
                        errors.compare(errors.size() - expected.size(), expected.size(), expected) == 0)
                << environment[2] << ": " << errors;
        }
    }
}

TEST_F(EndToEnd, WithoutASoundDeviceItEndsOrPlaysSilentlyWithNoSound)
{
    DataFolder folder;
    copyDist(folder);
    const std::vector<std::string> noSound = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"};
    std::string errors;
    EXPECT_EQ(run(folder.root, {"/skipconfig"}, errors, noSound), 42);
    // SDL's reason first, then the message and the switch that helps.
    EXPECT_EQ(errors, "SDL: SDL_InitSubSystem(audio) failed: Audio target 'no-such-driver' not available\n"
                      "Helper::Exception: Music::Music; Could not intialize fmod\n"
                      "Without a sound device, /nosound plays the show silently.\n");
    // Silent, on a real-time clock that ends with the script.
    const auto started = std::chrono::steady_clock::now();
    // The same errors string is refilled by run, so the check below sees only the silent run's
    // output.
    EXPECT_EQ(run(folder.root, {"/skipconfig", "/nosound", "/time=142"}, errors, noSound), 0) << errors;
    EXPECT_EQ(errors, "");
    // Taking more than half a second shows the silent clock runs in real time instead of jumping
    // straight to the end.
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
}

} // namespace
