#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextRenderer.h"

// The production's palette: a marsh at night, ink and teal with gold and coral light.
namespace Palette {
inline const Rgba INK = hex(0x0A1626);
inline const Rgba DEEP = hex(0x12324C);
inline const Rgba TEAL = hex(0x1F7A80);
inline const Rgba MARSH = hex(0x6DB36A);
inline const Rgba GOLD = hex(0xF4C152);
inline const Rgba AMBER = hex(0xE8963A);
inline const Rgba CORAL = hex(0xEE6A50);
inline const Rgba CREAM = hex(0xF6EEDA);
inline const Rgba PLUM = hex(0x3A1E4A);
} // namespace Palette

// Picture elements shared by several pictures.
namespace Motifs {

// Sky, stars, moon, hills, water and reeds filling the canvas. dawn warms the sky toward the
// horizon; seed varies the details.
void nightMarsh(Canvas& canvas, float horizon, bool dawn, uint32_t seed);

// Reed stems and cattails rising from the bottom edge between x0 and x1.
void reeds(Canvas& canvas, float x0, float x1, float maxHeight, const Rgba& colour, int count, uint32_t seed);

// A feather quill: the nib at (x, y), pointing along angle (radians), length pixels long.
void quill(Canvas& canvas, float x, float y, float angle, float length, const Rgba& vane, const Rgba& edge);

// Text centred on (cx, cy): a vertical gradient from top to bottom colour, an outline of the
// given width (0 for none) and an additive glow (alpha 0 for none).
void text(Canvas& canvas, TextRenderer& fonts, const std::string& face, int size, const std::string& line, float cx,
          float cy, const Rgba& top, const Rgba& bottom, const Rgba& outline, float outlineWidth, const Rgba& glow,
          float tracking = 0);

// Darkens toward the corners.
void vignette(Canvas& canvas, float strength);

} // namespace Motifs
