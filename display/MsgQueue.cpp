/*
 * Posting appends to the deque under the mutex and then notifies the condition variable; getting
 * removes from the front, and with wait false it gives up when another thread holds the mutex.
 */
#include "display/MsgQueue.h"

MsgQueue::MsgQueue() = default;

MsgQueue::~MsgQueue() = default;

void MsgQueue::postMessage(int32_t type, int32_t param, int32_t extra, int32_t x, int32_t y)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        queue.push_back(Message{type, param, extra, x, y});
    }
    // Notified after the guard's scope ends, so a woken thread need not block on a mutex that is
    // still held.
    event.notify_all();
}

bool MsgQueue::getMessage(Message& out, bool wait)
{
    std::unique_lock<std::mutex> guard(lock, std::defer_lock);
    if (wait)
        guard.lock();
    else if (!guard.try_lock())
        return false;
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

void MsgQueue::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    queue.clear();
}
