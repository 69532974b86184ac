/*
 * Helpers for the image coder tests: fixture loading from QUILL_FIXTURES_DIR, a pixel hash, single
 * pixel reads and a picture comparison. samePixels reads through pixelAt and, on a mismatch, saves
 * both pictures as PNG through savePicture under QUILL_BINARY_DIR/test-pictures.
 */
#pragma once

// Shared by the image coder tests: fixture loading, pixel hashes and picture comparison.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/Image32.h"
#include "support/PngWriter.h"

namespace ImageCoderTestSupport {

inline Helper::Blob loadFixture(const std::string& relative)
{
    // A missing fixture fails the current test but does not stop it: the stream reads nothing, so
    // the returned Blob is built from zero bytes.
    std::ifstream in(std::string(QUILL_FIXTURES_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << relative;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The Blob takes a 32-bit size, so the byte count is narrowed to int32_t.
    return Helper::Blob(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// FNV-1a over the pixel bytes (B, G, R, A) row by row, pitch padding excluded.
inline uint64_t pixelHash(const Helper::Image& image)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int y = 0; y < image.getHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(image.getRow(y));
        // Only width * 4 bytes of each row are hashed. Rows are reached through getRow one at a
        // time, so bytes past the row's pixels never enter the hash.
        for (int i = 0; i < image.getWidth() * 4; ++i) {
            hash ^= row[i];
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// Indexes row y by column x and returns the whole 32-bit pixel, which is the value samePixels
// compares and prints.
inline uint32_t pixelAt(const Helper::Image& image, int x, int y) { return image.getRow(y)[x]; }

inline void savePicture(const Helper::Image& image, const std::string& path)
{
    // A picture with a zero side is not written. A size mismatch against an empty picture then
    // saves only the other one.
    if (image.getWidth() <= 0 || image.getHeight() <= 0)
        return;
    Helper::Blob png = Helper::writePng(image, true);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.getBytes()), png.getSize());
}

// Compares two pictures pixel by pixel; on a difference both are written side by side into
// the build folder for a look.
inline ::testing::AssertionResult samePixels(const Helper::Image& actual, const Helper::Image& expected,
                                             const std::string& label)
{
    std::string problem;
    // Sizes are compared first, so the pixel loop below never indexes past either picture.
    if (actual.getWidth() != expected.getWidth() || actual.getHeight() != expected.getHeight()) {
        problem = "size " + std::to_string(actual.getWidth()) + "x" + std::to_string(actual.getHeight()) + " vs " +
                  std::to_string(expected.getWidth()) + "x" + std::to_string(expected.getHeight());
    } else {
        // problem.empty() in the outer condition, together with the inner break, stops at the
        // first differing pixel. A difference at (3, 0) reports only that pixel.
        for (int y = 0; y < actual.getHeight() && problem.empty(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                if (pixelAt(actual, x, y) != pixelAt(expected, x, y)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "pixel (%d, %d): %08X vs %08X", x, y, pixelAt(actual, x, y),
                                  pixelAt(expected, x, y));
                    problem = text;
                    break;
                }
    }
    if (problem.empty())
        return ::testing::AssertionSuccess();
    std::string folder = std::string(QUILL_BINARY_DIR) + "/test-pictures";
    std::filesystem::create_directories(folder);
    std::string stem = label;
    // Slashes and spaces become underscores so the label is a single file name inside the folder.
    // For example, "tga/200x32_l" gives "tga_200x32_l.actual.png".
    for (char& c : stem)
        if (c == '/' || c == ' ')
            c = '_';
    savePicture(actual, folder + "/" + stem + ".actual.png");
    savePicture(expected, folder + "/" + stem + ".expected.png");
    return ::testing::AssertionFailure() << label << ": " << problem << " (pictures in " << folder << ")";
}

} // namespace ImageCoderTestSupport
