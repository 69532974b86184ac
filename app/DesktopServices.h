#pragma once

#include <string>

#include "app/DemoServices.h"

// The desktop's composition root: the SDL platform and sound layer, its message box and the xdg
// opener, with the process's own arguments. Only the desktop's entry point and its benchmarks
// link it; the player itself knows the seam alone.
class DesktopServices {
public:
    static DemoServices make();
    // Why the SDL services can not show anything, or empty (SdlPlatform::displayProblem).
    static std::string displayProblem();
};
