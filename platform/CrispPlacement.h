#pragma once

// Where a picture goes in a larger (or smaller) output, and how it gets there crisply: as
// large as fits with its aspect kept, centred; enlarged first by a whole multiple with
// nearest neighbours to at least the final size, then brought down smoothly, so that between
// two source pixels at most one output pixel is blended. The arithmetic every backend's
// presenter shares (SDL's renderer, the page's canvas).
class CrispPlacement {
public:
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // The picture's rectangle in the output. integerOnly: whole multiples only (the picture's
    // own size when even that does not fit... then it is fitted smoothly after all).
    static Area fit(int width, int height, int outputWidth, int outputHeight, bool integerOnly);
    // The whole multiple to enlarge to first; 0 when nearest neighbours alone reach the target
    // (the target is a whole multiple) and 1 when the picture is only brought down.
    static int prescale(int width, int height, const Area& target);
    // The rows of a picture `height` rows tall to show when rows [frameTop, frameTop +
    // frameHeight) of it, `width` wide, are fitted to the output: the frame's rows and as many
    // rows above and below it, the same number each side, as fit at the frame's scale.
    // Returned as {0, top, width, rows}.
    static Area shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                          bool integerOnly);
};
