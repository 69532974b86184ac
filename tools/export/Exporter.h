#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/export/ExportOptions.h"

// Renders the timeline offline through the offscreen stage, the same effects and script the
// player runs, and writes it as a video with the music of the same interval, or as PNG
// frames. Frame n shows the timeline at from + n / fps; the script is updated frame after
// frame from there, as the player does when it starts at a given time.
class Exporter {
public:
    // Ctrl-C (or another stop request) arrived: the export was abandoned and left no file.
    class Interrupted : public std::runtime_error {
    public:
        Interrupted() : std::runtime_error("interrupted; no file was written") {}
    };

    // stop is polled between frames; it may be set from a signal handler.
    Exporter(const ExportOptions& options, const std::atomic<bool>& stop);

    // Runs the whole export, reporting progress on the stream. Throws ExportOptions::UsageError
    // for a --from or --to outside the script, Interrupted when stopped, Helper::Exception
    // (missing data, unwritable output, encoder failures) otherwise.
    void run(std::FILE* progress, bool terminal);

    // The folder the data is read from: --data, else where the player started from the
    // working directory would play (the working directory when it holds a show, else the
    // data installed beside `executable`); it must exist and, without --data, hold a show.
    static std::filesystem::path dataFolder(const std::string& dataDir, const std::filesystem::path& executable);
    // Frames n = 0, 1, ... whose time from + n / fps is before to.
    static long frameCount(double from, double to, int fps);
    static double frameTime(double from, long n, int fps) { return from + static_cast<double>(n) / fps; }
    // Audio samples from the start to the start of frame n, to the nearest sample.
    static int64_t samplesBefore(long n, int fps, int sampleRate);
    // The name of frame n in the --frames folder.
    static std::string frameName(long n);

private:
    const ExportOptions& options;
    const std::atomic<bool>& stop;
};
