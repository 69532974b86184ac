#include "platform/sdl/SdlScaling.h"

#include <algorithm>
#include <cstdint>

SDL_Rect SdlScaling::fit(int width, int height, int outputWidth, int outputHeight, bool integerOnly)
{
    SDL_Rect result{0, 0, outputWidth, outputHeight};
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return result;
    const int multiple = std::min(outputWidth / width, outputHeight / height);
    if (integerOnly && multiple >= 1) {
        result.w = width * multiple;
        result.h = height * multiple;
    } else if (int64_t{outputWidth} * height <= int64_t{outputHeight} * width) {
        result.w = outputWidth;
        result.h = static_cast<int>(int64_t{outputWidth} * height / width);
    } else {
        result.w = static_cast<int>(int64_t{outputHeight} * width / height);
        result.h = outputHeight;
    }
    result.x = (outputWidth - result.w) / 2;
    result.y = (outputHeight - result.h) / 2;
    return result;
}

int SdlScaling::prescale(int width, int height, const SDL_Rect& target)
{
    if (width <= 0 || height <= 0)
        return 1;
    if (target.w % width == 0 && target.h % height == 0 && target.w / width == target.h / height)
        return 0;
    // Enlarged to at least the target, the smooth step only shrinks: its samples lie at least
    // one enlarged pixel apart, so no edge between two source pixels is blended twice.
    return std::max({1, (target.w + width - 1) / width, (target.h + height - 1) / height});
}

SDL_Rect SdlScaling::shownRows(int width, int height, int frameTop, int frameHeight, int outputWidth, int outputHeight,
                               bool integerOnly)
{
    SDL_Rect whole{0, 0, width, height};
    if (frameHeight <= 0 || frameTop < 0 || frameTop + frameHeight > height)
        return whole;
    const SDL_Rect frame = fit(width, frameHeight, outputWidth, outputHeight, integerOnly);
    if (frame.h <= 0)
        return whole;
    // Whole rows of the picture the output's height holds at the frame's scale.
    const int64_t rows = int64_t{outputHeight} * frameHeight / frame.h;
    const int64_t band =
        std::clamp<int64_t>((rows - frameHeight) / 2, 0, std::min(frameTop, height - frameTop - frameHeight));
    return SDL_Rect{0, frameTop - static_cast<int>(band), width, frameHeight + 2 * static_cast<int>(band)};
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
