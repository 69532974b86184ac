/*
 * A display device that draws through a platform window and the display's surface. The constructor
 * fills the configuration with defaults and enumerates the modes once. open() reads the string
 * configuration into fields, creates the window, and switches the mode or fills the desktop when
 * fullscreen. It then sets up the surface and picks the pixel format from the display's current
 * mode. With a 32-bit format, callers draw straight into the surface. Otherwise they draw into a
 * 32-bit conversion image, and present() converts it into the surface before unlocking and
 * flipping. close() undoes open() in reverse order.
 */
#include "display/DirectDrawDevice2D.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "display/DisplaySettings.h"
#include "platform/NativeDisplay.h"
#include "support/DeviceException.h"
#include "support/Log.h"
#include "support/TextNumber.h"

using Helper::DeviceException;
using Helper::log;

// Shared by all instances. It is raised once open() has set up the surface, even if the format
// check after that throws; isOpen is set too, so close() still lowers it.
int DirectDrawDevice2D::openDevices = 0;

namespace {

// One 16-bit little-endian word; a plain store where the host is little-endian.
inline void storeLittleEndian16(uint8_t* destination, uint32_t value)
{
    // Chosen at compile time; on a big-endian host the low byte is written first by hand.
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t word = static_cast<uint16_t>(value);
        std::memcpy(destination, &word, 2);
    } else {
        destination[0] = static_cast<uint8_t>(value);
        destination[1] = static_cast<uint8_t>(value >> 8);
    }
}

} // namespace

DirectDrawDevice2D::DirectDrawDevice2D(NativePlatform& nativePlatform)
    : platform(nativePlatform), window(nativePlatform), directDraw(nativePlatform)
{
    // The defaults must be in place before anything reads the configuration, and open() relies on
    // all six keys being present.
    reset();
    log("DirectDrawDevice2D::DirectDrawDevice2D()", "Registering self as MsgQueue");
    // Input from the window is posted into this device's own queue.
    window.setMsgQueue(this);
    // Loads the display library and enumerates the modes once, so that they can be chosen
    // from before the first open().
    directDraw.create();
    directDraw.release();
}

DirectDrawDevice2D::~DirectDrawDevice2D()
{
    log("DirectDrawDevice2D::~DirectDrawDevice2D()", "Destructing...");
    if (isOpen)
        close();
}

void DirectDrawDevice2D::reset()
{
    const DisplaySettings defaults;
    // Numbers are kept as text; readInteger parses them back with TextNumber::toInt.
    configuration[DisplaySettings::WIDTH] = std::to_string(defaults.width);
    configuration[DisplaySettings::HEIGHT] = std::to_string(defaults.height);
    configuration[DisplaySettings::TITLE] = defaults.title;
    configuration[DisplaySettings::CAPTION] = DisplaySettings::YES;
    configuration[DisplaySettings::FULLSCREEN] = DisplaySettings::NO;
    configuration[DisplaySettings::BITS_PER_PIXEL] = std::to_string(defaults.bitsPerPixel);
}

// operator[] inserts an empty value for a missing key, so the key then shows in getConfiguration.
int DirectDrawDevice2D::readInteger(const char* key) { return TextNumber::toInt(configuration[key]); }

void DirectDrawDevice2D::readFlag(const char* key, bool& flag)
{
    const std::string& text = configuration[key];
    // Any value other than YES or NO leaves the flag unchanged, so it keeps its previous value
    // (caption starts true, fullscreen false).
    if (text == DisplaySettings::YES)
        flag = true;
    else if (text == DisplaySettings::NO)
        flag = false;
}

std::string DirectDrawDevice2D::readOptional(const char* key) const
{
    // Keys beyond the six defaults are read without being added, so a configuration that
    // does not use them stays as it was.
    auto found = configuration.find(key);
    // A missing key reads as an empty string, which equals none of the YES, NO or scale values.
    return found == configuration.end() ? std::string() : found->second;
}

void DirectDrawDevice2D::open()
{
    const char* context = "DirectDrawDevice2D::open()";
    log(context, "Open device");
    // A repeated open() is ignored; configuration changes take effect only after close().
    if (isOpen)
        return;

    width = readInteger(DisplaySettings::WIDTH);
    height = readInteger(DisplaySettings::HEIGHT);
    title = configuration[DisplaySettings::TITLE];
    readFlag(DisplaySettings::CAPTION, caption);
    readFlag(DisplaySettings::FULLSCREEN, fullscreen);
    bitsPerPixel = readInteger(DisplaySettings::BITS_PER_PIXEL);
    log(context, "Requested device configuration :");
    log(context, "width       = %d", width);
    log(context, "height      = %d", height);
    log(context, "bpp         = %d", bitsPerPixel);
    log(context, "title       = %s", title.c_str());

    // Full screen in the desktop's own mode shows the picture scaled, like a window; a zoomed
    // window is that many times the picture's size. Out-of-range zooms are brought in range.
    const bool desktop = fullscreen && readOptional(DisplaySettings::DESKTOP) == DisplaySettings::YES;
    const bool modeSwitch = fullscreen && !desktop;
    // Whatever the text parses to, the zoom ends up between 1 and 8. For example, "12" gives 8 and
    // "0" gives 1; a 320x200 picture with zoom 3 opens a 960x600 window.
    const int zoom = std::clamp(TextNumber::toInt(readOptional(DisplaySettings::ZOOM)), 1, MAX_ZOOM);

    clear();

    window.create(title, Helper::Rect{40, 40, width * zoom, height * zoom}, caption, false);
    window.centre();
    window.show();
    if (readOptional(DisplaySettings::RESIZABLE) == DisplaySettings::YES)
        window.setResizable(true);

    directDraw.create();
    // Exclusive access is taken only for a mode switch. Windows and desktop fullscreen stay
    // shared, so setDisplayMode would do nothing for them.
    directDraw.setCoopertiveLevel(modeSwitch, window.getHandle());
    if (fullscreen) {
        window.showCursor(false);
        if (desktop) {
            window.fillScreen();
        } else {
            DisplayMode mode;
            // Checking the enumerated list first fails before the display is touched; 8-bit
            // requests never match, since those modes were skipped.
            if (!directDraw.findMode(width, height, bitsPerPixel, mode))
                throw DeviceException("DirectDrawDevice2D::Unsupported displaymode(%d,%d,%d)", width, height,
                                      bitsPerPixel);
            directDraw.setDisplayMode(width, height, bitsPerPixel);
        }
    }

    surface.initialize(directDraw.getInterface(), window.getHandle());
    surface.setFullscreen(modeSwitch);
    // A mode of its own shows the picture as it is; a window or the desktop may fill with the frame.
    const bool integerOnly = readOptional(DisplaySettings::SCALE) == DisplaySettings::INTEGER_SCALE;
    // With a mode switch the frame rows are forced to 0, 0; otherwise they come from the optional
    // frame keys.
    if (modeSwitch)
        surface.setScaling(integerOnly, 0, 0);
    else
        surface.setScaling(integerOnly, TextNumber::toInt(readOptional(DisplaySettings::FRAME_TOP)),
                           TextNumber::toInt(readOptional(DisplaySettings::FRAME_HEIGHT)));
    // The surface has the picture's size, not the zoomed window's size.
    surface.resize(width, height);

    ++openDevices;
    log(context, "Currently opened devices = [%d]", openDevices);
    isOpen = true;

    NativeDisplayMode current;
    // The format comes from the display's actual mode, not the requested depth; in a window the
    // desktop's depth decides.
    directDraw.getInterface()->getCurrentMode(current);
    PixelFormatCode code;
    switch (current.bitsPerPixel) {
    case 32: code = FORMAT_ARGB8888; break;
    // The test here is the reverse of classifyMode: only a 0x3E0 green mask gives RGB555, and any
    // other 16-bit mask gives RGB565.
    case 16: code = (current.greenMask & ~0x1Fu) == 0x3E0 ? FORMAT_RGB555 : FORMAT_RGB565; break;
    case 24: code = FORMAT_RGB888; break;
    default:
        // No format of an earlier open may stay behind for present() to convert with.
        pixelFormat = PixelFormat::fromCode(FORMAT_UNSUPPORTED);
        throw DeviceException("DirectDrawDevice2D::Unsupported bitformat[%d]!!", bitsPerPixel);
    }
    pixelFormat = PixelFormat::fromCode(code);

    // The conversion image is made once and resized on each open; 32-bit displays never need it.
    if (code != FORMAT_ARGB8888) {
        if (!conversionImage)
            conversionImage = std::make_unique<Helper::Image32>();
        conversionImage->resize(width, height);
    }
}

void DirectDrawDevice2D::close()
{
    if (!isOpen)
        return;
    surface.release();
    directDraw.release();
    window.destroy();
    isOpen = false;
    --openDevices;
    if (conversionImage)
        conversionImage->release();
    conversionImage.reset();
}

void DirectDrawDevice2D::present(bool force)
{
    // A frame is converted and flipped only when forced or when the window asks for a repaint, but
    // window messages are pumped on every call.
    if (force || window.isRepaintRequested()) {
        window.clearRepaintRequest();
        switch (pixelFormat.format) {
        case FORMAT_ARGB8888:
            // Drawn straight into the locked surface.
            break;
        case FORMAT_RGB565:
        case FORMAT_RGB555:
        case FORMAT_RGB888: convert(); break;
        // After a failed open() the format is unsupported, so presenting throws here.
        default: throw DeviceException("Attempt to convert to unsupported bitformat!");
        }
        surface.unlock();
        surface.flip();
    }
    window.pumpMessage();
}

void DirectDrawDevice2D::convert()
{
    // A device presented after close() has no frame to convert.
    if (!conversionImage)
        return;
    const uint32_t* source = conversionImage->getPixels();
    int sourceWidth = conversionImage->getWidth();
    int sourceHeight = conversionImage->getHeight();
    uint8_t* destination = reinterpret_cast<uint8_t*>(surface.getPixels());
    int pitch = surface.getPitch();
    // A null frame or surface pointer skips the conversion silently.
    if (!source || !destination)
        return;
    if (pixelFormat.format == FORMAT_RGB565)
        convertToRGB565(source, sourceWidth, sourceHeight, destination, pitch);
    else if (pixelFormat.format == FORMAT_RGB555)
        convertToRGB555(source, sourceWidth, sourceHeight, destination, pitch);
    else
        convertToRGB888(source, sourceWidth, sourceHeight, destination, pitch);
}

namespace {

// Row loops over a frame row and a surface row that never overlap, which lets them run on
// vectors. Alpha is dropped; the low bits are cut, not rounded.
void rowToRGB565(const uint32_t* __restrict in, uint8_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x) {
        uint32_t p = in[x];
        // Example: 0x00FF8040 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08, stored as the bytes 0x08,
        // 0xFC.
        storeLittleEndian16(out + 2 * x, ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
    }
}

void rowToRGB555(const uint32_t* __restrict in, uint8_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x) {
        uint32_t p = in[x];
        // The same fields, each one bit narrower; a red of 0xFF gives 0x7C00.
        storeLittleEndian16(out + 2 * x, ((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
    }
}

void rowToRGB888(const uint32_t* __restrict in, uint8_t* __restrict out, int width)
{
    for (int x = 0; x < width; ++x) {
        uint32_t p = in[x];
        // Bytes are written blue, green, red; the top byte of the source pixel is dropped.
        out[3 * x] = static_cast<uint8_t>(p);
        out[3 * x + 1] = static_cast<uint8_t>(p >> 8);
        out[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
}

template <void (*row)(const uint32_t* __restrict, uint8_t* __restrict, int)>
void convertRows(const uint32_t* source, int width, int height, uint8_t* destination, int pitch)
{
    // Source rows are width pixels apart and surface rows are pitch bytes apart. The ptrdiff_t
    // casts keep large offsets from overflowing int.
    for (int y = 0; y < height; ++y)
        row(source + static_cast<ptrdiff_t>(y) * width, destination + static_cast<ptrdiff_t>(y) * pitch, width);
}

} // namespace

void DirectDrawDevice2D::convertToRGB565(const uint32_t* source, int width, int height, uint8_t* destination, int pitch)
{
    convertRows<rowToRGB565>(source, width, height, destination, pitch);
}

void DirectDrawDevice2D::convertToRGB555(const uint32_t* source, int width, int height, uint8_t* destination, int pitch)
{
    convertRows<rowToRGB555>(source, width, height, destination, pitch);
}

void DirectDrawDevice2D::convertToRGB888(const uint32_t* source, int width, int height, uint8_t* destination, int pitch)
{
    convertRows<rowToRGB888>(source, width, height, destination, pitch);
}

Point DirectDrawDevice2D::getCursorPosition() { return window.getCursorPosition(); }

void DirectDrawDevice2D::setCursorPosition(const Point& point) { window.setCursorPosition(point); }

// Returns DirectDraw's sorted list rather than the base class's own list.
const std::vector<DisplayMode>& DirectDrawDevice2D::getDisplayModes() { return directDraw.getModes(); }

Helper::Image* DirectDrawDevice2D::getImage()
{
    // Callers draw into the surface only for 32-bit formats. Otherwise they get the conversion
    // image, which is null before the first open() and after close().
    if (pixelFormat.format == FORMAT_ARGB8888)
        return &surface;
    return conversionImage.get();
}

void DirectDrawDevice2D::getShownRows(int& top, int& rows)
{
    NativeDisplay* display = directDraw.getInterface();
    // When the device is closed or has no display, all image rows count as shown.
    if (!isOpen || !display) {
        Device2D::getShownRows(top, rows);
        return;
    }
    display->getShownRows(top, rows);
}

int DirectDrawDevice2D::getOpenDeviceCount() { return openDevices; }
