#pragma once

#include "platform/NativeMessageBox.h"

// The page's message box: an error in the page's own box (the text as text, never markup), which
// stays; a question in the browser's confirm dialog, OK for Yes.
class WebMessageBox : public NativeMessageBox {
public:
    void show(const std::string& title, const std::string& text) override;
    bool ask(const std::string& title, const std::string& text) override;
};
