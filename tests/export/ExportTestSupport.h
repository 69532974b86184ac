/*
 * Starts the exporter (or another program) with posix_spawn in a chosen folder, with its standard
 * output and error sent to files; waitExport reaps it, and runCommand chains both and reads the
 * two files back into a ProgramRun. TempDir gives each run and test a throwaway folder. MediaFile
 * owns one opened AVFormatContext: probe reads every packet to count them, and decode rewinds
 * before it reads, so probe, videoFrames and audioLeft can be called in any order on the same
 * object. makeDataFolder builds a show folder from the generated data plus a script and optional
 * music.
 */
#pragma once

// Shared by the exporter's tests: running the program, temporary folders, a data folder of
// the test's own (script and music) over the generated pictures, and reading the written
// files back with FFmpeg's libraries.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/ScratchFolder.h"
#include "tools/musicgen/Mp3Encoder.h"

// Declared so that posix_spawn can hand the test process's own environment to the child.
extern char** environ;

namespace ExportTest {

// The exporter as placed in the build tree's dist folder; DIST holds the shipped show data, DATA
// the generated pictures that makeDataFolder copies.
const std::string PROGRAM = std::string(QUILL_BINARY_DIR) + "/dist/quillmarsh-export";
const std::string DIST = std::string(QUILL_BINARY_DIR) + "/dist";
const std::string DATA = std::string(QUILL_BINARY_DIR) + "/data";

inline std::string readText(const std::filesystem::path& path)
{
    // A missing or unreadable file gives an empty string, because the failed stream makes both
    // iterators equal at once.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    // trunc makes a shorter text fully replace a longer file; the check after writing turns a
    // failed open or write into an exception.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// A fresh folder under the system's temporary directory, removed with its contents.
class TempDir {
    // Declared before path because members are built in declaration order, so folder already
    // exists when path is initialised from it.
    ScratchFolder folder;

public:
    const std::filesystem::path path = folder.path();

    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        // directory_iterator skips the dot entries and throws if the folder is gone; sorting makes
        // the result comparable with fixed expected lists.
        for (const auto& entry : std::filesystem::directory_iterator(path))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
};

struct ProgramRun {
    // The exit code, or 128 + the signal that ended it.
    int status = -1;
    std::string output;
    std::string errors;
};

// Starts a program (the exporter unless given) directly, no shell, in `cwd`, standard error
// into errorsFile, standard output into outputFile.
inline pid_t startCommand(std::vector<std::string> all, const std::filesystem::path& errorsFile,
                          const std::filesystem::path& cwd = std::filesystem::current_path(),
                          const std::filesystem::path& outputFile = "/dev/null")
{
    // argv points into the strings of all, which is why all is taken by value and non-const: it
    // must outlive posix_spawn and give mutable char pointers.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are opened in the child before it starts, so both files are created or
    // emptied even when the program writes nothing.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The directory changes only in the child; this is a glibc extension, and the test process
    // keeps its own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    // posix_spawn does no PATH search, so the first element must be a path to the program.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

inline pid_t startExport(const std::vector<std::string>& args, const std::filesystem::path& errorsFile,
                         const std::filesystem::path& cwd = std::filesystem::current_path(),
                         const std::filesystem::path& outputFile = "/dev/null")
{
    std::vector<std::string> all = {PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    return startCommand(all, errorsFile, cwd, outputFile);
}

inline int waitExport(pid_t pid)
{
    int status = 0;
    // waitpid on -1 or 0 would reap any child, so such pids are refused up front.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // A death by signal is reported as a shell does, e.g. SIGINT (2) gives 130.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// Runs a whole command line (program first) to its end.
inline ProgramRun runCommand(const std::vector<std::string>& command,
                             const std::filesystem::path& cwd = std::filesystem::current_path())
{
    // Both captured streams live in a scratch folder that is removed when this function returns,
    // after they have been read.
    TempDir scratch;
    const std::filesystem::path errorsFile = scratch.path / "stderr.txt", outputFile = scratch.path / "stdout.txt";
    ProgramRun run;
    run.status = waitExport(startCommand(command, errorsFile, cwd, outputFile));
    run.output = readText(outputFile);
    run.errors = readText(errorsFile);
    return run;
}

inline ProgramRun runExport(const std::vector<std::string>& args,
                            const std::filesystem::path& cwd = std::filesystem::current_path())
{
    std::vector<std::string> all = {PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    return runCommand(all, cwd);
}

// A data folder of the test's own: the generated pictures and font (build/data) with the
// given script and, when music is given, an MP3 of those stereo samples at 44100 Hz.
inline void makeDataFolder(const std::filesystem::path& folder, const std::string& script,
                           const std::vector<float>* music)
{
    // recursive_directory_iterator yields a directory before its contents, so create_directories
    // runs before any file inside is copied. Entries named like the script, music or archive are
    // skipped at any depth, so only the given script and music end up in the show; copy_file
    // refuses an existing target, so the folder should be fresh.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DATA)) {
        const std::filesystem::path relative = std::filesystem::relative(entry.path(), DATA);
        const std::string name = relative.filename().string();
        if (name == "script.kzml" || name == "quillmarsh.mp3" || name == "quillmarsh.rar")
            continue;
        if (entry.is_directory())
            std::filesystem::create_directories(folder / relative);
        else if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), folder / relative);
    }
    writeText(folder / "script.kzml", script);
    // Without music no quillmarsh.mp3 is written at all; the samples are interleaved stereo, left
    // then right.
    if (music)
        Mp3Encoder::encode(*music, 44100, 192, (folder / "quillmarsh.mp3").string());
}

// One decoded video frame: its start time and its luma plane.
struct LumaFrame {
    // Seconds, from the frame's best-effort timestamp.
    double time;
    int width;
    int height;
    // width * height bytes, rows packed without the decoder's padding.
    std::vector<uint8_t> luma;
};

// The file's streams as the libraries see them.
struct Probe {
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    // Seconds; 0 when the container reports no duration.
    double duration = 0.0;
    // Counted by reading every packet, not taken from stream headers.
    long videoPackets = 0;
    long audioPackets = 0;
    // 0/1 keeps a valid rational when the file has no video stream.
    AVRational frameRate{0, 1};
};

class MediaFile {
public:
    explicit MediaFile(const std::filesystem::path& path)
    {
        // The "file:" prefix forces the file protocol, so a path containing a colon is not read as
        // a URL of another protocol.
        if (avformat_open_input(&format, ("file:" + path.string()).c_str(), nullptr, nullptr) < 0)
            throw std::runtime_error("cannot open " + path.string());
        if (avformat_find_stream_info(format, nullptr) < 0)
            throw std::runtime_error("no stream info in " + path.string());
    }
    // avformat_close_input frees the context and nulls the pointer; copying is deleted so no two
    // objects close the same context.
    ~MediaFile() { avformat_close_input(&format); }
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    Probe probe()
    {
        Probe result;
        // AV_TIME_BASE units to seconds, e.g. 3000000 gives 3.0.
        result.duration = format->duration > 0 ? format->duration / static_cast<double>(AV_TIME_BASE) : 0.0;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* parameters = format->streams[i]->codecpar;
            // With several streams of one type, the last one's values are kept.
            if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
                result.videoCodec = avcodec_get_name(parameters->codec_id);
                result.width = parameters->width;
                result.height = parameters->height;
                result.frameRate = format->streams[i]->avg_frame_rate;
            } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
                result.audioCodec = avcodec_get_name(parameters->codec_id);
                result.sampleRate = parameters->sample_rate;
                result.channels = parameters->ch_layout.nb_channels;
            }
        }
        AVPacket* packet = av_packet_alloc();
        // Reads to the end of the file and leaves the position there; decode seeks back before it
        // reads.
        while (av_read_frame(format, packet) >= 0) {
            const AVMediaType type = format->streams[packet->stream_index]->codecpar->codec_type;
            result.videoPackets += type == AVMEDIA_TYPE_VIDEO;
            result.audioPackets += type == AVMEDIA_TYPE_AUDIO;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return result;
    }

    // Decodes every frame of the first stream of the type; frames come in presentation order.
    void decode(AVMediaType type, const std::function<void(const AVFrame&, double)>& use)
    {
        // av_find_best_stream picks the stream; a file without one of this type throws.
        const int index = av_find_best_stream(format, type, -1, -1, nullptr, 0);
        if (index < 0)
            throw std::runtime_error("no stream of the type");
        // Rewinds to the start so packets consumed by an earlier probe or decode are read again.
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD);
        AVStream* stream = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, stream->codecpar);
        // Gives the decoder the stream's time base, in which best_effort_timestamp is then
        // expressed.
        decoder->pkt_timebase = stream->time_base;
        if (avcodec_open2(decoder, codec, nullptr) < 0)
            throw std::runtime_error("cannot open the decoder");
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Takes every frame the decoder has ready; receive fails with EAGAIN when it needs more
        // input, ending the loop.
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                use(*frame, frame->best_effort_timestamp * av_q2d(stream->time_base));
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            // Packets of other streams, or ones the decoder rejects, are only released.
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                drain();
            av_packet_unref(packet);
        }
        // A null packet puts the decoder into draining mode, so the frames it still holds come
        // out.
        avcodec_send_packet(decoder, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }

    std::vector<LumaFrame> videoFrames()
    {
        std::vector<LumaFrame> frames;
        decode(AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, double time) {
            LumaFrame copy{time, frame.width, frame.height, {}};
            // Copied row by row because linesize may be wider than the picture.
            copy.luma.resize(static_cast<size_t>(frame.width) * frame.height);
            for (int y = 0; y < frame.height; ++y)
                std::copy_n(frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0], frame.width,
                            copy.luma.begin() + static_cast<ptrdiff_t>(y) * frame.width);
            frames.push_back(std::move(copy));
        });
        return frames;
    }

    // The left channel as planar float (what the AAC decoder gives), and the time of its
    // first sample.
    std::vector<float> audioLeft(double& start)
    {
        std::vector<float> samples;
        bool first = true;
        decode(AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame, double time) {
            // Any other sample format throws instead of being misread as float.
            if (frame.format != AV_SAMPLE_FMT_FLTP)
                throw std::runtime_error("unexpected sample format");
            // start is written only for the first frame and left untouched when the stream yields
            // none.
            if (first)
                start = time;
            first = false;
            // In a planar format data[0] holds the first channel alone.
            const float* left = reinterpret_cast<const float*>(frame.data[0]);
            samples.insert(samples.end(), left, left + frame.nb_samples);
        });
        return samples;
    }

private:
    AVFormatContext* format = nullptr;
};

} // namespace ExportTest
