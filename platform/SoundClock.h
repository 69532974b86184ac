#pragma once

#include <atomic>
#include <cstdint>

// The position a listener hears, kept between audio callbacks by a high-resolution clock.
// The audio thread reports at each callback which stream position is heard at that moment;
// the clock runs a line through those reports whose slope is nudged (never stepped) towards
// them, so readings move steadily with the audio clock. Reports and readings are lock-free:
// one thread reports, one reads.
class SoundClock {
public:
    // Rate in frames per second; positions are in frames, times in nanoseconds.
    explicit SoundClock(int rate);

    // Audio thread. `heard` is the position heard at `now`; readings stay within
    // [floor, cap]. A report for a new serial, or one too far off the line, restarts the line.
    void report(uint32_t serial, int64_t now, double heard, double floor, double cap);

    // Reader. False until a report for `serial` arrived.
    bool read(uint32_t serial, int64_t now, double& position) const;

    // Largest correction of the line's slope, and the error that restarts the line instead.
    static constexpr double MAX_SLEW = 0.05;
    static constexpr double RESTART_SECONDS = 0.05;

private:
    void publish(uint32_t serial, double floor, double cap);

    double framesPerNanosecond;
    // Audio thread only.
    bool started = false;
    uint32_t lineSerial = 0;
    int64_t lineTime = 0;
    double linePosition = 0.0;
    double lineSlope = 1.0;

    // Published line, guarded by a sequence count (odd while being written).
    std::atomic<uint32_t> sequence{0};
    std::atomic<bool> published{false};
    std::atomic<uint32_t> publishedSerial{0};
    std::atomic<int64_t> publishedTime{0};
    std::atomic<double> publishedPosition{0.0};
    std::atomic<double> publishedSlope{1.0};
    std::atomic<double> publishedFloor{0.0};
    std::atomic<double> publishedCap{0.0};
};
