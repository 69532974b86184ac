/*
 * Exercises ImageCoder_JPG directly. Baseline, progressive and greyscale files are decoded into
 * Image32, with greyscale going either into the colour bytes or into alpha. Library failures must
 * surface as Helper::Exception with a fixed prefix, and a pixel limit must be checked from the
 * header. Encoding is checked for quality handling, alpha-only output and reuse of a non-empty
 * Blob. The helpers turn a decode into its error text and an encode into a new Blob.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_JPG.h"
#include "tests/support/ImageCoderTestSupport.h"

using ImageCoderTestSupport::loadFixture;
using ImageCoderTestSupport::pixelAt;
using ImageCoderTestSupport::samePixels;

namespace {

// Returns the exception text, or "(no error)" when decode succeeds, so each test compares messages
// with EXPECT_EQ and an unexpected success shows as a readable mismatch.
std::string decodeError(const Helper::Blob& blob, bool toAlpha = false)
{
    Helper::ImageCoder_JPG coder;
    Helper::Image32 image;
    try {
        coder.decode(image, blob, toAlpha);
    } catch (const Helper::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

Helper::Blob encode(const Helper::Image& image, double quality, bool alphaOnly = false)
{
    Helper::ImageCoder_JPG coder;
    Helper::Blob blob;
    // EncodeOptions is built positionally as quality, a false flag, then alphaOnly; the name
    // argument is the empty string.
    coder.encode(blob, image, "", Helper::EncodeOptions{quality, false, alphaOnly});
    return blob;
}

bool sameBytes(const Helper::Blob& a, const Helper::Blob& b)
{
    // The size check runs first, so memcmp never reads past the shorter blob.
    return a.getSize() == b.getSize() && std::memcmp(a.getBytes(), b.getBytes(), static_cast<size_t>(a.getSize())) == 0;
}

} // namespace

TEST(ImageCoderJPG, ProgressiveAndBaselineGiveTheSamePixels)
{
    Helper::ImageCoder_JPG coder;
    Helper::Image32 baseline, progressive;
    coder.decode(baseline, loadFixture("jpeg/testimgint.jpg"), false);
    coder.decode(progressive, loadFixture("jpeg/testimgp.jpg"), false);
    ASSERT_EQ(baseline.getWidth(), 227);
    ASSERT_EQ(baseline.getHeight(), 149);
    EXPECT_TRUE(samePixels(progressive, baseline, "testimgp"));
    for (int i = 0; i < 227 * 149; ++i)
        ASSERT_EQ(baseline.getPixels()[i] >> 24, 0xFFu) << i;
}

TEST(ImageCoderJPG, GreyscaleFillsAllColourBytesOrTheAlphaChannel)
{
    Helper::ImageCoder_JPG coder;
    Helper::Blob file = loadFixture("jpeg/testimggray.jpg");
    Helper::Image32 grey, alpha;
    coder.decode(grey, file, false);
    coder.decode(alpha, file, true);
    ASSERT_EQ(grey.getWidth(), 227);
    ASSERT_EQ(alpha.getWidth(), 227);
    int levels[256] = {};
    for (int i = 0; i < 227 * 149; ++i) {
        uint32_t g = grey.getPixels()[i];
        uint32_t value = g & 0xFF;
        // value × 0x010101 copies the grey level into blue, green and red; for example, 0x40 must
        // give 0xFF404040.
        ASSERT_EQ(g, 0xFF000000u | value * 0x010101u) << i;
        // With toAlpha the grey level goes into the top byte and the colour bytes are white; for
        // example, 0x40 gives 0x40FFFFFF.
        ASSERT_EQ(alpha.getPixels()[i], (value << 24) | 0x00FFFFFFu) << i;
        levels[value] = 1;
    }
    int distinct = 0;
    for (int used : levels)
        distinct += used;
    // More than 100 distinct grey levels rules out an output that is flat and still passes the two
    // per-pixel checks above.
    EXPECT_GT(distinct, 100) << "a real picture, not a flat fill";

    EXPECT_EQ(decodeError(loadFixture("jpeg/testorig.jpg"), true),
              "ImageCoder_JPG::decode; Can not load a RGB-image to the alpha channel");
}

TEST(ImageCoderJPG, TruncatedOrBrokenDataThrows)
{
    EXPECT_EQ(decodeError(loadFixture("jpeg/truncated_testorig.jpg")),
              "ImageCoder_JPG::JPEGLIB-INTERNAL; Premature end of JPEG file");
    const std::string prefix = "ImageCoder_JPG::JPEGLIB-INTERNAL; ";
    // rfind(prefix, 0) == 0 is a starts-with test: only the prefix is fixed, and the rest is the
    // library's own text.
    EXPECT_EQ(decodeError(Helper::Blob()).rfind(prefix, 0), 0u);
    EXPECT_EQ(decodeError(Helper::Blob("not a jpeg", 10)).rfind(prefix, 0), 0u);

    // Cut anywhere, the stream stops with the library's exception instead of waiting for data.
    Helper::Blob full = loadFixture("jpeg/testorig.jpg");
    // Every third length from 0 up to one byte short of the full file is tried.
    for (int length = 0; length < full.getSize(); length += 3) {
        Helper::Blob cut(full.getBytes(), length);
        ASSERT_EQ(decodeError(cut).rfind(prefix, 0), 0u) << "cut at " << length;
    }
}

TEST(ImageCoderJPG, HugeDeclaredSizeIsRefusedBeforeAllocating)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{65500, 65500}, Case{20000, 20000}, Case{65500, 257}, Case{4096, 4097}}) {
        Helper::Blob file = loadFixture("jpeg/testorig.jpg");
        std::vector<uint8_t> bytes(file.getBytes(), file.getBytes() + file.getSize());
        // Walks the marker segments from just past the start marker. Each segment is two marker
        // bytes plus a big-endian length that counts itself, so the next one starts 2 + length
        // further on; the walk stops at 0xFFC0, the baseline frame header.
        size_t frame = 2;
        while (frame + 9 < bytes.size() && !(bytes[frame] == 0xFF && bytes[frame + 1] == 0xC0))
            frame += 2 + ((bytes[frame + 2] << 8) | bytes[frame + 3]);
        ASSERT_LT(frame + 9, bytes.size()) << "baseline frame header";
        // In the frame header, after the marker (2 bytes), the length (2) and the precision (1),
        // the height sits at +5 and +6 and the width at +7 and +8, both big-endian.
        bytes[frame + 5] = static_cast<uint8_t>(c.height >> 8);
        bytes[frame + 6] = static_cast<uint8_t>(c.height);
        bytes[frame + 7] = static_cast<uint8_t>(c.width >> 8);
        bytes[frame + 8] = static_cast<uint8_t>(c.width);
        Helper::Blob blob(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The limit is 16777216 = 4096 × 4096, so 4096×4097 is one row over and 65500×257 =
        // 16833500 is also over.
        EXPECT_EQ(decodeError(blob), "ImageCoder_JPG::decode; Picture too large (" + std::to_string(c.width) + "x" +
                                         std::to_string(c.height) + "), at most 16777216 pixels");
    }
}

TEST(ImageCoderJPG, EncodeDecodeRoundTrip)
{
    // Smooth colours survive quality 1.0 closely; alpha is written separately.
    Helper::Image32 image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.getPixels()[y * 64 + x] =
                (uint32_t(x * 4) << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 5) << 8) | uint32_t(128 + x - y);
    Helper::Blob blob = encode(image, 1.0);
    ASSERT_GT(blob.getSize(), 4);
    EXPECT_EQ(blob.getBytes()[0], 0xFF);
    EXPECT_EQ(blob.getBytes()[1], 0xD8);
    // Checks the start marker FF D8 at the front and D9, the last byte of the end marker, at the
    // back.
    EXPECT_EQ(blob.getBytes()[blob.getSize() - 1], 0xD9);

    Helper::ImageCoder_JPG coder;
    Helper::Image32 decoded;
    coder.decode(decoded, blob, false);
    ASSERT_EQ(decoded.getWidth(), 64);
    ASSERT_EQ(decoded.getHeight(), 48);
    int worst = 0;
    for (int i = 0; i < 64 * 48; ++i) {
        uint32_t a = image.getPixels()[i], b = decoded.getPixels()[i];
        ASSERT_EQ(b >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, 6);

    // With alphaOnly the alpha bytes are encoded as the picture; decoding with toAlpha puts them
    // back in the top byte, with white colour bytes.
    Helper::Blob alphaBlob = encode(image, 1.0, true);
    Helper::Image32 alpha;
    coder.decode(alpha, alphaBlob, true);
    for (int i = 0; i < 64 * 48; ++i) {
        ASSERT_EQ(alpha.getPixels()[i] & 0x00FFFFFFu, 0x00FFFFFFu);
        ASSERT_LE(std::abs(int(alpha.getPixels()[i] >> 24) - int(image.getPixels()[i] >> 24)), 3) << i;
    }
}

TEST(ImageCoderJPG, EncodeQualityIsTruncatedAndClamped)
{
    Helper::Image32 image(16, 16);
    for (int i = 0; i < 256; ++i)
        image.getPixels()[i] = 0xFF000000u | uint32_t(i * 0x010307);
    // Quality above 1 acts like 1, and below 0 or NaN like 0. Since 0.759 encodes like 0.75 while
    // 0.75 and 0.76 differ, quality is cut to two decimals rather than rounded.
    EXPECT_TRUE(sameBytes(encode(image, 5.0), encode(image, 1.0)));
    EXPECT_TRUE(sameBytes(encode(image, -3.0), encode(image, 0.0)));
    EXPECT_TRUE(sameBytes(encode(image, std::numeric_limits<double>::quiet_NaN()), encode(image, 0.0)));
    EXPECT_TRUE(sameBytes(encode(image, 0.759), encode(image, 0.75)));
    EXPECT_FALSE(sameBytes(encode(image, 0.75), encode(image, 0.76)));
}

TEST(ImageCoderJPG, EncodeReplacesTheBlobAcrossManyBufferFills)
{
    // Noise compresses badly: the stream passes through the output buffer many times.
    Helper::Image32 image(256, 256);
    uint32_t seed = 99;
    for (int i = 0; i < 256 * 256; ++i) {
        // A linear congruential generator seeded with 99 gives the same noise on every run, so the
        // encoded size is repeatable.
        seed = seed * 1664525u + 1013904223u;
        image.getPixels()[i] = seed;
    }
    Helper::Blob fresh = encode(image, 1.0);
    EXPECT_GT(fresh.getSize(), 5 * 16000);

    Helper::ImageCoder_JPG coder;
    // The target is a 300000-byte Blob full of 'z' with its position moved. After encode it must
    // match the fresh output byte for byte, so encode replaces the whole content regardless of the
    // old size and position.
    Helper::Blob used(std::vector<char>(300000, 'z').data(), 300000);
    used.setPosition(1234);
    coder.encode(used, image, "", Helper::EncodeOptions{1.0, false, false});
    EXPECT_TRUE(sameBytes(used, fresh));

    Helper::Image32 decoded;
    coder.decode(decoded, fresh, false);
    EXPECT_EQ(decoded.getWidth(), 256);

    Helper::Image32 empty;
    try {
        // An empty Image32 is refused with its own message, and default EncodeOptions are enough
        // to reach that check.
        coder.encode(used, empty, "", Helper::EncodeOptions{});
        FAIL();
    } catch (const Helper::Exception& e) {
        EXPECT_STREQ(e.what(), "ImageCoder_JPG::encode; Image is empty");
    }
}
