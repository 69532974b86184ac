/*
 * Builds the launcher's screen into caller-owned objects. The canvas is sized and cleared, the
 * background is loaded, and a panel covering the whole canvas is given that background and the
 * button children. When the Exit button is left out, the remaining buttons are recentred as a
 * group.
 */
#include "launcher/LauncherLayout.h"

#include <vector>

#include "launcher/Button.h"
#include "launcher/FramePanel.h"
#include "support/Archive.h"
#include "support/Blitter.h"
#include "support/Image32.h"

int LauncherLayout::build(Helper::Image32& canvas, Helper::Image32& background, FramePanel& panel,
                          std::array<Button, BUTTONS.size()>& buttons, const Helper::Archive& archive,
                          Helper::Blitter& blitter, bool withExit)
{
    canvas.resize(WIDTH, HEIGHT);
    blitter.clear(canvas, *canvas.getRect(), false);
    archive.loadImage(background, BACKGROUND_FILE);
    // The panel covers the canvas and is named "Mainframe", which is the answer to presses that
    // miss every button.
    panel.create("Mainframe", *canvas.getRect());
    // loadNow is false, so the frame pieces are never read, since the background replaces them.
    panel.attach(&blitter, &archive, false);
    panel.setBackground(&background);
    std::vector<Button*> shown;
    for (size_t i = 0; i < BUTTONS.size(); ++i) {
        const ButtonLayout& layout = BUTTONS[i];
        if (!withExit && layout.name == EXIT_BUTTON)
            continue;
        Button& button = buttons[i];
        button.create(layout.name, Helper::Rect{layout.x, layout.y, 0, 0});
        button.setImage(archive, layout.picture);
        button.setHighlightImage(archive, layout.highlight);
        panel.addChild(&button);
        shown.push_back(&button);
    }
    if (withExit || shown.empty())
        return 0;
    // The buttons' size is their pictures', known only now.
    const Helper::Rect first = *shown.front()->getRect();
    const Helper::Rect last = *shown.back()->getRect();
    // The group's span runs from the first button's left edge to the last button's right edge.
    // With three 91-pixel buttons at 50, 153 and 256, the span is 297, (500 − 297) / 2 = 101, and
    // the shift is 51.
    const int shift = (WIDTH - (last.x + last.width - first.x)) / 2 - first.x;
    for (Button* button : shown)
        button->setRect(Widget::moved(*button->getRect(), shift, 0));
    return shift;
}
