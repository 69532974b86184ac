#pragma once

#include <map>
#include <string>
#include <vector>

#include "display/DisplayMode.h"
#include "display/MsgQueue.h"
#include "display/PixelFormat.h"
#include "support/Image.h"
#include "support/Point.h"

// The display device interface, here over the platform's windows and display: string
// configuration, open / close / present, the image to draw into, and the input queue its
// window posts into. Callers fill the configuration through DisplaySettings.
class Device2D : public MsgQueue {
public:
    using Configuration = std::map<std::string, std::string>;

    Device2D() = default;
    virtual ~Device2D();

    virtual void setConfigValue(std::string name, std::string value);
    virtual void getConfiguration(Configuration& out);
    virtual void setConfiguration(const Configuration& in);
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void present(bool force) = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int getBitsPerPixel() = 0;
    virtual Point getCursorPosition();
    virtual void setCursorPosition(const Point& point) = 0;
    virtual void getPixelFormat(PixelFormat& out) = 0;
    virtual const std::vector<DisplayMode>& getDisplayModes();
    virtual Helper::Image* getImage() = 0;
    // The rows of the image that are on show [top, top + height): all of them unless the
    // device fills the screen with a frame inside the image.
    virtual void getShownRows(int& top, int& height);

protected:
    Configuration configuration;
    std::vector<DisplayMode> displayModes;
};
