#pragma once

#include <cstdint>
#include <string>

// Base of every visual effect; the timeline drives it only through these calls.
class Effect {
public:
    Effect() = default;
    virtual ~Effect() = default;
    // Trigger names an effect does not know are ignored.
    virtual void setAttribute(const std::string& name, const std::string& value);
    // Kept for the interface's layout; nothing calls it.
    virtual void reserved(uint32_t, uint32_t, uint32_t);
    // time: seconds into the entry; delta: since the previous update; progress: time / length.
    virtual void render(double time, double delta, double progress) = 0;
};
