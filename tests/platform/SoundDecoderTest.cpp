#include "platform/sdl/SoundDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/common/NonRegularFiles.h"
#include "tests/common/ScratchFolder.h"
#include "tests/platform/SoundToneFile.h"

namespace {

using SoundToneFile::TempDir;
using SoundToneFile::Tone;

constexpr int RATE = 44100;

std::vector<int16_t> decodeAll(SoundDecoder& decoder)
{
    std::vector<int16_t> all;
    int16_t buffer[1000 * 2];
    int frames;
    while ((frames = decoder.read(buffer, 1000)) > 0)
        all.insert(all.end(), buffer, buffer + frames * 2);
    return all;
}

// First frame whose left sample is loud: the tone's onset.
int64_t onsetFrame(const std::vector<int16_t>& samples, int threshold)
{
    for (size_t i = 0; i < samples.size(); i += 2)
        if (std::abs(samples[i]) >= threshold)
            return static_cast<int64_t>(i / 2);
    return -1;
}

class SoundDecoderTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(SoundDecoderTest, RefusesMissingAndNonMp3Files)
{
    SoundDecoder decoder;
    EXPECT_FALSE(decoder.open((dir.path + "/missing.mp3").c_str(), RATE));
    std::string text = dir.path + "/text.mp3";
    std::ofstream(text) << "This is not a song, only a few words of plain text.\n";
    EXPECT_FALSE(decoder.open(text.c_str(), RATE));
    std::string empty = dir.path + "/empty.mp3";
    std::ofstream(empty).close();
    EXPECT_FALSE(decoder.open(empty.c_str(), RATE));
    int16_t buffer[64];
    EXPECT_EQ(decoder.read(buffer, 32), 0);
}

TEST_F(SoundDecoderTest, RefusesNonRegularFilesWithoutWaiting)
{
    // mpg123 opened a FIFO named like the song and waited for a writer for ever.
    for (const NonRegularFiles::Kind& kind : NonRegularFiles::kinds()) {
        ScratchFolder folder;
        const std::string song = folder / "quillmarsh.mp3";
        kind.make(song);
        SoundDecoder decoder;
        bool opened = true;
        EXPECT_TRUE(NonRegularFiles::finishesInTime(song, [&] { opened = decoder.open(song.c_str(), RATE); }))
            << kind.what;
        EXPECT_FALSE(opened) << kind.what;
    }
}

// The onset of a tone after exactly one second of silence lands on frame 44100: the
// encoder's delay is not counted, at the file's own rate and through rate conversion.
TEST_F(SoundDecoderTest, PositionsCountFromTheFirstEncodedSample)
{
    struct Case {
        int rate;
        int channels;
        int64_t tolerance;
    };
    for (Case c : {Case{44100, 2, 8}, Case{22050, 1, 24}, Case{48000, 2, 24}}) {
        SCOPED_TRACE(c.rate);
        Tone tone;
        tone.rate = c.rate;
        tone.channels = c.channels;
        tone.seconds = 2.0;
        tone.onset = 1.0;
        std::string file = dir.makeMp3("onset" + std::to_string(c.rate) + ".mp3", tone);
        ASSERT_FALSE(file.empty());
        SoundDecoder decoder;
        ASSERT_TRUE(decoder.open(file.c_str(), RATE));
        EXPECT_EQ(decoder.getSourceRate(), c.rate);
        EXPECT_EQ(decoder.getSourceChannels(), c.channels);
        EXPECT_EQ(decoder.getLengthMilliseconds(), 2000);
        std::vector<int16_t> all = decodeAll(decoder);
        // Two seconds at the output rate, whatever the file's rate.
        EXPECT_EQ(all.size(), 2u * RATE * 2);
        EXPECT_NEAR(static_cast<double>(onsetFrame(all, 3000)), 44100.0, static_cast<double>(c.tolerance));
        // After a seek to 0.5 s the onset is half a second of output away.
        ASSERT_TRUE(decoder.seek(500));
        std::vector<int16_t> rest = decodeAll(decoder);
        EXPECT_EQ(rest.size(), static_cast<size_t>(1.5 * RATE) * 2);
        EXPECT_NEAR(static_cast<double>(onsetFrame(rest, 3000)), 22050.0, static_cast<double>(c.tolerance));
    }
}

TEST_F(SoundDecoderTest, SeeksToTheSample)
{
    Tone tone;
    tone.seconds = 3.0;
    std::string file = dir.makeMp3("tone.mp3", tone);
    ASSERT_FALSE(file.empty());
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.open(file.c_str(), RATE));
    std::vector<int16_t> all = decodeAll(decoder);
    ASSERT_EQ(all.size(), 3u * RATE * 2);
    for (int milliseconds : {0, 1, 1234, 1500, 2999}) {
        SCOPED_TRACE(milliseconds);
        ASSERT_TRUE(decoder.seek(milliseconds));
        int16_t buffer[441 * 2];
        int frames = decoder.read(buffer, 441);
        size_t first = static_cast<size_t>(milliseconds) * RATE / 1000 * 2;
        int expected = static_cast<int>(std::min<size_t>(441, (all.size() - first) / 2));
        ASSERT_EQ(frames, expected);
        // One sample off would differ by hundreds on this tone.
        int worst = 0;
        for (int i = 0; i < frames * 2; ++i)
            worst = std::max(worst, std::abs(buffer[i] - all[first + static_cast<size_t>(i)]));
        EXPECT_LE(worst, 4);
    }
}

TEST_F(SoundDecoderTest, SeekPastTheEndLeavesNothingToRead)
{
    Tone tone;
    tone.seconds = 1.0;
    std::string file = dir.makeMp3("short.mp3", tone);
    ASSERT_FALSE(file.empty());
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.open(file.c_str(), RATE));
    int16_t buffer[64 * 2];
    for (int64_t milliseconds : {int64_t{1000}, int64_t{5000}, int64_t{INT32_MAX}}) {
        EXPECT_TRUE(decoder.seek(milliseconds));
        EXPECT_EQ(decoder.read(buffer, 64), 0);
    }
    // And back again.
    EXPECT_TRUE(decoder.seek(0));
    EXPECT_EQ(decoder.read(buffer, 64), 64);
}

// Reads blocks of 512 frames, as the stream does, and checks that only the last ones are short.
struct BlockRead {
    int64_t frames = 0;
    int64_t shortBefore = -1; // frame at which a read came back short while more followed
    int64_t loudFrames = 0;   // frames of the last second of sound with a loud left sample
};

BlockRead readInBlocks(SoundDecoder& decoder, int64_t lastSecondFrom)
{
    BlockRead result;
    int16_t buffer[512 * 2];
    bool wasShort = false;
    while (int frames = decoder.read(buffer, 512)) {
        if (wasShort && result.shortBefore < 0)
            result.shortBefore = result.frames;
        for (int i = 0; i < frames; ++i)
            if (result.frames + i >= lastSecondFrom && std::abs(buffer[i * 2]) >= 3000)
                ++result.loudFrames;
        result.frames += frames;
        wasShort = frames < 512;
    }
    return result;
}

// Frames of another rate and channel count in the middle of a file (damage that looks like
// frame headers) change the decoder's format twice; decoding goes on to the end, and a read
// is short only there, which is how the stream knows the end.
TEST_F(SoundDecoderTest, DecodesOnAcrossFormatChanges)
{
    Tone tone;
    tone.seconds = 4.0;
    std::string file = dir.makeMp3("damaged.mp3", tone);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(SoundToneFile::insertForeignFrames(file, 2.0));
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.open(file.c_str(), RATE));
    EXPECT_EQ(decoder.getSourceRate(), RATE);
    const BlockRead read = readInBlocks(decoder, 3 * RATE);
    EXPECT_EQ(read.shortBefore, -1) << "a short read before the end";
    EXPECT_TRUE(decoder.atEnd());
    // The whole tone, and the damage's 2880 samples of silence at 22050 Hz on top.
    EXPECT_GE(read.frames, 4 * RATE);
    EXPECT_LE(read.frames, 4 * RATE + 2 * 2880 + 1152);
    // The tone after the damage is there: most of the last second is loud.
    EXPECT_GT(read.loudFrames, RATE / 2);
}

// The same damage in the demo's own music, at 72 s: it decodes on to the end of its 146 s.
TEST_F(SoundDecoderTest, DemoMusicWithDamageAt72SecondsDecodesToTheEnd)
{
    const std::string source = QUILL_BINARY_DIR "/dist/quillmarsh.mp3";
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << source << " is made by the demo_data target";
    const std::string file = dir.path + "/quillmarsh.mp3";
    std::filesystem::copy_file(source, file);
    ASSERT_TRUE(SoundToneFile::insertForeignFrames(file, 72.0));
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.open(file.c_str(), RATE));
    const int64_t length = decoder.getLengthMilliseconds();
    EXPECT_GT(length, 140000);
    const BlockRead read = readInBlocks(decoder, (length - 1000) * RATE / 1000);
    EXPECT_EQ(read.shortBefore, -1) << "a short read before the end";
    EXPECT_GE(read.frames * 1000 / RATE, length);
}

} // namespace
