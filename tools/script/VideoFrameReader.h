#pragma once

#include <functional>
#include <string>

namespace Helper {
class Image;
} // namespace Helper

// Decodes every picture of a video file's first video stream, in presentation order, into
// 32-bit 0xAARRGGBB images, with FFmpeg's libraries (the exporter's own).
//
//     VideoFrameReader::read("show.mp4", [&](const Helper::Image& frame, double time) { ... });
class VideoFrameReader {
public:
    // time: seconds from the stream's start. Throws Helper::FileException when the file can not
    // be opened or holds no video, Helper::Exception when decoding fails.
    static void read(const std::string& path, const std::function<void(const Helper::Image&, double)>& use);
};
