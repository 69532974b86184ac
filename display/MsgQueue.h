#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "display/Message.h"

// FIFO of input messages, oldest first, unbounded, here a locked deque with a condition
// variable. Posting and getting take the lock; every post pulses the event for a waiter the
// program may have.
class MsgQueue {
public:
    MsgQueue();
    ~MsgQueue();
    MsgQueue(const MsgQueue&) = delete;
    MsgQueue& operator=(const MsgQueue&) = delete;

    void postMessage(int32_t type, int32_t param, int32_t extra, int32_t x, int32_t y);
    // Takes the oldest message. wait governs only the lock (false: give up at once when it is
    // held); it never waits for a message. False when nothing was taken; out is then unchanged.
    bool getMessage(Message& out, bool wait);
    void clear();

private:
    std::condition_variable event;
    std::mutex lock;
    std::deque<Message> queue;
};
