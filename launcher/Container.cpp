/*
 * Passes widget calls down to the children. Drawing, updates and messages give each child the
 * client area, cut to the widget and moved by the parent's origin, as its parent rectangle, while
 * getActionAt gives the absolute rectangle. Visibility, attachment and dirty flags spread to every
 * child, and addChild attaches children added after the container was attached.
 */
#include "launcher/Container.h"

#include <cstddef>

using Helper::Rect;

void Container::create(const std::string& newName, const Rect& newRect)
{
    // Checked before Widget::create changes rect: a 200x100 widget with a 200x100 client area
    // resized to 300x150 gets a 300x150 client area, while an 180x80 one stays.
    const bool clientCoversWidget = rect.width == clientRect.width && rect.height == clientRect.height;
    Widget::create(newName, newRect);
    if (clientCoversWidget) {
        clientRect.width = newRect.width;
        clientRect.height = newRect.height;
    }
}

void Container::setVisible(bool flag)
{
    Widget::setVisible(flag);
    for (Widget* child : children)
        child->setVisible(flag);
}

std::string Container::getActionAt(int x, int y, const Rect& parentRect) const
{
    const Rect absolute = getAbsoluteRect(parentRect);
    for (const Widget* child : children) {
        // Children are asked in the order they were added; the container's own answer is used only
        // when none gives one.
        std::string answer = child->getActionAt(x, y, absolute);
        if (!answer.empty())
            return answer;
    }
    return Widget::getActionAt(x, y, parentRect);
}

void Container::attach(Helper::Blitter* newBlitter, const Helper::Archive* newArchive, bool loadNow)
{
    Widget::attach(newBlitter, newArchive, loadNow);
    for (Widget* child : children)
        child->attach(newBlitter, newArchive, loadNow);
}

std::string Container::handleMessage(const Message& message, const Rect& parentRect)
{
    std::string result;
    const Rect client = getClientRect(parentRect);
    // The test runs before the decrement, so i goes from size-1 down to 0 and an empty list runs
    // nothing.
    for (size_t i = children.size(); i-- > 0;) {
        Widget* child = children[i];
        if (!child->isVisible())
            continue;
        std::string answer = child->handleMessage(message, client);
        if (result.empty())
            result = std::move(answer);
    }
    return result;
}

Rect Container::update(int x, int y, const Rect& parentRect)
{
    Rect result = Widget::update(x, y, parentRect);
    const Rect client = getClientRect(parentRect);
    for (Widget* child : children) {
        const Rect r = child->update(x, y, client);
        // Only non-empty child rectangles widen the result.
        if (!isEmpty(r))
            result = merge(result, r);
    }
    return result;
}

void Container::draw(Helper::Image& image, const Rect& parentRect, const Rect& clipRect)
{
    // A hidden container draws none of its children, whatever their own flags.
    if (!visible)
        return;
    const Rect client = getClientRect(parentRect);
    for (Widget* child : children) {
        if (child->isVisible())
            child->draw(image, client, clipRect);
    }
}

void Container::clearDirty()
{
    Widget::clearDirty();
    for (Widget* child : children)
        child->clearDirty();
}

Rect Container::getClientRect(const Rect& parentRect) const
{
    const Rect client{rect.x + clientRect.x, rect.y + clientRect.y, clientRect.width, clientRect.height};
    // Cut before moving: rect {10,10,100,50} and clientRect {5,5,200,200} give {15,15,200,200},
    // cut to {15,15,95,45}, moved by a parent at (20,0) to {35,15,95,45}.
    return moved(intersect(client, rect), parentRect.x, parentRect.y);
}

void Container::setClientRect(const Rect& newRect)
{
    clientRect = newRect;
    markDirty();
}

void Container::addChild(Widget* widget)
{
    children.push_back(widget);
    // A child added after attach gets the same blitter and archive, with loadNow set.
    if (attached)
        widget->attach(blitter, archive, true);
}
