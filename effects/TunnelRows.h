#pragma once

#include <cstdint>

// The tunnel's table lookup, out[i] = source[entries[i]] for i in [0, count), portable and in
// AVX2 (its own source file, built with AVX2 code; called only where the processor has it).
// Every entry must index inside source.
class TunnelRows {
public:
    static void drawPortable(const uint32_t* source, const int32_t* entries, uint32_t* out, int count);
    static void drawAVX2(const uint32_t* source, const int32_t* entries, uint32_t* out, int count);
    // True when drawAVX2 may run: the processor has AVX2 and the process chose the vector code.
    static bool vectorChosen();
};
