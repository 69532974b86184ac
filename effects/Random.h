#pragma once

#include <cstdint>

// The one pseudo-random sequence every effect draws from, in call order:
// state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF, state 1 at program start.
int32_t nextRandom();

// Puts the sequence back to a given state (1 is the start). The offscreen stage keeps its run's
// own sequence with these two, so a frame it draws does not depend on what else drew before;
// tests use it to replay the known first values 41, 18467, 6334.
void resetRandom(uint32_t state = 1);
uint32_t getRandomState();
