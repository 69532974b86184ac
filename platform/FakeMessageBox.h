/*
 * Keeps the title and text of each box in shown, in the order show was called, so tests can read
 * what was raised.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/NativeMessageBox.h"

// Records every box instead of showing it.
class FakeMessageBox : public NativeMessageBox {
public:
    struct Shown {
        std::string title;
        std::string text;
    };

    void show(const std::string& title, const std::string& text) override { shown.push_back({title, text}); }

    std::vector<Shown> shown;
};
