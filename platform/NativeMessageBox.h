#pragma once

#include <string>

// The error box: a title, a text and one OK button; returns when it is dismissed. And a
// question with the buttons Yes (Enter) and No (Escape): true for Yes; false for No, a closed
// box, or a box that can not be shown.
class NativeMessageBox {
public:
    virtual ~NativeMessageBox() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;
    virtual bool ask(const std::string& title, const std::string& text) = 0;
};
