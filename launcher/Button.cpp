/*
 * A picture widget that swaps to its highlight picture while the pointer is inside it and answers
 * a press there with its name. update tracks the highlight and marks the button dirty on a change,
 * draw blends the current picture at the widget's place, and setImage loads the picture and may
 * size the widget.
 */
#include "launcher/Button.h"

#include "support/Archive.h"
#include "support/Blitter.h"

using Helper::Rect;

std::string Button::handleMessage(const Message& message, const Rect& parentRect)
{
    // Any other message, or a press outside, gives an empty string, which a container takes as no
    // answer.
    if (message.type == MSG_BUTTON_DOWN && contains(getAbsoluteRect(parentRect), message.x, message.y))
        return name;
    return std::string();
}

Rect Button::update(int x, int y, const Rect& parentRect)
{
    const Rect result = Widget::update(x, y, parentRect);
    const bool inside = contains(getAbsoluteRect(parentRect), x, y);
    // Marks dirty only when the pointer crosses the edge, so moving within or outside repaints
    // nothing.
    if (inside != highlighted) {
        markDirty();
        highlighted = inside;
    }
    return result;
}

void Button::draw(Helper::Image& image, const Rect& parentRect, const Rect& clipRect)
{
    const Helper::Image32& shown = highlighted ? highlightPicture : picture;
    // Nothing is drawn when the clip is empty or no picture is loaded.
    const Rect clip = intersect(parentRect, clipRect);
    if (isEmpty(clip) || isEmpty(*shown.getRect()))
        return;
    blitter->blitClipped(shown, *shown.getRect(), image, clip, rect.x + parentRect.x, rect.y + parentRect.y,
                         Helper::BLIT_BLEND);
}

void Button::setImage(const Helper::Archive& source, const std::string& file)
{
    source.loadImage(picture, file);
    // A size set before the picture is kept; only a zero or negative width or height takes the
    // picture's.
    if (rect.width <= 0 || rect.height <= 0) {
        rect.width = picture.getWidth();
        rect.height = picture.getHeight();
    }
}

void Button::setHighlightImage(const Helper::Archive& source, const std::string& file)
{
    source.loadImage(highlightPicture, file);
}
