#pragma once

#include <SDL.h>

#include "platform/CrispPlacement.h"

// The crisp placement (CrispPlacement) in SDL's rectangles, and the draw through SDL's renderer.
class SdlScaling {
public:
    // The picture's rectangle in the output. integerOnly: whole multiples only (the picture's
    // own size when even that does not fit... then it is fitted smoothly after all).
    static SDL_Rect fit(int width, int height, int outputWidth, int outputHeight, bool integerOnly);
    // The whole multiple to enlarge to first; 0 when nearest neighbours alone reach the target
    // (the target is a whole multiple) and 1 when the picture is only brought down.
    static int prescale(int width, int height, const SDL_Rect& target);

    // The rows of a picture `height` rows tall to show when rows [frameTop, frameTop +
    // frameHeight) of it, `width` wide, are fitted to the output: the frame's rows and as many
    // rows above and below it, the same number each side, as fit at the frame's scale.
    // Returned as {0, top, width, rows}.
    static SDL_Rect shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                              bool integerOnly);

    // Draws the picture as `placed` (CrispPlacement::place for the renderer's output) on black:
    // the frame's rows and the bands around them, each piece on its own whole output pixels.
    // `stage` holds the enlarged rows between frames and is remade when its size changes; it is
    // the caller's to destroy. False when the renderer refused a step.
    static bool draw(SDL_Renderer* renderer, SDL_Texture* picture, const CrispPlacement::Placement& placed,
                     SDL_Texture*& stage);
};
