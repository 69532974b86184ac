#pragma once

#include <string>
#include <vector>

#include "platform/NativeMessageBox.h"

// Records every box and question instead of showing it.
class FakeMessageBox : public NativeMessageBox {
public:
    struct Shown {
        std::string title;
        std::string text;
    };

    void show(const std::string& title, const std::string& text) override { shown.push_back({title, text}); }
    bool ask(const std::string& title, const std::string& text) override
    {
        asked.push_back({title, text});
        return answer;
    }

    std::vector<Shown> shown;
    std::vector<Shown> asked;
    // What every question is answered.
    bool answer = false;
};
