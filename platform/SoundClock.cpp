/*
 * Keeps a line of audio position against time, built from reports of what has been heard, and lets
 * other threads extrapolate it without locks. report() continues or restarts the line. publish()
 * then stores it, with the caller's floor and cap, under a sequence counter that read() uses to
 * take a consistent copy.
 */
#include "platform/SoundClock.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

// Time over which an error between the line and the reports is worked off.
constexpr double CORRECTION_SECONDS = 0.25;

} // namespace

// At 48000 Hz this is 4.8e-5, so a 1 ms gap moves 48 frames.
SoundClock::SoundClock(int rate) : framesPerNanosecond(rate * 1e-9) {}

void SoundClock::report(uint32_t serial, int64_t now, double heard, double floor, double cap)
{
    double rate = framesPerNanosecond * 1e9;
    if (started && serial == lineSerial) {
        double current = linePosition + static_cast<double>(now - lineTime) * framesPerNanosecond * lineSlope;
        double error = heard - current;
        // With the same serial and an error within RESTART_SECONDS of audio, the line is kept and
        // continues from its predicted position, so it does not jump.
        if (std::fabs(error) <= RESTART_SECONDS * rate) {
            lineTime = now;
            linePosition = current;
            // At 48000 Hz an error of 1200 frames over 12000 frames of correction gives a slope of
            // 1.1, unless MAX_SLEW is smaller.
            lineSlope = 1.0 + std::clamp(error / (CORRECTION_SECONDS * rate), -MAX_SLEW, MAX_SLEW);
            publish(serial, floor, cap);
            return;
        }
    }
    // A first report, a new serial or a large error starts the line afresh at the heard position.
    started = true;
    lineSerial = serial;
    lineTime = now;
    linePosition = heard;
    lineSlope = 1.0;
    publish(serial, floor, cap);
}

void SoundClock::publish(uint32_t serial, double floor, double cap)
{
    // An odd count marks a write in progress. The counter is bumped without compare-exchange, so
    // publishes must not overlap.
    uint32_t count = sequence.load(std::memory_order_relaxed);
    sequence.store(count + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    published.store(true, std::memory_order_relaxed);
    publishedSerial.store(serial, std::memory_order_relaxed);
    publishedTime.store(lineTime, std::memory_order_relaxed);
    publishedPosition.store(linePosition, std::memory_order_relaxed);
    publishedSlope.store(lineSlope, std::memory_order_relaxed);
    publishedFloor.store(floor, std::memory_order_relaxed);
    publishedCap.store(cap, std::memory_order_relaxed);
    sequence.store(count + 2, std::memory_order_release);
}

bool SoundClock::read(uint32_t serial, int64_t now, double& position) const
{
    bool valid;
    uint32_t lineOf;
    int64_t time;
    double start, slope, floor, cap;
    for (;;) {
        uint32_t before = sequence.load(std::memory_order_acquire);
        // Retry while a write is in progress or the counter moved during the copy.
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        valid = published.load(std::memory_order_relaxed);
        lineOf = publishedSerial.load(std::memory_order_relaxed);
        time = publishedTime.load(std::memory_order_relaxed);
        start = publishedPosition.load(std::memory_order_relaxed);
        slope = publishedSlope.load(std::memory_order_relaxed);
        floor = publishedFloor.load(std::memory_order_relaxed);
        cap = publishedCap.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) == before)
            break;
    }
    if (!valid || lineOf != serial)
        return false;
    double value = start + static_cast<double>(now - time) * framesPerNanosecond * slope;
    // If floor exceeds cap, floor wins.
    position = std::max(floor, std::min(value, cap));
    return true;
}
