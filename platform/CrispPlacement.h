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

    // Where a picture `width` x `height` goes when its rows [frameTop, frameTop + frameHeight)
    // fill the output: those rows as large as fits (fit), on whole output pixels, and as many of
    // the picture's rows above and below them as the output holds at about their scale, the
    // same number each side, each band on whole output rows right against the frame. The bands
    // are scaled apart from the frame: at one scale for all three, a frame edge would fall
    // between two output rows at most sizes. frameHeight 0 (or rows outside the picture): the
    // whole picture is the frame, without bands.
    struct Placement {
        int width = 0;
        int frameTop = 0;
        int frameHeight = 0;
        // The frame's rectangle in the output.
        Area frame;
        // Picture rows shown above and below the frame, and the output rows each band takes.
        int bandRows = 0;
        int bandHeight = 0;

        // The picture's rows on show, {0, top, width, rows}.
        Area shown() const { return Area{0, frameTop - bandRows, width, frameHeight + 2 * bandRows}; }
        Area above() const { return Area{frame.x, frame.y - bandHeight, frame.width, bandHeight}; }
        Area below() const { return Area{frame.x, frame.y + frame.height, frame.width, bandHeight}; }
        // The picture's pixel under an output point, through the piece it falls in (a point
        // beside the picture falls outside the rows and columns on show); -1, -1 with no frame.
        void toPicture(int outputX, int outputY, int& x, int& y) const;
    };
    static Placement place(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                           bool integerOnly);

    // place(...).shown(): the rows of the picture on show.
    static Area shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                          bool integerOnly);
};
