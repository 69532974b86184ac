#pragma once

#include <cstdint>
#include <string>

#include "support/Image.h"

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

// Writes H.264 video and AAC stereo audio into an MP4 or Matroska file through FFmpeg's
// libraries, reproducibly: bit-exact flags, a fixed encoder thread count and no time of the
// run anywhere in the file, so the same frames and samples always give the same bytes.
class VideoEncoder {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;

    struct Settings {
        // Written as given, never read as a URL or protocol.
        std::string path;
        // An FFmpeg muxer name: "mp4" or "matroska".
        std::string container;
        int width = 0;
        int height = 0;
        int fps = 0;
        int crf = 18;
        std::string preset;
        // An x264 tuning; empty or "none" for none.
        std::string tune;
        bool audio = true;
    };

    // Opens the encoders and the file and writes its header; throws Helper::Exception.
    explicit VideoEncoder(Settings wanted);
    // Frees everything; a file not finished is left incomplete (its owner removes it).
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The next video frame: an image of the settings' size, 0xAARRGGBB, alpha ignored.
    void addVideo(const Helper::Image& picture);
    // More audio: interleaved signed 16-bit stereo at SAMPLE_RATE.
    void addAudio(const int16_t* samples, int frames);
    // Drains the encoders and completes the file.
    void finish();

private:
    void release();
    void openVideo();
    void openAudio();
    void encodeAudio(bool flush);
    void send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);

    Settings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    SwrContext* resampler = nullptr;
    // Converted samples wait here until a whole encoder frame is ready.
    AVAudioFifo* fifo = nullptr;
    int64_t videoCount = 0;
    int64_t audioCount = 0;
    bool finished = false;
};
