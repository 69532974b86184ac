/*
 * Decides which table of combining row routines a blitter runs. supported checks both the build
 * and the processor; best prefers AVX2, then SSE2, then the portable routines. fromEnvironment
 * lets QUILL_PORTABLE_BLIT and QUILL_BLIT override that choice, and processChoice keeps its first
 * answer. forCode turns a code into its table and falls back to the portable one for any set that
 * can't run here.
 */
#include "support/BlitterKernels.h"

#include <cstdlib>
#include <cstring>

#include "support/BlitterAVX2.h"
#include "support/BlitterPortable.h"
#include "support/BlitterSSE2.h"

namespace Helper {

namespace {

// Only an exact match counts, so an unset variable or a value like "1 " gives false.
bool environmentIs(const char* name, const char* value)
{
    const char* set = std::getenv(name);
    return set && std::strcmp(set, value) == 0;
}

BlitCode best()
{
    if (BlitterKernels::supported(BlitCode::AVX2))
        return BlitCode::AVX2;
    if (BlitterKernels::supported(BlitCode::SSE2))
        return BlitCode::SSE2;
    return BlitCode::PORTABLE;
}

} // namespace

bool BlitterKernels::supported(BlitCode code)
{
    switch (code) {
    case BlitCode::PORTABLE: return true;
    case BlitCode::SSE2: return BlitterSSE2::kernels() != nullptr;
    case BlitCode::AVX2:
#if defined(__x86_64__) || defined(__i386__)
        // GCC's check includes the operating system's saving of the 256-bit registers.
        return BlitterAVX2::kernels() != nullptr && __builtin_cpu_supports("avx2");
#else
        // On other architectures AVX2 is never reported as supported, so forCode returns the
        // portable table.
        return false;
#endif
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

const BlitterKernels& BlitterKernels::forCode(BlitCode code)
{
    if (code == BlitCode::PORTABLE || !supported(code))
        return BlitterPortable::kernels();
    // supported has already checked that the chosen kernels() pointer is not null, so the
    // dereference is covered.
    return code == BlitCode::AVX2 ? *BlitterAVX2::kernels() : *BlitterSSE2::kernels();
}

BlitCode BlitterKernels::fromEnvironment()
{
    // The old switch wins over QUILL_BLIT: it is the one that promises the portable routines.
    if (environmentIs("QUILL_PORTABLE_BLIT", "1") || environmentIs("QUILL_BLIT", "portable"))
        return BlitCode::PORTABLE;
    // Asking for sse2 on a processor without it falls through to best. Asking for avx2 needs no
    // branch of its own, because best already prefers AVX2 when it can run.
    if (environmentIs("QUILL_BLIT", "sse2") && supported(BlitCode::SSE2))
        return BlitCode::SSE2;
    return best();
}

BlitCode BlitterKernels::processChoice()
{
    // A function-local static is initialised once, safely across threads, so environment changes
    // after the first call are ignored.
    static const BlitCode choice = fromEnvironment();
    return choice;
}

const char* BlitterKernels::name(BlitCode code)
{
    switch (code) {
    case BlitCode::SSE2: return "sse2";
    case BlitCode::AVX2: return "avx2";
    case BlitCode::PORTABLE: break;
    }
    // Values outside the enumerators also give "portable".
    return "portable";
}

} // namespace Helper
