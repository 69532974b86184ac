#pragma once

// A temporary folder filled with the pictures the launcher and the presentation read, made
// from code: launcher background and buttons, font, loading picture. Header-only so that the
// app and launcher test programs share it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/Blob.h"
#include "support/Image32.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"
#include "tests/common/ScratchFolder.h"

class DataFolder {
    ScratchFolder folder;

public:
    const std::string root = folder.path();

    std::string path(const std::string& name) const { return root + "/" + name; }

    void writeText(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }
    void writeBlob(const std::string& name, const Helper::Blob& blob) const
    {
        writeText(name,
                  std::string(reinterpret_cast<const char*>(blob.getBytes()), static_cast<size_t>(blob.getSize())));
    }

    static void paint(Helper::Image32& image, int width, int height, const std::function<uint32_t(int, int)>& colour)
    {
        image.resize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.getRow(y)[x] = colour(x, y);
    }
    void writeTga(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& colour) const
    {
        Helper::Image32 image;
        paint(image, width, height, colour);
        Helper::Blob blob;
        Helper::EncodeOptions options;
        options.keepAlpha = true;
        Helper::ImageCoder_TGA().encode(blob, image, name, options);
        writeBlob(name, blob);
    }
    void writePng(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& colour) const
    {
        Helper::Image32 image;
        paint(image, width, height, colour);
        writeBlob(name, Helper::writePng(image, true));
    }
    void writeJpeg(const std::string& name, int width, int height,
                   const std::function<uint32_t(int, int)>& colour) const
    {
        Helper::Image32 image;
        paint(image, width, height, colour);
        Helper::Blob blob;
        Helper::EncodeOptions options;
        options.quality = 1.0;
        Helper::ImageCoder_JPG().encode(blob, image, name, options);
        writeBlob(name, blob);
    }

    // Background and the four buttons: button n is 90 x 30, normal 0xFF1010n0, highlight
    // 0xFF20n020 (fully opaque, so the canvas shows them exactly).
    void writeLauncherPictures() const
    {
        writeJpeg("config/background.jpg", 500, 200, [](int, int) { return 0xFF000000u; });
        const char* names[] = {"Play", "Info", "Web", "Exit"};
        for (uint32_t n = 0; n < 4; ++n) {
            writeTga(std::string("config/button") + names[n] + ".tga", 90, 30,
                     [n](int, int) { return normalColour(n); });
            writeTga(std::string("config/button") + names[n] + "Highlight.tga", 90, 30,
                     [n](int, int) { return highlightColour(n); });
        }
    }
    static uint32_t normalColour(uint32_t n) { return 0xFF101000u | (n << 4); }
    static uint32_t highlightColour(uint32_t n) { return 0xFF200020u | (n << 12); }

    // A 256 x 256 font picture of 16 x 16 cells: glyph k is inked (white, opaque) in rows 2 to
    // 12 of columns 0 to k % 8 + 1, the space is empty.
    void writeFont() const
    {
        writeTga("system/font.tga", 256, 256, [](int x, int y) -> uint32_t {
            const int code = (y / 16) * 16 + x / 16;
            const int column = x % 16;
            const int row = y % 16;
            if (code == ' ' || row < 2 || row > 12 || column > code % 8 + 1)
                return 0;
            return 0xFFFFFFFFu;
        });
    }

    void writeLoadingPicture() const
    {
        writePng("system/loading.png", 512, 256, [](int x, int y) { return 0xFF000000u | uint32_t(x * 7 + y); });
    }
};

// Makes a folder the working directory for as long as it lives.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path) : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous;
};
