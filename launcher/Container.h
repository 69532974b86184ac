#pragma once

#include <vector>

#include "launcher/Widget.h"

// A widget with children, drawn and asked in its client area. The children are not owned:
// whoever creates them keeps them alive longer than the container.
class Container : public Widget {
public:
    Container() = default;

    // While the client area covers the whole widget it follows the new size.
    void create(const std::string& name, const Helper::Rect& rect) override;
    void setVisible(bool flag) override;
    std::string getActionAt(int x, int y, const Helper::Rect& parentRect) const override;
    void attach(Helper::Blitter* blitter, const Helper::Archive* archive, bool loadNow) override;
    // Visible children are asked from the last added to the first; the first answer wins, but
    // every one of them sees the message.
    std::string handleMessage(const Message& message, const Helper::Rect& parentRect) override;
    Helper::Rect update(int x, int y, const Helper::Rect& parentRect) override;
    void draw(Helper::Image& image, const Helper::Rect& parentRect, const Helper::Rect& clipRect) override;
    void clearDirty() override;

    // The client area in absolute coordinates, cut to the widget.
    virtual Helper::Rect getClientRect(const Helper::Rect& parentRect) const;
    // Relative to the widget's own rectangle.
    virtual void setClientRect(const Helper::Rect& rect);
    virtual void addChild(Widget* widget);

    const std::vector<Widget*>& getChildren() const { return children; }

protected:
    std::vector<Widget*> children;
    Helper::Rect clientRect;
};
