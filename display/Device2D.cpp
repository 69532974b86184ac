/*
 * Default behaviour for display devices: the configuration is a string map copied in and out
 * whole, the cursor reports the origin, and every image row counts as shown.
 */
#include "display/Device2D.h"

Device2D::~Device2D() = default;

void Device2D::setConfigValue(std::string name, std::string value)
{
    configuration[std::move(name)] = std::move(value);
}

void Device2D::getConfiguration(Configuration& out) { out = configuration; }

void Device2D::setConfiguration(const Configuration& in) { configuration = in; }

Point Device2D::getCursorPosition() { return Point(0, 0); }

const std::vector<DisplayMode>& Device2D::getDisplayModes() { return displayModes; }

void Device2D::getShownRows(int& top, int& height)
{
    top = 0;
    height = getHeight();
}
