#pragma once

#include <memory>
#include <string>

#include "display/Device2D.h"
#include "display/DirectDraw.h"
#include "display/DirectDrawImage.h"
#include "display/Window.h"
#include "support/Image32.h"

class NativePlatform;

// The display device, here a window of the platform and its display's surfaces, with a
// conversion image when the display is not 32-bit. Its configuration keys and their meaning
// are DisplaySettings' (the six standard ones, and the optional desktop, scale, zoom,
// resizable and frame rows).
class DirectDrawDevice2D : public Device2D {
public:
    explicit DirectDrawDevice2D(NativePlatform& platform);
    ~DirectDrawDevice2D() override;

    void reset();
    void open() override;
    void close() override;
    void present(bool force) override;
    int getWidth() override { return width; }
    int getHeight() override { return height; }
    int getBitsPerPixel() override { return bitsPerPixel; }
    Point getCursorPosition() override;
    void setCursorPosition(const Point& point) override;
    void getPixelFormat(PixelFormat& out) override { out = pixelFormat; }
    const std::vector<DisplayMode>& getDisplayModes() override;
    Helper::Image* getImage() override;
    void getShownRows(int& top, int& rows) override;

    static constexpr int MAX_ZOOM = 8;

    bool isOpened() const { return isOpen; }
    Window& getWindow() { return window; }
    static int getOpenDeviceCount();

    // Frame conversions into a surface; rows of the destination are pitch bytes apart and
    // nothing past width pixels of a row is written.
    static void convertToRGB565(const uint32_t* source, int width, int height, uint8_t* destination, int pitch);
    static void convertToRGB555(const uint32_t* source, int width, int height, uint8_t* destination, int pitch);
    static void convertToRGB888(const uint32_t* source, int width, int height, uint8_t* destination, int pitch);

private:
    void construct();
    void convert();
    int readInteger(const char* key);
    std::string readOptional(const char* key) const;
    void readFlag(const char* key, bool& flag);

    NativePlatform& platform;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    bool caption = true;
    bool isOpen = false;
    bool fullscreen = false;
    std::string title;
    PixelFormat pixelFormat;
    Window window;
    DirectDrawImage surface;
    DirectDraw directDraw;
    std::unique_ptr<Helper::Image32> conversionImage;

    static int openDevices;
};
