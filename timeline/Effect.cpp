/*
 * Default bodies for the two optional hooks; both ignore their arguments.
 */
#include "timeline/Effect.h"

void Effect::setAttribute(const std::string&, const std::string&) {}

void Effect::reserved(uint32_t, uint32_t, uint32_t) {}
