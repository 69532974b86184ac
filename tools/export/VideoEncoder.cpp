/*
 * Encodes the export as H.264 video and optional AAC audio with FFmpeg and muxes both into one
 * file. The constructor creates the muxer context, opens the encoders, then the file, and writes
 * the header; any failure in between releases everything. addVideo converts each BGR0 picture to
 * limited-range BT.709 YUV 4:2:0 and sends it; addAudio converts interleaved 16-bit samples to
 * planar float and queues them, and encodeAudio cuts encoder-sized frames from that queue. send
 * pushes one frame, or null to drain, and writes every packet it gets back; finish drains both
 * encoders, writes the trailer and closes the file.
 */
#include "tools/export/VideoEncoder.h"

#include <cerrno>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <utility>

#include "support/Exception.h"

namespace {

// Fixed rather than one per core: x264's output depends on its thread count, and the file
// must not depend on the machine it was made on.
constexpr int VIDEO_THREADS = 4;
// 192000 bits a second for the AAC track.
constexpr int64_t AUDIO_BIT_RATE = 192000;

// The readable text FFmpeg gives for an error code.
std::string describe(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// cause: errno right after the failed call. x264 reports a failed allocation only as a
// generic external error, but the allocator's ENOMEM is still in errno then.
[[noreturn]] void fail(const char* operation, const char* what, int error, int cause = 0)
{
    // x264's failed allocation arrives as a generic error with errno at ENOMEM, and the message
    // gains " (memory ran out)"; an error that is itself AVERROR(ENOMEM) already says so in its
    // text and gets no suffix.
    const bool memory = error == AVERROR(ENOMEM) || cause == ENOMEM;
    throw Helper::Exception("VideoEncoder::%s; %s: %s%s", operation, what, describe(error).c_str(),
                            memory && error != AVERROR(ENOMEM) ? " (memory ran out)" : "");
}

} // namespace

VideoEncoder::VideoEncoder(Settings wanted) : settings(std::move(wanted))
{
    try {
        // The "file:" prefix keeps the path a path: no protocol or device is ever chosen by it.
        const std::string url = "file:" + settings.path;
        // The muxer is chosen by the container name, "mp4" or "matroska", not guessed from the
        // file name.
        int error = avformat_alloc_output_context2(&format, nullptr, settings.container.c_str(), url.c_str());
        if (error < 0 || !format)
            fail("VideoEncoder", ("No muxer '" + settings.container + "'").c_str(), error);
        // Bit-exact muxing leaves volatile data such as version strings and creation times out, so
        // the same frames make the same bytes.
        format->flags |= AVFMT_FLAG_BITEXACT;
        packet = av_packet_alloc();
        if (!packet)
            fail("VideoEncoder", "Out of memory", AVERROR(ENOMEM));
        // Streams are created in this order, video then audio, and must exist before the header is
        // written.
        openVideo();
        if (settings.audio)
            openAudio();

        // The file is created only after the encoders opened, so a bad preset or tune fails before
        // any file exists.
        error = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE);
        if (error < 0)
            fail("VideoEncoder", ("Could not open '" + settings.path + "'").c_str(), error);
        AVDictionary* options = nullptr;
        // The index goes first, so the video plays while it downloads.
        if (settings.container == "mp4")
            av_dict_set(&options, "movflags", "+faststart", 0);
        // The muxer takes the options it knows out of the dictionary; what is left is freed either
        // way.
        error = avformat_write_header(format, &options);
        av_dict_free(&options);
        if (error < 0)
            fail("VideoEncoder", "Could not write the header", error);
    } catch (...) {
        // A throwing constructor gets no destructor call, so what was allocated so far is freed
        // here.
        release();
        throw;
    }
}

VideoEncoder::~VideoEncoder() { release(); }

void VideoEncoder::release()
{
    // Freeing the format context does not close its I/O, so the file is closed first; after finish
    // pb is already null.
    if (format && format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    format = nullptr;
    // Each free leaves its pointer null, so release may run after a partial construction as well
    // as after finish.
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&videoFrame);
    if (fifo)
        av_audio_fifo_free(fifo);
    fifo = nullptr;
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    sws_freeContext(converter);
    converter = nullptr;
    swr_free(&resampler);
}

void VideoEncoder::openVideo()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        fail("openVideo", "This FFmpeg has no libx264 encoder", AVERROR_ENCODER_NOT_FOUND);
    video = avcodec_alloc_context3(codec);
    videoStream = avformat_new_stream(format, nullptr);
    videoFrame = av_frame_alloc();
    if (!video || !videoStream || !videoFrame)
        fail("openVideo", "Out of memory", AVERROR(ENOMEM));
    video->width = settings.width;
    video->height = settings.height;
    // One tick per frame: pts n is n / fps seconds, so frame 120 at 60 fps is at 2 s.
    video->time_base = {1, settings.fps};
    video->framerate = {settings.fps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->thread_count = VIDEO_THREADS;
    video->flags |= AV_CODEC_FLAG_BITEXACT;
    // The tags match the converter set up below: BT.709, limited range.
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    // Containers that want codec headers once, up front, get them as extradata instead of inside
    // the stream.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Set on x264's own options; tune is left unset for "none" or empty.
    av_opt_set(video->priv_data, "preset", settings.preset.c_str(), 0);
    if (!settings.tune.empty() && settings.tune != "none")
        av_opt_set(video->priv_data, "tune", settings.tune.c_str(), 0);
    av_opt_set_double(video->priv_data, "crf", settings.crf, 0);
    // Cleared so that errno after avcodec_open2 tells only of its own failure.
    errno = 0;
    int error = avcodec_open2(video, codec, nullptr);
    if (error < 0)
        fail("openVideo",
             ("Could not open the H.264 encoder with preset '" + settings.preset + "', tune '" + settings.tune + "'")
                 .c_str(),
             error, errno);
    // Copied after opening, so the parameters hold what the open encoder settled on, its headers
    // included.
    error = avcodec_parameters_from_context(videoStream->codecpar, video);
    if (error < 0)
        fail("openVideo", "Could not describe the video stream", error);
    videoStream->time_base = video->time_base;
    videoStream->avg_frame_rate = video->framerate;

    videoFrame->format = video->pix_fmt;
    videoFrame->width = video->width;
    videoFrame->height = video->height;
    // One frame buffer, reused for every picture; addVideo makes it writable each time.
    error = av_frame_get_buffer(videoFrame, 0);
    if (error < 0)
        fail("openVideo", "Could not allocate a frame", error);
    // Exact integer conversion, the same on every processor; BT.709 limited range as tagged.
    converter = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0, settings.width, settings.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP,
                               nullptr, nullptr, nullptr);
    if (!converter)
        fail("openVideo", "No colour converter", AVERROR(EINVAL));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Source full range (1), destination limited range (0); brightness 0, contrast and saturation
    // 1 << 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
}

void VideoEncoder::openAudio()
{
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        fail("openAudio", "This FFmpeg has no aac encoder", AVERROR_ENCODER_NOT_FOUND);
    audio = avcodec_alloc_context3(codec);
    audioStream = avformat_new_stream(format, nullptr);
    audioFrame = av_frame_alloc();
    if (!audio || !audioStream || !audioFrame)
        fail("openAudio", "Out of memory", AVERROR(ENOMEM));
    // Not const: swr_alloc_set_opts2 takes the layouts by plain pointer in this FFmpeg.
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Planar float is the sample format FFmpeg's own AAC encoder takes.
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = SAMPLE_RATE;
    av_channel_layout_copy(&audio->ch_layout, &stereo);
    audio->bit_rate = AUDIO_BIT_RATE;
    audio->time_base = {1, SAMPLE_RATE};
    audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int error = avcodec_open2(audio, codec, nullptr);
    if (error < 0)
        fail("openAudio", "Could not open the AAC encoder", error);
    error = avcodec_parameters_from_context(audioStream->codecpar, audio);
    if (error < 0)
        fail("openAudio", "Could not describe the audio stream", error);
    audioStream->time_base = audio->time_base;

    // Same layout and rate on both sides: only interleaved 16-bit becomes planar float.
    error = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, SAMPLE_RATE, &stereo, AV_SAMPLE_FMT_S16,
                                SAMPLE_RATE, 0, nullptr);
    if (error < 0 || (error = swr_init(resampler)) < 0)
        fail("openAudio", "No sample converter", error);
    // Sized for one encoder frame, 1024 samples for AAC; the FIFO grows as writes need.
    fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, CHANNELS, audio->frame_size);
    if (!fifo)
        fail("openAudio", "Out of memory", AVERROR(ENOMEM));
}

void VideoEncoder::addVideo(const Helper::Image& picture)
{
    // A picture of another size is refused rather than scaled.
    if (picture.getWidth() != settings.width || picture.getHeight() != settings.height)
        throw Helper::Exception("VideoEncoder::addVideo; The picture is %dx%d, the video %dx%d", picture.getWidth(),
                                picture.getHeight(), settings.width, settings.height);
    // The encoder may still hold the last frame.
    int error = av_frame_make_writable(videoFrame);
    if (error < 0)
        fail("addVideo", "Could not get a frame", error);
    // One packed plane: pixels and pitch straight from the image.
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(picture.getPixels())};
    const int strides[1] = {picture.getPitch()};
    sws_scale(converter, planes, strides, 0, settings.height, videoFrame->data, videoFrame->linesize);
    // Frames are numbered in the order added, from 0.
    videoFrame->pts = videoCount++;
    send(video, videoStream, videoFrame);
}

void VideoEncoder::addAudio(const int16_t* samples, int frames)
{
    // Without an audio encoder the samples are dropped; a count of 0 or less does nothing.
    if (!audio || frames <= 0)
        return;
    // Only the sample format changes, so every input sample comes out at once.
    uint8_t* planar[CHANNELS] = {};
    int error = av_samples_alloc(planar, nullptr, CHANNELS, frames, AV_SAMPLE_FMT_FLTP, 0);
    if (error < 0)
        fail("addAudio", "Out of memory", error);
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int converted = swr_convert(resampler, planar, frames, in, frames);
    error = converted < 0 ? converted : av_audio_fifo_write(fifo, reinterpret_cast<void**>(planar), converted);
    // Freed before the error check, so a failed conversion does not keep the buffer.
    av_freep(&planar[0]);
    if (error < 0)
        fail("addAudio", "Could not convert the samples", error);
    // Only whole encoder frames leave the FIFO here; a remainder waits for more samples or for
    // finish.
    encodeAudio(false);
}

void VideoEncoder::encodeAudio(bool flush)
{
    // With 2500 samples queued and a frame size of 1024, two frames go out and 452 remain; at
    // flush those 452 make one short last frame.
    while (av_audio_fifo_size(fifo) >= audio->frame_size || (flush && av_audio_fifo_size(fifo) > 0)) {
        const int count = std::min(av_audio_fifo_size(fifo), audio->frame_size);
        // The frame is reallocated only when its size changes: the first time and for the short
        // last frame.
        if (audioFrame->nb_samples != count || !audioFrame->buf[0]) {
            av_frame_unref(audioFrame);
            audioFrame->format = audio->sample_fmt;
            audioFrame->sample_rate = audio->sample_rate;
            av_channel_layout_copy(&audioFrame->ch_layout, &audio->ch_layout);
            audioFrame->nb_samples = count;
            const int error = av_frame_get_buffer(audioFrame, 0);
            if (error < 0)
                fail("encodeAudio", "Could not allocate a frame", error);
        }
        // The encoder may still hold a reference to the buffer.
        int error = av_frame_make_writable(audioFrame);
        if (error < 0)
            fail("encodeAudio", "Could not get a frame", error);
        error = av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), count);
        if (error < 0)
            fail("encodeAudio", "Could not read the samples", error);
        // pts counts samples, matching the time base 1 / SAMPLE_RATE.
        audioFrame->pts = audioCount;
        audioCount += count;
        send(audio, audioStream, audioFrame);
    }
}

void VideoEncoder::send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
    // Cleared so that errno after the call belongs to it alone.
    errno = 0;
    int error = avcodec_send_frame(codec, frame);
    if (error < 0)
        fail("send", "The encoder refused a frame", error, errno);
    for (;;) {
        errno = 0;
        error = avcodec_receive_packet(codec, packet);
        // EAGAIN: the encoder needs more input; EOF: it is fully drained after a null frame.
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF)
            return;
        if (error < 0)
            fail("send", "The encoder failed", error, errno);
        // A video packet without a duration is given one tick, 1 / fps.
        if (packet->duration == 0 && codec == video)
            packet->duration = 1;
        // The muxer may change the stream's time base when writing the header, so packet times are
        // converted from the codec's.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Interleaving orders the audio and video packets by time.
        error = av_interleaved_write_frame(format, packet);
        if (error < 0)
            fail("send", "Could not write to the file", error);
    }
}

void VideoEncoder::finish()
{
    // A second call does nothing.
    if (finished)
        return;
    // The queue's remainder goes out as a short frame before the encoders are drained.
    if (audio)
        encodeAudio(true);
    // A null frame drains the encoder, so every delayed packet is written.
    send(video, videoStream, nullptr);
    if (audio)
        send(audio, audioStream, nullptr);
    int error = av_write_trailer(format);
    if (error < 0)
        fail("finish", "Could not complete the file", error);
    // Closing is checked, so a failing last write is reported rather than lost.
    error = avio_closep(&format->pb);
    if (error < 0)
        fail("finish", "Could not close the file", error);
    // Set only when every step succeeded.
    finished = true;
}
