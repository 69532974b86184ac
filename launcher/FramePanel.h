#pragma once

#include <array>

#include "launcher/Container.h"
#include "support/Image32.h"

// A container painted with a background picture, or else with a frame of nine pictures:
// four corners, four tiled edges and a tiled centre.
class FramePanel : public Container {
public:
    enum Piece { UL, UM, UR, LM, BG, RM, BL, BM, BR, PIECE_COUNT };
    static const std::array<const char*, PIECE_COUNT> PIECE_FILES;

    FramePanel() = default;

    // Loads the nine pieces; an empty panel then takes the frame's natural size.
    void loadGraphics() override;
    // A press that no child answers, inside the panel, answers the panel's own name.
    std::string handleMessage(const Message& message, const Helper::Rect& parentRect) override;
    void draw(Helper::Image& image, const Helper::Rect& parentRect, const Helper::Rect& clipRect) override;

    // The centre piece becomes a copy of image.
    void setCenterImage(const Helper::Image& image);
    // Drawn from the destination's top-left corner instead of the frame; not owned. An empty
    // panel takes the picture's size.
    void setBackground(const Helper::Image* image);

    const Helper::Image32& getPiece(Piece piece) const { return pieces[piece]; }

private:
    void drawFrame(Helper::Image& image, const Helper::Rect& absolute, const Helper::Rect& visibleArea);

    bool hasBackground = false;
    const Helper::Image* background = nullptr;
    std::array<Helper::Image32, PIECE_COUNT> pieces;
};
