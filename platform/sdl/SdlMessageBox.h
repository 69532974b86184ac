#pragma once

#include "platform/NativeMessageBox.h"

// SDL's message box when a display is there to show it on; the title and text always go to
// standard error as well, so that a headless run still says why it ended.
class SdlMessageBox : public NativeMessageBox {
public:
    void show(const std::string& title, const std::string& text) override;
    // Without a display nobody can answer: No, silently (the error that follows says it all).
    bool ask(const std::string& title, const std::string& text) override;

    // True when a desktop display is reachable (not a headless SDL video driver).
    static bool displayAvailable();
};
