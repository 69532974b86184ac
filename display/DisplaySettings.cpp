/*
 * Writes every standard key into the device's configuration as text, and each optional key only
 * when its field differs from its default.
 */
#include "display/DisplaySettings.h"

#include "display/Device2D.h"

void DisplaySettings::apply(Device2D& device) const
{
    device.setConfigValue(WIDTH, std::to_string(width));
    device.setConfigValue(HEIGHT, std::to_string(height));
    device.setConfigValue(BITS_PER_PIXEL, std::to_string(bitsPerPixel));
    device.setConfigValue(FULLSCREEN, fullscreen ? YES : NO);
    device.setConfigValue(CAPTION, caption ? YES : NO);
    device.setConfigValue(TITLE, title);
    if (desktop)
        device.setConfigValue(DESKTOP, YES);
    if (integerScale)
        device.setConfigValue(SCALE, INTEGER_SCALE);
    // Any nonzero zoom, negative ones too, is written as it is.
    if (zoom != 0)
        device.setConfigValue(ZOOM, std::to_string(zoom));
    if (resizable)
        device.setConfigValue(RESIZABLE, YES);
    // frameTop is written only together with a positive frameHeight.
    if (frameHeight > 0) {
        device.setConfigValue(FRAME_TOP, std::to_string(frameTop));
        device.setConfigValue(FRAME_HEIGHT, std::to_string(frameHeight));
    }
}
