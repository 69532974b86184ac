// assetgen: paints every picture the presentation reads and writes it in the format its name
// asks for. Same bytes on every run. The page's own versions of some of them (its launcher has
// other keys to tell of) go beside the output folder, in data-page/, under the same names.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/Blob.h"
#include "support/Exception.h"
#include "support/Image32.h"
#include "support/ImageCoder_JPG.h"
#include "support/ImageCoder_TGA.h"
#include "support/PngWriter.h"
#include "tools/assetgen/Icon.h"
#include "tools/assetgen/Pictures.h"

namespace {

// The line under the launcher's buttons: the keys its window answers, and those of the page.
constexpr const char* DESKTOP_HINT = "space plays  \xb7  escape leaves";
// PAGE_HINT is used only for the page's copy of the launcher background, written to data-page.
constexpr const char* PAGE_HINT = "space plays  \xb7  F11 fills the screen";

// Each entry is a file path under the output folder with the painter that makes it. The path's
// extension also picks the encoder.
struct Asset {
    std::string name;
    std::function<Canvas()> paint;
    bool alpha; // PNG and TGA: keep the alpha channel
};

// Missing folders are created first. A stream that failed to open stays failed through the write,
// so the single check covers both opening and writing.
void writeFile(const std::filesystem::path& path, const Helper::Blob& blob)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(blob.getBytes()), blob.getSize());
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The extension is whatever follows the last dot. A name without a dot makes rfind return npos, so
// npos + 1 is 0 and the whole name becomes the extension, which then falls through to the throw.
// PNG goes through writePng directly, and the options are used only by the TGA and JPG coders.
Helper::Blob encode(const std::string& name, const Helper::Image32& image, bool alpha)
{
    Helper::Blob blob;
    Helper::EncodeOptions options;
    const std::string extension = name.substr(name.rfind('.') + 1);
    if (extension == "png")
        return Helper::writePng(image, alpha);
    if (extension == "tga") {
        options.keepAlpha = alpha;
        Helper::ImageCoder_TGA().encode(blob, image, name, options);
    } else if (extension == "jpg") {
        options.quality = 0.92;
        Helper::ImageCoder_JPG().encode(blob, image, name, options);
    } else {
        throw std::runtime_error("no encoder for " + name);
    }
    return blob;
}

} // namespace

// A usage mistake exits 1 before anything is painted.
int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: assetgen <output directory> [font directory]\n");
        return 1;
    }
    const std::filesystem::path out = argv[1];
    // Without a second argument, fonts are looked for in the Debian-style system font folder.
    const std::string fontDir = argc == 3 ? argv[2] : "/usr/share/fonts/truetype/dejavu";
    try {
        TextRenderer fonts(fontDir);
        // Painters run only when write reaches them, one at a time. The lambdas that capture fonts
        // by reference rely on fonts outliving the list, which holds because both live in this try
        // block.
        std::vector<Asset> assets = {
            {"system/font.tga", [&] { return Pictures::font(fonts); }, true},
            {"system/loading.png", [&] { return Pictures::loading(fonts); }, false},
            {"system/icon.png", [] { return Icon::paint(256); }, true},
            {"config/background.jpg", [&] { return Pictures::launcherBackground(fonts, DESKTOP_HINT); }, false},
            {"tunnel/tunnel.jpg", [] { return Pictures::tunnel(); }, false},
            {"munscroll/scream_background.png", [] { return Pictures::screamBackground(); }, true},
            {"munscroll/scream_foreground.png", [] { return Pictures::screamForeground(); }, true},
            {"munscroll/scroller_text.png", [&] { return Pictures::scrollerText(fonts); }, true},
            {"vu-meter/staplar.png", [] { return Pictures::sunrise(); }, false},
            {"credits/man64x64.tga", [] { return Pictures::man(); }, false},
            {"credz/plorn.png", [&] { return Pictures::groupLogo(fonts); }, true},
            {"thx/thx.png", [&] { return Pictures::titleCard(fonts); }, false},
            {"thx/thx_listen.png", [&] { return Pictures::listenStrip(fonts); }, false},
            {"amiga1/amiga1.png", [&] { return Pictures::amigaBand(fonts); }, false},
            {"blaster/blaster.png", [&] { return Pictures::blaster(fonts); }, true},
            {"meditate/meditate.png", [] { return Pictures::meditate(); }, true},
            {"theend/theend.png", [&] { return Pictures::theEnd(fonts); }, false},
        };
        // The first word of each pair goes into the file name and the second is the drawn label.
        // For example, "Play" gives config/buttonPlay.tga and config/buttonPlayHighlight.tga, both
        // labelled PLAY.
        const char* buttons[4][2] = {{"Play", "PLAY"}, {"Info", "INFO"}, {"Web", "WEB"}, {"Exit", "EXIT"}};
        for (const auto& button : buttons) {
            // The label is copied into each lambda because button is gone once the loop ends.
            const std::string label = button[1];
            assets.push_back({std::string("config/button") + button[0] + ".tga",
                              [&fonts, label] { return Pictures::button(fonts, label, false); }, true});
            assets.push_back({std::string("config/button") + button[0] + "Highlight.tga",
                              [&fonts, label] { return Pictures::button(fonts, label, true); }, true});
        }
        // The names follow the piece numbers framePiece takes, 0 to 8.
        const char* pieces[9] = {"UpperLeft",   "UpperMiddle", "UpperRight",   "LeftMiddle", "Background",
                                 "RightMiddle", "BottomLeft",  "BottomMiddle", "BottomRight"};
        for (int i = 0; i < 9; ++i)
            assets.push_back(
                {std::string("frame/frame") + pieces[i] + ".tga", [i] { return Pictures::framePiece(i); }, true});
        for (int k = 0; k < 16; ++k) {
            char name[32];
            // %02d pads k to two digits, so the frames run stars/test0000.png to
            // stars/test0015.png.
            std::snprintf(name, sizeof name, "stars/test00%02d.png", k);
            assets.push_back({name, [k] { return Pictures::star(k); }, false});
        }
        // The files are numbered 1 to 4, but the hand poses are 0 to 3, hence n - 1.
        for (int n = 1; n <= 4; ++n) {
            assets.push_back(
                {"scratch/left" + std::to_string(n) + ".png", [n] { return Pictures::hand(true, n - 1); }, true});
            assets.push_back(
                {"scratch/right" + std::to_string(n) + ".png", [n] { return Pictures::hand(false, n - 1); }, true});
        }
        // The index is the role number credit takes: 0 code to 4 music.
        const char* credits[5] = {"code", "pixel", "photo", "addcode", "music"};
        for (int i = 0; i < 5; ++i)
            assets.push_back({std::string("credz/") + credits[i] + ".png",
                              [&fonts, i] { return Pictures::credit(fonts, i); }, false});

        // This list has the same name as the desktop background but a different hint, so it must
        // go to its own folder to avoid overwriting that file.
        const std::vector<Asset> pageAssets = {
            {"config/background.jpg", [&] { return Pictures::launcherBackground(fonts, PAGE_HINT); }, false},
        };

        const auto started = std::chrono::steady_clock::now();
        // Each asset is painted, converted to a 32-bit image, encoded by its name's extension and
        // written. Then its path and size are printed and flushed, so progress shows while the
        // next one paints.
        auto write = [](const std::filesystem::path& folder, const std::string& shownFolder,
                        const std::vector<Asset>& list) {
            for (const Asset& asset : list) {
                Helper::Image32 image;
                asset.paint().toImage(image);
                writeFile(folder / asset.name, encode(asset.name, image, asset.alpha));
                std::printf("assetgen: %-36s %4d x %-4d\n", (shownFolder + asset.name).c_str(), image.getWidth(),
                            image.getHeight());
                std::fflush(stdout);
            }
        };
        write(out, "", assets);
        // data-page sits beside the output folder. For example, an output of build/data puts these
        // in build/data-page.
        write(out.parent_path() / "data-page", "data-page/", pageAssets);
        Icon::writeThemeIcons(out.parent_path() / "icons");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The count covers both lists. The theme icons written by writeIcons are not included.
        std::printf("assetgen: %zu pictures in %.1f s\n", assets.size() + pageAssets.size(), seconds);
    } catch (const Helper::Exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
