/*
 * Adapts CrispPlacement's areas to SDL rectangles and draws a placed picture through an SDL
 * renderer. fit, prescale and shownRows only convert between CrispPlacement::Area and SDL_Rect.
 * draw may first enlarge the shown rows by a whole multiple, with nearest-neighbour sampling, into
 * a target texture. It then scales that texture, or the picture itself, into the frame and the
 * bands above and below it. The stage texture lives on between calls through the caller's
 * reference.
 */
#include "platform/sdl/SdlScaling.h"

#include "platform/CrispPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Field-for-field copy, with no clamping or range checks.
SDL_Rect toSdl(const CrispPlacement::Area& area) { return SDL_Rect{area.x, area.y, area.width, area.height}; }

} // namespace

SDL_Rect SdlScaling::fit(int width, int height, int outputWidth, int outputHeight, bool integerOnly)
{
    return toSdl(CrispPlacement::fit(width, height, outputWidth, outputHeight, integerOnly));
}

int SdlScaling::prescale(int width, int height, const SDL_Rect& target)
{
    return CrispPlacement::prescale(width, height, CrispPlacement::Area{target.x, target.y, target.w, target.h});
}

SDL_Rect SdlScaling::shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                               bool integerOnly)
{
    return toSdl(
        CrispPlacement::shownRows(width, height, frameTop, frameHeight, outputWidth, outputHeight, integerOnly));
}

bool SdlScaling::draw(SDL_Renderer* renderer, SDL_Texture* picture, const CrispPlacement::Placement& placed,
                      SDL_Texture*& stage)
{
    const SDL_Rect shown = toSdl(placed.shown());
    const SDL_Rect frame = toSdl(placed.frame);
    int outputWidth = 0;
    int outputHeight = 0;
    // A failed output query or an empty frame returns false before any texture is touched.
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0 || frame.w <= 0 || frame.h <= 0)
        return false;
    // The frame sets the enlargement; the bands, at about its scale, are only brought down from it too.
    const int multiple = prescale(placed.width, placed.frameHeight, frame);
    // Nearest sampling for the enlargement, so each picture pixel becomes a block of multiple by
    // multiple pixels.
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_Texture* source = picture;
    if (multiple > 1) {
        const int width = shown.w;
        const int height = shown.h;
        int stageWidth = 0;
        int stageHeight = 0;
        if (stage)
            SDL_QueryTexture(stage, nullptr, nullptr, &stageWidth, &stageHeight);
        // The stage matches the shown rows times the multiple: 320×240 shown at multiple 3 needs
        // 960×720, and any other size is remade.
        if (!stage || stageWidth != width * multiple || stageHeight != height * multiple) {
            if (stage)
                SDL_DestroyTexture(stage);
            stage = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width * multiple,
                                      height * multiple);
            if (stage)
                SDL_SetTextureBlendMode(stage, SDL_BLENDMODE_NONE);
        }
        // Without render targets the smooth step works from the picture itself.
        if (stage && SDL_SetRenderTarget(renderer, stage) == 0) {
            // Only the shown rows of the picture fill the whole stage.
            SDL_RenderCopy(renderer, picture, &shown, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            source = stage;
        }
    }
    const bool staged = source != picture;
    const int scale = staged ? multiple : 1;
    // Picture rows [top, top + rows) in the source drawn from.
    auto rowsOf = [&](int top, int rows) {
        // A staged source starts at shown.y. For example, with shown.y 10, top 12 and scale 3, the
        // source y is 6.
        return SDL_Rect{0, (staged ? top - shown.y : top) * scale, shown.w * scale, rows * scale};
    };
    // The bars around the picture; a picture that fills the output needs none.
    const int covered = frame.h + 2 * placed.bandHeight;
    // The screen is cleared only when the frame and bands leave part of the output uncovered.
    if (frame.w != outputWidth || covered != outputHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    // Multiple 0 means the frame is an exact whole multiple, so nearest sampling keeps pixels
    // crisp; otherwise the step down is smoothed.
    if (multiple != 0)
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    const SDL_Rect frameRows = rowsOf(placed.frameTop, placed.frameHeight);
    bool drawn = SDL_RenderCopy(renderer, source, &frameRows, &frame) == 0;
    if (placed.bandRows > 0 && placed.bandHeight > 0) {
        const SDL_Rect aboveRows = rowsOf(placed.frameTop - placed.bandRows, placed.bandRows);
        const SDL_Rect belowRows = rowsOf(placed.frameTop + placed.frameHeight, placed.bandRows);
        const SDL_Rect above = toSdl(placed.above());
        const SDL_Rect below = toSdl(placed.below());
        // Each copy runs before the && so every band is still drawn, while any refusal makes the
        // result false.
        drawn = SDL_RenderCopy(renderer, source, &aboveRows, &above) == 0 && drawn;
        drawn = SDL_RenderCopy(renderer, source, &belowRows, &below) == 0 && drawn;
    }
    return drawn;
}
