/*
 * One shared generator state: nextRandom advances it; resetRandom and getRandomState save and
 * restore it.
 */
#include "effects/Random.h"

namespace {
uint32_t randomState = 1;
}

int32_t nextRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

void resetRandom(uint32_t state) { randomState = state; }

uint32_t getRandomState() { return randomState; }
