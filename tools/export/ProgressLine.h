#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// The export's progress on a stream (standard error): percent, frames per second and time
// left. On a terminal one line is rewritten in place a few times a second; into a file or a
// pipe a plain line is written every few seconds, so logs stay readable, and the last figures
// always once at the end, however short the export.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // started: when the export began; passed in so tests can drive the clock.
    ProgressLine(std::FILE* out, bool isTerminal, long totalFrames, Clock::time_point start = Clock::now());

    // done frames of total are written; now is passed in so tests can drive the clock.
    void update(long done, Clock::time_point now = Clock::now());
    // The closing line: frames, time taken and the speed; into a file or pipe first the last
    // report when it was not written yet.
    void finish(Clock::time_point now = Clock::now());

    // The text of one report, without line ending.
    std::string describe(long done, double seconds) const;

private:
    std::FILE* stream;
    bool terminal;
    long total;
    Clock::time_point started;
    Clock::time_point lastShown;
    size_t lastLength = 0;
    // The frames done at the last update, and those of the last plain line written.
    long latest = 0;
    long lastReported = -1;
};
