/*
 * Gives the launcher's widgets rectangle arithmetic and the base dirty-area bookkeeping. create,
 * setVisible and setMarked set the dirty flag. update then turns that flag into an absolute
 * rectangle covering both the old and the new position, adds it to any pending area, returns the
 * result and clears it. The caller redraws that area with draw. The base class draws nothing and
 * answers no message.
 */
#include "launcher/Widget.h"

#include <algorithm>
#include <cstdint>

using Helper::Rect;

bool Widget::contains(const Rect& r, int x, int y)
{
    // Computed in 64 bits so that x + width cannot overflow. Right and bottom edges are excluded.
    return int64_t(x) >= r.x && int64_t(x) < int64_t(r.x) + r.width && int64_t(y) >= r.y &&
           int64_t(y) < int64_t(r.y) + r.height;
}

Rect Widget::intersect(const Rect& a, const Rect& b)
{
    // In 64 bits: bands without a lower limit are given with a very large height.
    const int64_t left = std::max(a.x, b.x);
    const int64_t top = std::max(a.y, b.y);
    const int64_t right = std::min(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t bottom = std::min(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    // With no overlap, the result keeps the left and top but has zero size, which isEmpty reports
    // as empty.
    if (right <= left || bottom <= top)
        return Rect{int32_t(left), int32_t(top), 0, 0};
    return Rect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

Rect Widget::merge(const Rect& a, const Rect& b)
{
    // An empty side is ignored, even when its position lies far away.
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const int64_t left = std::min(a.x, b.x);
    const int64_t top = std::min(a.y, b.y);
    const int64_t right = std::max(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t bottom = std::max(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    return Rect{int32_t(left), int32_t(top), int32_t(right - left), int32_t(bottom - top)};
}

void Widget::loadGraphics() {}

Rect Widget::getAbsoluteRect(const Rect& parentRect) const { return moved(rect, parentRect.x, parentRect.y); }

void Widget::setRect(const Rect& newRect) { create(name, newRect); }

void Widget::create(const std::string& newName, const Rect& newRect)
{
    // The old rectangle is kept until the next update, so the area the widget leaves is repainted
    // too.
    previousRect = rect;
    name = newName;
    rect = newRect;
    markDirty();
}

void Widget::setVisible(bool flag)
{
    // Only a real change of visibility marks the widget dirty.
    if (flag != visible)
        markDirty();
    visible = flag;
}

void Widget::setMarked(bool flag)
{
    marked = flag;
    markDirty();
}

std::string Widget::getActionAt(int x, int y, const Rect& parentRect) const
{
    if (visible && contains(getAbsoluteRect(parentRect), x, y))
        return action;
    return std::string();
}

void Widget::attach(Helper::Blitter* newBlitter, const Helper::Archive* newArchive, bool loadNow)
{
    // Later attach calls change neither the blitter nor the archive.
    if (attached)
        return;
    blitter = newBlitter;
    archive = newArchive;
    attached = true;
    if (loadNow)
        loadGraphics();
}

std::string Widget::handleMessage(const Message&, const Rect&) { return std::string(); }

Rect Widget::update(int, int, const Rect& parentRect)
{
    // The first update asks for the whole parent area so that everything is painted once.
    if (!firstUpdateDone) {
        dirtyRect = merge(dirtyRect, parentRect);
        firstUpdateDone = true;
    }
    if (dirty) {
        // For a move from (0,0,10,10) to (20,0,10,10) in a parent at (100,50), the area is
        // (100,50,30,10).
        const Rect area = moved(merge(rect, previousRect), parentRect.x, parentRect.y);
        dirtyRect = merge(dirtyRect, area);
        dirty = false;
        // Cleared so that the next change covers only the new rectangle.
        previousRect = Rect{};
    }
    const Rect result = dirtyRect;
    dirtyRect = Rect{};
    return result;
}

void Widget::draw(Helper::Image&, const Rect&, const Rect&) {}

void Widget::clearDirty() { dirtyRect = Rect{}; }
