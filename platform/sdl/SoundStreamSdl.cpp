#include "platform/sdl/SoundStreamSdl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// How long the decoder sleeps when the ring is full or the file has ended; a seek, stop or
// close wakes it at once.
constexpr auto DECODER_POLL = std::chrono::milliseconds(5);
// Blocks decoded before a stream counts as ready, and the longest wait for them on opening.
constexpr uint32_t READY_BLOCKS = 4;
constexpr auto READY_TIMEOUT = std::chrono::seconds(1);

} // namespace

SoundStreamSdl::SoundStreamSdl(std::unique_ptr<SoundDecoder> source, int outputRate)
    : decoder(std::move(source)), rate(outputRate),
      lengthMilliseconds(static_cast<int>(std::min<int64_t>(decoder->getLengthMilliseconds(), INT32_MAX))),
      ring(std::make_unique<std::array<Block, RING_BLOCKS>>()), clock(outputRate)
{
    beginSerial(0);
    decoderThread = std::thread(&SoundStreamSdl::decode, this);
    auto deadline = std::chrono::steady_clock::now() + READY_TIMEOUT;
    while (readySerial.load(std::memory_order_acquire) != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SoundStreamSdl::~SoundStreamSdl()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
    }
    wake.notify_one();
    decoderThread.join();
}

int64_t SoundStreamSdl::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SoundStreamSdl::beginSerial(int milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++serial;
        targetMilliseconds = milliseconds;
        control.store((static_cast<uint64_t>(serial) << 1) | (playing ? 1 : 0), std::memory_order_release);
    }
    wake.notify_one();
    positionMilliseconds = milliseconds;
    lastReported = milliseconds;
}

bool SoundStreamSdl::waitUntilDecodedAhead(std::chrono::milliseconds timeout)
{
    uint32_t current = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = serial;
    }
    wake.notify_one();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const uint64_t wanted = (static_cast<uint64_t>(current) << 32) | readIndex.load(std::memory_order_acquire);
        if (settled.load(std::memory_order_acquire) == wanted)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SoundStreamSdl::play()
{
    if (playing)
        return;
    playing = true;
    lastReported = positionMilliseconds;
    // The ring already holds sound from the stop or seek position under the current serial.
    control.store(control.load(std::memory_order_relaxed) | 1, std::memory_order_release);
}

void SoundStreamSdl::stop(int64_t time)
{
    if (!playing)
        return;
    int heard = getTime(time);
    playing = false;
    // Restart from what was heard last: what the ring held beyond it is decoded again.
    beginSerial(heard);
}

bool SoundStreamSdl::setTime(int milliseconds)
{
    if (milliseconds < 0)
        return false;
    beginSerial(std::min(milliseconds, lengthMilliseconds));
    return true;
}

int SoundStreamSdl::getTime(int64_t time)
{
    if (!playing)
        return positionMilliseconds;
    uint32_t current = static_cast<uint32_t>(control.load(std::memory_order_relaxed) >> 1);
    double frames = 0.0;
    if (!clock.read(current, time, frames))
        return positionMilliseconds;
    int64_t milliseconds = static_cast<int64_t>(std::floor(frames * 1000.0 / rate));
    // Never backwards while playing, never past the end.
    lastReported = static_cast<int>(std::clamp<int64_t>(milliseconds, lastReported, lengthMilliseconds));
    return lastReported;
}

void SoundStreamSdl::decode()
{
    std::unique_lock<std::mutex> lock(mutex);
    uint32_t decoding = 0;
    uint32_t firstBlock = 0;
    bool decoderEnded = true;
    int64_t position = 0;
    while (!quit) {
        if (decoding != serial) {
            decoding = serial;
            firstBlock = writeIndex.load(std::memory_order_relaxed);
            int target = targetMilliseconds;
            lock.unlock();
            decoder->seek(target);
            position = static_cast<int64_t>(target) * rate / 1000;
            decoderEnded = false;
            lock.lock();
            continue;
        }
        uint32_t write = writeIndex.load(std::memory_order_relaxed);
        uint32_t read = readIndex.load(std::memory_order_acquire);
        // Blocks of older serials still in the ring take room but do not count as ahead.
        uint32_t ahead = write - (static_cast<int32_t>(read - firstBlock) > 0 ? read : firstBlock);
        bool full = write - read >= RING_BLOCKS || ahead >= AHEAD_BLOCKS;
        if (decoderEnded || full) {
            settled.store((static_cast<uint64_t>(decoding) << 32) | read, std::memory_order_release);
            wake.wait_for(lock, DECODER_POLL);
            continue;
        }
        lock.unlock();
        Block& block = (*ring)[write % RING_BLOCKS];
        block.frames = decoder->read(block.samples, BLOCK_FRAMES);
        block.serial = decoding;
        block.position = position;
        // The decoder's end, not a short read, ends the stream.
        block.last = decoder->atEnd();
        position += block.frames;
        decoderEnded = block.last;
        writeIndex.store(write + 1, std::memory_order_release);
        if (decoderEnded || write + 1 - firstBlock >= READY_BLOCKS)
            readySerial.store(decoding, std::memory_order_release);
        lock.lock();
    }
}

int SoundStreamSdl::take(int32_t* mix, int frames)
{
    int taken = 0;
    while (taken < frames && !ended) {
        uint32_t read = readIndex.load(std::memory_order_relaxed);
        if (read == writeIndex.load(std::memory_order_acquire))
            break;
        const Block& block = (*ring)[read % RING_BLOCKS];
        if (block.serial != mixSerial) {
            if (static_cast<int32_t>(block.serial - mixSerial) > 0)
                break;
            readIndex.store(read + 1, std::memory_order_release);
            blockOffset = 0;
            continue;
        }
        if (!heardStarted) {
            heardStarted = true;
            startFrame = block.position + blockOffset;
            nextFrame = startFrame;
        }
        int count = std::min(frames - taken, block.frames - blockOffset);
        if (mix) {
            const int16_t* source = block.samples + blockOffset * 2;
            int32_t* target = mix + taken * 2;
            for (int i = 0; i < count * 2; ++i)
                target[i] += source[i];
        }
        taken += count;
        blockOffset += count;
        nextFrame += count;
        if (blockOffset == block.frames) {
            ended = block.last;
            blockOffset = 0;
            readIndex.store(read + 1, std::memory_order_release);
        }
    }
    return taken;
}

void SoundStreamSdl::mixInto(int32_t* mix, int frames, int64_t time, int latency, int late, int slack)
{
    uint64_t state = control.load(std::memory_order_acquire);
    uint32_t current = static_cast<uint32_t>(state >> 1);
    if (current != mixSerial) {
        mixSerial = current;
        heardStarted = false;
        ended = false;
        silentFrames = 0;
        blockOffset = 0;
    }
    if (!(state & 1)) {
        // Stopped: only drop what older serials left, so the decoder can fill the ring.
        uint32_t read = readIndex.load(std::memory_order_relaxed);
        while (read != writeIndex.load(std::memory_order_acquire) &&
               static_cast<int32_t>((*ring)[read % RING_BLOCKS].serial - mixSerial) < 0) {
            blockOffset = 0;
            readIndex.store(++read, std::memory_order_release);
        }
        return;
    }
    bool wasHeard = heardStarted;
    if (wasHeard && late > 0)
        take(nullptr, late);
    int64_t before = nextFrame;
    int64_t silentBefore = silentFrames;
    int taken = take(mix, frames);
    if (!heardStarted)
        return;
    silentFrames = taken > 0 ? frames - taken : silentFrames + frames;
    // Of the frames handed over before this call, the newest `latency` are not heard yet,
    // except those that were silence after this stream's sound ran out.
    double heard = wasHeard ? static_cast<double>(before - latency + std::min<int64_t>(silentBefore, latency))
                            : static_cast<double>(startFrame - latency);
    // Slack lets a late callback go unnoticed; once the sound ran out the position stops
    // where the sound stops.
    double cap = static_cast<double>(nextFrame + (taken == frames && !ended ? slack : 0));
    clock.report(mixSerial, time, heard, static_cast<double>(startFrame), cap);
}
