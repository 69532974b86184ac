/*
 * Decodes a video file frame by frame with FFmpeg and hands each picture, converted to BGRA, to a
 * caller's function along with its time in seconds. read owns a Decoding whose destructor frees
 * every FFmpeg object however the read ends. openVideo fills that Decoding with the opened file,
 * the chosen stream and its decoder, and toPicture converts each decoded frame into one reused
 * Image32. Packets of the chosen stream go to the decoder, and every frame it yields is drained
 * before the next packet is read; at end of file a null packet flushes the frames it still holds.
 * Times are kept strictly increasing.
 */
#include "tools/script/VideoFrameReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <memory>

#include "support/Exception.h"
#include "support/FileException.h"
#include "support/Image32.h"
#include "support/RegularFile.h"

namespace {

// FFmpeg's text for a negative error code; the zeroed buffer keeps the result a terminated string.
std::string describe(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Every FFmpeg object of one read, released whatever way the read ends.
struct Decoding {
    // Every pointer starts null so the destructor can run from any point in openVideo; the FFmpeg
    // free functions accept null, and the pointer-taking ones null out what they free.
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;

    ~Decoding()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
};

// Opens the file's best video stream and its decoder in `d`; the stream's index.
int openVideo(Decoding& d, const std::string& path)
{
    // The "file:" prefix keeps the path a path, and the whitelist keeps a playlist inside the
    // file from reaching for anything but local files.
    // Refused rather than read as a stream: opening a FIFO waits for a writer that may never
    // come, and a device may read without end.
    Helper::RegularFile::require(path, "VideoFrameReader::read; Could not open the video");
    // The options dictionary is handed to avformat_open_input and freed right after, whether or
    // not the open succeeds.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // On failure avformat_open_input frees the context and leaves d.format null, so the destructor
    // has nothing to close.
    int error = avformat_open_input(&d.format, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (error < 0)
        throw Helper::FileException("VideoFrameReader::read; Could not open '%s': %s", path.c_str(),
                                    describe(error).c_str());
    // Probes packets to fill in codec parameters that a container's headers leave out, which
    // picking and opening a decoder rely on.
    error = avformat_find_stream_info(d.format, nullptr);
    if (error < 0)
        throw Helper::FileException("VideoFrameReader::read; '%s' is not a video file: %s", path.c_str(),
                                    describe(error).c_str());
    const AVCodec* codec = nullptr;
    // The highest-ranked video stream and a decoder for it; a negative index or a null codec means
    // no video can be decoded.
    const int index = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        throw Helper::FileException("VideoFrameReader::read; '%s' holds no video that can be decoded", path.c_str());
    const AVStream* stream = d.format->streams[index];
    d.decoder = avcodec_alloc_context3(codec);
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.decoder || !d.packet || !d.frame)
        throw Helper::Exception("VideoFrameReader::read; Out of memory");
    // The stream's parameters (size, pixel format, extradata) go into the decoder before it is
    // opened; pkt_timebase lets the decoder interpret packet timestamps, which
    // best_effort_timestamp later depends on.
    avcodec_parameters_to_context(d.decoder, stream->codecpar);
    d.decoder->pkt_timebase = stream->time_base;
    error = avcodec_open2(d.decoder, codec, nullptr);
    if (error < 0)
        throw Helper::Exception("VideoFrameReader::read; Could not open the %s decoder: %s", codec->name,
                                describe(error).c_str());
    return index;
}

// The decoded frame in `d`, converted to BGRA into `picture` (resized to fit).
void toPicture(Decoding& d, Helper::Image32& picture)
{
    const int width = d.frame->width, height = d.frame->height;
    // The picture follows each frame's size, so a stream that changes size partway through is
    // converted at each new size.
    if (picture.getWidth() != width || picture.getHeight() != height)
        picture.resize(width, height);
    // sws_getCachedContext keeps the scaler while the size and format match and replaces it
    // otherwise; source and target sizes are equal, so only the pixel format changes and SWS_POINT
    // does no filtering.
    d.scaler = sws_getCachedContext(d.scaler, width, height, static_cast<AVPixelFormat>(d.frame->format), width, height,
                                    AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!d.scaler)
        throw Helper::Exception("VideoFrameReader::read; Can not convert %dx%d %s pictures", width, height,
                                av_get_pix_fmt_name(static_cast<AVPixelFormat>(d.frame->format)));
    // BGRA is one packed plane, so only the first plane and pitch are set and the rest stay zero.
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture.getPixels())};
    int pitches[4] = {picture.getPitch()};
    sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, height, planes, pitches);
}

} // namespace

void VideoFrameReader::read(const std::string& path, const std::function<void(const Helper::Image&, double)>& use)
{
    // d is destroyed on every exit, including the throws from openVideo, from drain and from the
    // read loop.
    Decoding d;
    const int index = openVideo(d, path);
    const AVStream* stream = d.format->streams[index];
    const double timeBase = av_q2d(stream->time_base);
    // Times count from the stream's start_time, so the first frame of a stream that starts late
    // lands near 0.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const AVRational rate = av_guess_frame_rate(d.format, const_cast<AVStream*>(stream), nullptr);
    // The spacing given to frames with no usable time: the inverse of the guessed rate (25/1 gives
    // 0.04 s), or 1/60 s when no rate is known.
    const double frameStep = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 60.0;
    Helper::Image32 picture;
    long decoded = 0;
    double lastTime = -1.0;
    int error = 0;
    // Takes every frame the decoder has ready; EAGAIN (it wants more input) and EOF (it is fully
    // flushed) end the loop normally, and any other code is a failure.
    auto drain = [&]() {
        while ((error = avcodec_receive_frame(d.decoder, d.frame)) >= 0) {
            toPicture(d, picture);
            // Without a timestamp, or out of order, the frame is one step after the last.
            double time = d.frame->best_effort_timestamp != AV_NOPTS_VALUE
                              ? static_cast<double>(d.frame->best_effort_timestamp - start) * timeBase
                              : lastTime + frameStep;
            // For example, stamps of 0.00, 0.04 and then 0.02 with a 0.04 step become 0.00, 0.04
            // and 0.08; the first frame keeps its own stamp.
            if (decoded > 0 && !(time > lastTime))
                time = lastTime + frameStep;
            lastTime = time;
            ++decoded;
            // The frame's data is released once it has been converted; use receives the separate
            // picture.
            av_frame_unref(d.frame);
            use(picture, time);
        }
        if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
            throw Helper::Exception("VideoFrameReader::read; Decoding '%s' failed: %s", path.c_str(),
                                    describe(error).c_str());
    };
    // Reads the container packet by packet; packets from other streams are released without being
    // decoded.
    while ((error = av_read_frame(d.format, d.packet)) >= 0) {
        if (d.packet->stream_index == index) {
            const int sent = avcodec_send_packet(d.decoder, d.packet);
            // The packet is unreferenced right after sending, because the decoder keeps its own
            // reference.
            av_packet_unref(d.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                throw Helper::Exception("VideoFrameReader::read; Decoding '%s' failed: %s", path.c_str(),
                                        describe(sent).c_str());
            drain();
        } else {
            av_packet_unref(d.packet);
        }
    }
    // A clean end of input ends av_read_frame with AVERROR_EOF; any other negative code is a read
    // error.
    if (error != AVERROR_EOF)
        throw Helper::Exception("VideoFrameReader::read; Reading '%s' failed: %s", path.c_str(),
                                describe(error).c_str());
    // A null packet puts the decoder into draining mode so the frames it still holds come out;
    // drain then ends on AVERROR_EOF.
    avcodec_send_packet(d.decoder, nullptr);
    drain();
    // A stream that decodes to no picture is reported as a FileException, like a file that can not
    // be opened.
    if (decoded == 0)
        throw Helper::FileException("VideoFrameReader::read; '%s' holds no video pictures", path.c_str());
}
