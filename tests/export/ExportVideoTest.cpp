// The exporter end to end: the written files read back with FFmpeg's libraries against the
// offscreen render of the same moments, the music in step with the pictures, and the file
// rules (same bytes twice, nothing half written, nothing existing harmed).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effects/OffscreenStage.h"
#include "effects/Random.h"
#include "support/Archive.h"
#include "support/ArchiveDirectory.h"
#include "support/Image32.h"
#include "support/ShowData.h"
#include "tests/export/ExportTestSupport.h"
#include "timeline/Script.h"

namespace {

using namespace ExportTest;

// The demo's own data as shipped.
const std::string RAR = DIST + "/quillmarsh.rar";

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(RAR)) << "build the demo_data target first";
        ASSERT_TRUE(std::filesystem::exists(PROGRAM)) << "build quillmarsh-export first";
    }

    // Runs the exporter on the shipped data; the test fails on any other exit code than 0.
    ProgramRun exportShow(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"--data", DIST};
        all.insert(all.end(), args.begin(), args.end());
        const ProgramRun run = runExport(all, folder.path);
        EXPECT_EQ(run.status, 0) << run.errors;
        return run;
    }

    TempDir folder;
};

// The offscreen render of frames n = 0 .. last at from + n / fps, updated in sequence as the
// exporter does; the frames asked for are kept.
std::vector<std::unique_ptr<Helper::Image32>> renderFrames(double from, int fps, const std::vector<long>& wanted)
{
    // The effects share one random sequence, which starts afresh in the exporter's process.
    resetRandom();
    auto archive = Helper::ShowData::open(RAR);
    OffscreenStage stage(*archive);
    Script& script = stage.loadScript();
    std::vector<std::unique_ptr<Helper::Image32>> frames;
    for (long n = 0; n <= wanted.back(); ++n) {
        script.update(from + static_cast<double>(n) / fps);
        if (std::find(wanted.begin(), wanted.end(), n) == wanted.end())
            continue;
        auto copy = std::make_unique<Helper::Image32>(512, 256);
        for (int y = 0; y < 256; ++y)
            std::copy_n(stage.getFrame().getRow(y), 512, copy->getRow(y));
        frames.push_back(std::move(copy));
    }
    return frames;
}

// BT.709 luma in limited range, as the video is tagged.
double lumaOf(uint32_t pixel)
{
    const double r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return 16.0 + 219.0 / 255.0 * (0.2126 * r + 0.7152 * g + 0.0722 * b);
}

// The decoded luma of a 1024 x 512 video brought back to 512 x 256 (each source pixel is a
// 2 x 2 block there), against the rendered frame.
double lumaPsnr(const LumaFrame& decoded, const Helper::Image32& rendered)
{
    double squares = 0.0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint8_t* top = decoded.luma.data() + static_cast<size_t>(2 * y) * decoded.width + 2 * x;
            const uint8_t* below = top + decoded.width;
            const double back = (top[0] + top[1] + below[0] + below[1]) / 4.0;
            const double error = back - lumaOf(rendered.getRow(y)[x]);
            squares += error * error;
        }
    const double mse = squares / (512.0 * 256.0);
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(Export, AShortVideoHasBothStreamsAtTheAskedSize)
{
    for (const char* name : {"short.mp4", "short.mkv"}) {
        SCOPED_TRACE(name);
        exportShow({"--from", "30", "--to", "33", "--fps", "30", "--size", "640x360", name});
        MediaFile file(folder.path / name);
        const Probe probe = file.probe();
        EXPECT_EQ(probe.videoCodec, "h264");
        EXPECT_EQ(probe.width, 640);
        EXPECT_EQ(probe.height, 360);
        EXPECT_EQ(probe.frameRate.num, 30);
        EXPECT_EQ(probe.frameRate.den, 1);
        EXPECT_EQ(probe.videoPackets, 90);
        EXPECT_EQ(probe.audioCodec, "aac");
        EXPECT_EQ(probe.sampleRate, 44100);
        EXPECT_EQ(probe.channels, 2);
        EXPECT_NEAR(probe.duration, 3.0, 0.05);
        // The pictures start at once. Matroska keeps the AAC encoder's priming samples and
        // starts the pictures after them, so the audio may begin up to that much earlier.
        const std::vector<LumaFrame> frames = file.videoFrames();
        ASSERT_EQ(frames.size(), 90u);
        EXPECT_LT(frames[0].time, 0.05);
        double start = -1.0;
        const std::vector<float> left = file.audioLeft(start);
        EXPECT_LE(start, frames[0].time + 1e-3);
        EXPECT_LT(frames[0].time - start, 0.05);
        // 3 s of music from the first picture on (the encoder may pad its last block), and not
        // silence: the song plays there.
        const double heard = static_cast<double>(left.size()) - (frames[0].time - start) * 44100.0;
        EXPECT_GE(heard, 3.0 * 44100 - 1);
        EXPECT_LT(heard, 3.0 * 44100 + 2048);
        float loudest = 0.0f;
        for (float sample : left)
            loudest = std::max(loudest, std::fabs(sample));
        EXPECT_GT(loudest, 0.05f);
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"short.mkv", "short.mp4"}));
}

TEST_F(Export, DecodedFramesMatchTheOffscreenRender)
{
    // The tunnel with flares and the meter, then the XOR pattern under the scratching hands,
    // flipped to its negative at 68 s.
    struct Stretch {
        double from;
        double to;
        std::vector<long> frames;
    };
    const Stretch stretches[] = {{16.0, 18.0, {0, 13, 49}}, {67.5, 69.0, {0, 12, 13, 20, 37}}};
    for (const Stretch& stretch : stretches) {
        SCOPED_TRACE(stretch.from);
        exportShow({"--from", std::to_string(stretch.from), "--to", std::to_string(stretch.to), "--fps", "25", "--size",
                    "1024x512", "psnr.mp4", "--force"});
        const std::vector<LumaFrame> decoded = MediaFile(folder.path / "psnr.mp4").videoFrames();
        ASSERT_EQ(decoded.size(), static_cast<size_t>(std::lround((stretch.to - stretch.from) * 25)));
        const auto rendered = renderFrames(stretch.from, 25, stretch.frames);
        for (size_t i = 0; i < stretch.frames.size(); ++i) {
            const long n = stretch.frames[i];
            EXPECT_NEAR(decoded[n].time, n / 25.0, 1e-3);
            EXPECT_GE(lumaPsnr(decoded[n], *rendered[i]), 35.0) << "frame " << n;
        }
        // A neighbouring moment does not match as well: the comparison can tell frames apart.
        const LumaFrame& first = decoded[stretch.frames[0]];
        const LumaFrame& later = decoded[stretch.frames[0] + 5];
        EXPECT_LT(lumaPsnr(later, *rendered[0]), lumaPsnr(first, *rendered[0]));
    }
}

TEST_F(Export, LosslessFramesMatchExactly)
{
    const std::vector<long> wanted = {0, 4, 9};
    const auto rendered = renderFrames(67.8, 25, wanted);
    for (int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        const std::string dir = "frames" + std::to_string(factor);
        exportShow({"--from", "67.8", "--to", "68.2", "--fps", "25", "--size",
                    std::to_string(512 * factor) + "x" + std::to_string(256 * factor), "--frames", dir});
        Helper::ArchiveDirectory written((folder.path / dir).string(), true);
        EXPECT_EQ(written.getFileCount(), 10);
        for (size_t i = 0; i < wanted.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06ld.png", wanted[i]);
            Helper::Image32 picture;
            written.loadImage(picture, name);
            ASSERT_EQ(picture.getWidth(), 512 * factor);
            ASSERT_EQ(picture.getHeight(), 256 * factor);
            long wrong = 0;
            for (int y = 0; y < picture.getHeight(); ++y) {
                const uint32_t* expected = rendered[i]->getRow(y / factor);
                for (int x = 0; x < picture.getWidth(); ++x)
                    wrong += (picture.getRow(y)[x] & 0xFFFFFF) != (expected[x / factor] & 0xFFFFFF);
            }
            EXPECT_EQ(wrong, 0) << name;
        }
    }
    // Existing frames are not replaced without --force.
    const ProgramRun again = runExport(
        {"--data", DIST, "--from", "67.8", "--to", "68.2", "--fps", "25", "--size", "512x256", "--frames", "frames1"},
        folder.path);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.errors.find("--force"), std::string::npos) << again.errors;
}

TEST_F(Export, TheSameOptionsWriteTheSameBytes)
{
    for (const char* extension : {".mp4", ".mkv"}) {
        SCOPED_TRACE(extension);
        const std::string first = std::string("first") + extension, second = std::string("second") + extension;
        exportShow({"--from", "50", "--to", "52", "--fps", "30", "--size", "320x180", first});
        exportShow({"--from", "50", "--to", "52", "--fps", "30", "--size", "320x180", second});
        const std::string a = readText(folder.path / first), b = readText(folder.path / second);
        EXPECT_GT(a.size(), 10000u);
        EXPECT_TRUE(a == b) << "the two runs differ";
    }
}

// A script of the test's own over black: the picture is inverted to white from 1.5 s on, and
// the music is silent until a tone starts at that very instant.
class ExportSync : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data = std::make_unique<TempDir>();
        const int rate = 44100;
        std::vector<float> music(3 * rate * 2, 0.0f);
        for (int i = FLASH_SAMPLE; i < 3 * rate; ++i) {
            // A cosine starts at full height, so the onset is one sample sharp.
            const float value = 0.5f * static_cast<float>(std::cos(2.0 * M_PI * 441.0 * (i - FLASH_SAMPLE) / rate));
            music[2 * i] = music[2 * i + 1] = value;
        }
        makeDataFolder(data->path,
                       "<script>"
                       "<effect name=\"background\" start=\"0\" end=\"3\">"
                       "<trigger name=\"color\" value=\"black\" start=\"0\"/></effect>"
                       "<effect name=\"invert\" start=\"0\" end=\"3\">"
                       "<trigger name=\"mode\" value=\"invert\" start=\"1.5\"/></effect>"
                       "</script>",
                       &music);
    }
    static void TearDownTestSuite() { data.reset(); }

    static constexpr int FLASH_SAMPLE = 66150; // 1.5 s
    static std::unique_ptr<TempDir> data;
    TempDir folder;
};

std::unique_ptr<TempDir> ExportSync::data;

TEST_F(ExportSync, TheFlashAndTheBeatFallInTheSameVideoFrame)
{
    const int fps = 50;
    for (const char* from : {"0", "0.5"}) {
        for (const char* name : {"sync.mp4", "sync.mkv"}) {
            SCOPED_TRACE(std::string(name) + " from " + from);
            const ProgramRun run = runExport({"--data", data->path.string(), "--from", from, "--fps",
                                              std::to_string(fps), "--size", "256x128", "--force", name},
                                             folder.path);
            ASSERT_EQ(run.status, 0) << run.errors;
            MediaFile file(folder.path / name);

            double flash = -1.0, first = -1.0;
            for (const LumaFrame& frame : file.videoFrames()) {
                if (first < 0.0)
                    first = frame.time;
                long sum = 0;
                for (uint8_t y : frame.luma)
                    sum += y;
                if (sum / static_cast<long>(frame.luma.size()) > 128) {
                    flash = frame.time;
                    break;
                }
            }
            double start = 0.0;
            const std::vector<float> left = file.audioLeft(start);
            double onset = -1.0;
            for (size_t i = 0; i < left.size(); ++i)
                if (std::fabs(left[i]) > 0.25f) {
                    onset = start + static_cast<double>(i) / 44100.0;
                    break;
                }
            const double expected = 1.5 - std::atof(from);
            // Counted from the first picture: Matroska starts both streams after the audio
            // encoder's priming samples.
            EXPECT_NEAR(flash - first, expected, 1e-3);
            // The beat is heard within the frame that first shows the flash.
            EXPECT_GE(onset, flash - 0.002);
            EXPECT_LT(onset, flash + 1.0 / fps);
        }
    }
}

class ExportFiles : public Export {
protected:
    std::filesystem::path precious() const { return folder.path / "out.mp4"; }
    void writePrecious() const { writeText(precious(), "precious"); }
};

TEST_F(ExportFiles, AnExistingFileIsKeptWithoutForce)
{
    writePrecious();
    const ProgramRun run = runExport({"--data", DIST, "--to", "1", "--size", "256x128", "out.mp4"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("--force"), std::string::npos) << run.errors;
    EXPECT_EQ(readText(precious()), "precious");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.mp4"});
}

TEST_F(ExportFiles, AFailedExportLeavesNothingAndHarmsNothing)
{
    // Music that is no MP3: the export fails after the output was set up.
    TempDir silent;
    makeDataFolder(silent.path, "<script><effect name=\"xor\" start=\"0\" end=\"2\"/></script>", nullptr);
    writeText(silent.path / "quillmarsh.mp3", "not a song");
    writePrecious();
    const ProgramRun run =
        runExport({"--data", silent.path.string(), "--size", "256x128", "--force", "out.mp4"}, folder.path);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("quillmarsh.mp3"), std::string::npos) << run.errors;
    EXPECT_EQ(readText(precious()), "precious");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.mp4"});
}

TEST_F(ExportFiles, ForceReplacesTheFileWhenTheExportIsComplete)
{
    writePrecious();
    const ProgramRun run = exportShow({"--to", "1", "--fps", "10", "--size", "256x128", "--force", "out.mp4"});
    EXPECT_EQ(MediaFile(precious()).probe().videoPackets, 10);
    // Not a terminal: plain lines only, ending with the summary.
    EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("10 frames in "), std::string::npos) << run.errors;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.mp4"});
}

TEST_F(ExportFiles, CtrlCLeavesNoHalfFile)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "new file");
        if (existing)
            writePrecious();
        const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
        const pid_t pid = startExport({"--data", DIST, "--from", "16", "--size", "640x320", "--force", "out.mp4"},
                                      errors, folder.path);
        ASSERT_GT(pid, 0);
        // Wait until the temporary file is being written, and a little more.
        bool writing = false;
        for (int i = 0; i < 600 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const std::string& name : folder.names()) {
                std::error_code error;
                writing = writing || (name.rfind(".out.mp4.part-", 0) == 0 &&
                                      std::filesystem::file_size(folder.path / name, error) > 0 && !error);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGINT);
        EXPECT_EQ(waitExport(pid), 128 + SIGINT);
        const std::string said = readText(errors);
        std::filesystem::remove(errors);
        EXPECT_TRUE(writing) << said;
        EXPECT_NE(said.find("interrupted"), std::string::npos) << said;
        if (existing) {
            EXPECT_EQ(readText(precious()), "precious");
            EXPECT_EQ(folder.names(), std::vector<std::string>{"out.mp4"});
        } else {
            EXPECT_TRUE(folder.names().empty());
        }
    }
}

// Polls until the condition holds, for at most a generous minute (a loaded machine is slow to
// start the exporter); false when it never did.
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1200; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// The hidden temporaries of `name` in the folder.
std::vector<std::filesystem::path> temporaries(const TempDir& folder, const std::string& name)
{
    std::vector<std::filesystem::path> found;
    for (const std::string& entry : folder.names())
        if (entry.rfind("." + name + ".part-", 0) == 0)
            found.push_back(folder.path / entry);
    return found;
}

// Whatever signal ends the export, short of SIGKILL, its temporary file goes with it.
TEST_F(ExportFiles, EveryCatchableSignalLeavesNoPartFile)
{
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(strsignal(signal));
        const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
        const pid_t pid =
            startExport({"--data", DIST, "--from", "16", "--size", "256x128", "out.mp4"}, errors, folder.path);
        ASSERT_GT(pid, 0);
        const bool writing = waitFor([&] {
            std::error_code error;
            const auto found = temporaries(folder, "out.mp4");
            return !found.empty() && std::filesystem::file_size(found[0], error) > 0 && !error;
        });
        kill(pid, signal);
        const int status = waitExport(pid);
        const std::string said = readText(errors);
        std::filesystem::remove(errors);
        EXPECT_TRUE(writing) << said;
        // Stopped between two frames, or by the write that failed after the signal: the same.
        EXPECT_EQ(status, 128 + signal) << said;
        EXPECT_NE(said.find(strsignal(signal)), std::string::npos) << said;
        EXPECT_TRUE(folder.names().empty()) << said;
    }
}

// Under a file size limit (ulimit -f) the write past it raises SIGXFSZ: the export fails and
// removes what it wrote.
TEST_F(ExportFiles, AFileSizeLimitLeavesNoPartFile)
{
    const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The child takes the limit with it; this process has it back at once.
    const pid_t pid =
        startExport({"--data", DIST, "--from", "16", "--size", "640x320", "out.mkv"}, errors, folder.path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_GT(pid, 0);
    const int status = waitExport(pid);
    const std::string said = readText(errors);
    std::filesystem::remove(errors);
    EXPECT_EQ(status, 128 + SIGXFSZ) << said;
    EXPECT_TRUE(folder.names().empty()) << said;
}

// A run killed outright (SIGKILL) can not clean up; the next run into the folder removes what
// it and other killed runs left there, and says so.
TEST_F(ExportFiles, TheNextRunRemovesWhatAKilledRunLeft)
{
    const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
    const pid_t pid =
        startExport({"--data", DIST, "--from", "16", "--size", "256x128", "out.mp4"}, errors, folder.path);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitFor([&] { return !temporaries(folder, "out.mp4").empty(); }));
    kill(pid, SIGKILL);
    EXPECT_EQ(waitExport(pid), 128 + SIGKILL);
    std::filesystem::remove(errors);
    const std::vector<std::filesystem::path> left = temporaries(folder, "out.mp4");
    ASSERT_EQ(left.size(), 1u);
    // And a folder of frames left the same way.
    std::filesystem::create_directory(folder.path / ".shots.part-Zq9x1A");
    writeText(folder.path / ".shots.part-Zq9x1A" / "frame_000000.png", "half");

    // Any export into the folder removes both, whatever names they were for.
    const ProgramRun video = exportShow({"--to", "0.5", "--fps", "10", "--size", "64x32", "out.mp4"});
    EXPECT_NE(video.errors.find("removed '" + left[0].string() + "'"), std::string::npos) << video.errors;
    EXPECT_NE(video.errors.find("removed '" + (folder.path / ".shots.part-Zq9x1A").string() + "'"), std::string::npos)
        << video.errors;
    const ProgramRun frames = exportShow({"--to", "0.2", "--fps", "10", "--size", "64x32", "--frames", "shots"});
    EXPECT_EQ(frames.errors.find("removed"), std::string::npos) << frames.errors;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"out.mp4", "shots"}));
}

// The leftovers of killed runs for other names go too; a name as long as the folder takes
// works though its temporary adds a suffix; a device or FIFO is refused, never replaced.
TEST_F(ExportFiles, TargetsOfEveryKind)
{
    writeText(folder.path / ".other.mkv.part-Ab12Cd", "left by a killed run");
    ASSERT_EQ(mkfifo((folder.path / "fifo.mp4").c_str(), 0600), 0);
    const bool device = mknod((folder.path / "null.mp4").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string longName = std::string(246, 'n') + ".mp4";
    struct Case {
        std::string output;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"out.mp4", 0, "removed '" + (folder.path / ".other.mkv.part-Ab12Cd").string() + "'"},
        {longName, 0, "frames in"},
        {"fifo.mp4", 1, "fifo.mp4' is not a regular file and is never replaced"},
        {"null.mp4", 1, "null.mp4' is not a regular file and is never replaced"},
    };
    for (const Case& c : cases) {
        if (c.output == "null.mp4" && !device) {
            std::printf("mknod not permitted: the device row was skipped\n");
            continue;
        }
        const ProgramRun run = runExport(
            {"--data", DIST, "--to", "0.2", "--fps", "10", "--size", "64x32", "--force", c.output}, folder.path);
        EXPECT_EQ(run.status, c.status) << c.output.size() << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.said), std::string::npos) << c.output.size() << ": " << run.errors;
    }
    struct stat status {};
    ASSERT_EQ(lstat((folder.path / "fifo.mp4").c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    std::vector<std::string> expected = {"fifo.mp4", longName, "out.mp4"};
    if (device) {
        ASSERT_EQ(lstat((folder.path / "null.mp4").c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        expected.push_back("null.mp4");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Under a limit of address space the encoder can not get its buffers: the error says that
// memory ran out, and no file is left. (The sanitizers reserve more address space than any
// such limit, so their builds leave this out.)
TEST_F(ExportFiles, RunningOutOfMemorySaysSo)
{
    const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = 1536ull * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    const pid_t pid = startExport({"--data", DIST, "--to", "0.2", "--fps", "10", "--size", "8192x8192", "big.mp4"},
                                  errors, folder.path);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
    ASSERT_GT(pid, 0);
    const int status = waitExport(pid);
    const std::string said = readText(errors);
    std::filesystem::remove(errors);
    EXPECT_EQ(status, 1) << said;
    EXPECT_NE(said.find("memory ran out"), std::string::npos) << said;
    EXPECT_TRUE(folder.names().empty()) << said;
}
#endif

// Ctrl-C while frames are written: no frame stays, and frames that were there are untouched.
TEST_F(ExportFiles, AnInterruptedFramesExportLeavesNothing)
{
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "into a folder with frames" : "into a new folder");
        if (existing) {
            std::filesystem::create_directory(folder.path / "shots");
            writeText(folder.path / "shots" / "frame_000000.png", "old");
        }
        const std::filesystem::path errors = folder.path.parent_path() / (folder.path.filename().string() + ".err");
        const pid_t pid = startExport(
            {"--data", DIST, "--from", "16", "--size", "256x128", "--force", "--frames", "shots"}, errors, folder.path);
        ASSERT_GT(pid, 0);
        const bool writing = waitFor([&] {
            const auto found = temporaries(folder, "shots");
            std::error_code error;
            return !found.empty() && std::distance(std::filesystem::directory_iterator(found[0], error),
                                                   std::filesystem::directory_iterator()) >= 3;
        });
        kill(pid, SIGINT);
        EXPECT_EQ(waitExport(pid), 128 + SIGINT);
        const std::string said = readText(errors);
        std::filesystem::remove(errors);
        EXPECT_TRUE(writing) << said;
        EXPECT_NE(said.find("interrupted"), std::string::npos) << said;
        if (existing) {
            EXPECT_EQ(folder.names(), std::vector<std::string>{"shots"});
            EXPECT_EQ(readText(folder.path / "shots" / "frame_000000.png"), "old");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path / "shots"),
                                    std::filesystem::directory_iterator()),
                      1);
        } else {
            EXPECT_TRUE(folder.names().empty()) << said;
        }
    }
}

// An export shorter than the progress period still reports its percentage into a log.
TEST_F(ExportFiles, AShortExportStillReportsItsProgress)
{
    const ProgramRun run = exportShow({"--to", "0.5", "--fps", "10", "--size", "64x32", "out.mkv"});
    EXPECT_NE(run.errors.find("100%  frame 5/5"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("5 frames in "), std::string::npos) << run.errors;
}

} // namespace
