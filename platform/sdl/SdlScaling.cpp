#include "platform/sdl/SdlScaling.h"

#include "platform/CrispPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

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

bool SdlScaling::draw(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& shown, bool integerOnly,
                      SDL_Texture*& stage)
{
    const int width = shown.w;
    const int height = shown.h;
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight) != 0)
        return false;
    const SDL_Rect target = fit(width, height, outputWidth, outputHeight, integerOnly);
    const int multiple = prescale(width, height, target);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_Texture* source = picture;
    if (multiple > 1) {
        int stageWidth = 0;
        int stageHeight = 0;
        Uint32 format = 0;
        SDL_QueryTexture(picture, &format, nullptr, nullptr, nullptr);
        if (stage)
            SDL_QueryTexture(stage, nullptr, nullptr, &stageWidth, &stageHeight);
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
            SDL_RenderCopy(renderer, picture, &shown, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            source = stage;
        }
    }
    // The bars around the picture; a picture that fills the output needs none.
    if (target.w != outputWidth || target.h != outputHeight) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    if (multiple != 0)
        SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    return SDL_RenderCopy(renderer, source, source == picture ? &shown : nullptr, &target) == 0;
}
