#pragma once

#include <string>

#include "display/Message.h"
#include "support/Rect.h"

namespace Helper {
class Archive;
class Blitter;
class Image;
} // namespace Helper

// Base of the launcher's widgets: a name, a rectangle relative to the parent's client area, a
// visibility flag and the dirty-rectangle bookkeeping behind incremental drawing. Every
// operation that walks the tree takes parentRect, the parent's client area in absolute
// coordinates of the destination image.
class Widget {
public:
    Widget() = default;
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void loadGraphics();
    virtual Helper::Rect getAbsoluteRect(const Helper::Rect& parentRect) const;
    virtual void setRect(const Helper::Rect& rect);
    // Remembers the old rectangle so that the area it leaves is repainted too.
    virtual void create(const std::string& name, const Helper::Rect& rect);
    virtual const Helper::Rect* getRect() const { return &rect; }
    virtual void setVisible(bool flag);
    virtual bool isVisible() const { return visible; }
    virtual void setMarked(bool flag);
    virtual void markDirty() { dirty = true; }
    virtual void setAction(const std::string& text) { action = text; }
    virtual std::string getActionAt(int x, int y, const Helper::Rect& parentRect) const;
    // Only the first call counts; loadNow loads the pictures at once.
    virtual void attach(Helper::Blitter* blitter, const Helper::Archive* archive, bool loadNow);
    // The name of whatever answers the message, or empty.
    virtual std::string handleMessage(const Message& message, const Helper::Rect& parentRect);
    // The absolute rectangle to repaint; the first call asks for the whole parent area.
    virtual Helper::Rect update(int x, int y, const Helper::Rect& parentRect);
    virtual void draw(Helper::Image& image, const Helper::Rect& parentRect, const Helper::Rect& clipRect);
    virtual void clearDirty();

    const std::string& getName() const { return name; }
    bool isAttached() const { return attached; }
    bool isMarked() const { return marked; }

    static bool isEmpty(const Helper::Rect& r) { return r.width <= 0 || r.height <= 0; }
    static bool contains(const Helper::Rect& r, int x, int y);
    // The overlap of a and b; may be empty.
    static Helper::Rect intersect(const Helper::Rect& a, const Helper::Rect& b);
    // The smallest rectangle holding both; an empty side gives the other one as it is.
    static Helper::Rect merge(const Helper::Rect& a, const Helper::Rect& b);
    static Helper::Rect moved(const Helper::Rect& r, int dx, int dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

protected:
    std::string name;
    std::string action;
    bool marked = false;
    bool visible = true;
    Helper::Blitter* blitter = nullptr;
    bool attached = false;
    bool dirty = false;
    bool firstUpdateDone = false;
    Helper::Rect dirtyRect;
    Helper::Rect rect;
    Helper::Rect previousRect;
    const Helper::Archive* archive = nullptr;
};
