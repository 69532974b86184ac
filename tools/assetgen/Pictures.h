#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextRenderer.h"

// Every picture the presentation reads, one function each, at the size its reader expects.
namespace Pictures {

Canvas font(TextRenderer& fonts);
Canvas loading(TextRenderer& fonts);
Canvas icon();
// hint: the line under the buttons, the keys the launcher answers where it is shown.
Canvas launcherBackground(TextRenderer& fonts, const std::string& hint);
Canvas button(TextRenderer& fonts, const std::string& label, bool highlight);
// piece: 0..8 in the frame order upper-left, upper-middle, upper-right, left-middle,
// background, right-middle, bottom-left, bottom-middle, bottom-right.
Canvas framePiece(int piece);
Canvas tunnel();
Canvas screamBackground();
Canvas screamForeground();
Canvas scrollerText(TextRenderer& fonts);
Canvas star(int frame);
// The daylight picture the meter reveals in the drop's second half.
Canvas sunrise();
Canvas man();
// pose 0..3; left or right hand.
Canvas hand(bool left, int pose);
// role: 0 code, 1 pixels, 2 photo, 3 additional code, 4 music.
Canvas credit(TextRenderer& fonts, int role);
Canvas groupLogo(TextRenderer& fonts);
Canvas titleCard(TextRenderer& fonts);
Canvas listenStrip(TextRenderer& fonts);
Canvas amigaBand(TextRenderer& fonts);
Canvas blaster(TextRenderer& fonts);
Canvas meditate();
Canvas theEnd(TextRenderer& fonts);

} // namespace Pictures
