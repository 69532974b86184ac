/*
 * Builds, once, the list of startup pictures: four fixed entries followed by two for each launcher
 * button, its normal and its highlighted picture, each 90 x 30 and read only by the launcher.
 */
#include "app/StartupPictures.h"

#include "app/DemoSetup.h"
#include "launcher/LauncherLayout.h"
#include "support/BitmapFont.h"
#include "support/Show.h"

const std::vector<StartupPictures::Picture>& StartupPictures::all()
{
    // The lambda runs on the first call only, and the static keeps the list alive, so the returned
    // reference stays valid for the whole run.
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> list = {
            {DemoSetup::LOADING_PICTURE, Show::FRAME_WIDTH, Show::FRAME_HEIGHT,
             "shown in the frame while the effects are built", false, false},
            {DemoSetup::ICON_PICTURE, 256, 256, "the windows' icon", false, true},
            {Helper::BitmapFont::FONT_FILE, 256, 256,
             "the counters' font: 16 x 16 cells of 16 pixels, the character of byte value 16 * row + column in each",
             false, false},
            {LauncherLayout::BACKGROUND_FILE, LauncherLayout::WIDTH, LauncherLayout::HEIGHT, "the launcher's picture",
             true, false},
        };
        for (const LauncherLayout::ButtonLayout& button : LauncherLayout::BUTTONS) {
            list.push_back({button.picture, 90, 30, "a launcher button", true, false});
            list.push_back({button.highlight, 90, 30, "a launcher button under the pointer", true, false});
        }
        return list;
    }();
    return pictures;
}

std::vector<std::string> StartupPictures::names()
{
    std::vector<std::string> list;
    // Copies each name in the order of all(), duplicates included.
    for (const Picture& picture : all())
        list.emplace_back(picture.name);
    return list;
}
