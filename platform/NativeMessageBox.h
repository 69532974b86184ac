#pragma once

#include <string>

// The error box: a title, a text and one OK button; returns when it is dismissed.
class NativeMessageBox {
public:
    virtual ~NativeMessageBox() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;
};
