#pragma once

#include "launcher/Widget.h"
#include "support/Image32.h"

// A picture that shows its highlight picture while the mouse is over it and answers a
// left-button press with its name.
class Button : public Widget {
public:
    Button() = default;

    std::string handleMessage(const Message& message, const Helper::Rect& parentRect) override;
    // A change of highlight is repainted by the following update.
    Helper::Rect update(int x, int y, const Helper::Rect& parentRect) override;
    void draw(Helper::Image& image, const Helper::Rect& parentRect, const Helper::Rect& clipRect) override;

    // A button without a size takes the picture's.
    void setImage(const Helper::Archive& source, const std::string& file);
    void setHighlightImage(const Helper::Archive& source, const std::string& file);

    bool isHighlighted() const { return highlighted; }

private:
    bool highlighted = false;
    Helper::Image32 picture;
    Helper::Image32 highlightPicture;
};
