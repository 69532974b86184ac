/*
 * Bridges the program to the page script through EM_JS functions, each a few lines of JavaScript
 * reaching Module.page, the window or the location. Strings cross as UTF-8 pointers read with
 * UTF8ToString. Pictures and sound cross as subarray views into the module's heap. present() is
 * the one function with work of its own: it turns the shown rows into RGBA bytes and packs the
 * placement into a flat array of ints for the page.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

// clang-format off
EM_JS(void, quill_present, (const uint8_t* rgba, int width, int height, const int* placement, int count), {
    const p = HEAP32.subarray(placement >> 2, (placement >> 2) + count);
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, Array.from(p));
});
// The page's viewportSize() is called twice, once for each side.
EM_JS(int, quill_viewport_width, (), { return Module.page.viewportSize()[0]; });
EM_JS(int, quill_viewport_height, (), { return Module.page.viewportSize()[1]; });
// Falls back to 1 when the browser gives no ratio.
EM_JS(double, quill_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(void, quill_hide_cursor, (int hidden), { Module.page.hideCursor(hidden !== 0); });
EM_JS(void, quill_show_message, (const char* caption, const char* text), {
    Module.page.showMessage(UTF8ToString(caption), UTF8ToString(text));
});
// The caption and the text share one confirm box, set apart by a blank line. OK counts as 1.
EM_JS(int, quill_ask, (const char* caption, const char* text), {
    return window.confirm(UTF8ToString(caption) + "\n\n" + UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, quill_open, (const char* address), { Module.page.open(UTF8ToString(address)); });
// The query is copied into memory from _malloc, which query() frees with std::free after copying
// it into a std::string.
EM_JS(char*, quill_query, (), {
    const value = location.search.slice(1);
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// samples >> 1 turns the byte address into an HEAP16 index, as placement >> 2 does for HEAP32 in
// quill_present. frames arrives as a double because it is an int64_t on the C++ side.
EM_JS(void, quill_audio_load, (const int16_t* samples, double frames, int channels, int rate), {
    Module.page.audio.load(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), channels, rate);
});
EM_JS(void, quill_audio_progress, (double share), { Module.page.audio.progress(share); });
EM_JS(void, quill_audio_play, (), { Module.page.audio.play(); });
EM_JS(void, quill_audio_stop, (), { Module.page.audio.stop(); });
EM_JS(void, quill_audio_set_time, (int milliseconds), { Module.page.audio.setTime(milliseconds); });
EM_JS(int, quill_audio_get_time, (), { return Module.page.audio.getTime(); });
// clang-format on

namespace WebPage {

void present(const uint32_t* pixels, int pitch, const CrispPlacement::Placement& placed, int outputWidth,
             int outputHeight)
{
    // 0xAARRGGBB words of the rows on show to the canvas's red, green, blue, alpha bytes, every
    // pixel opaque; only the picture's own pixels: the browser does the scaling.
    const CrispPlacement::Area shown = placed.shown();
    // Static, so the byte buffer's storage is reused from one present to the next.
    static std::vector<uint8_t> rgba;
    rgba.resize(static_cast<size_t>(shown.width) * static_cast<size_t>(shown.height) * 4);
    uint8_t* out = rgba.data();
    // Starts at the first shown row and steps by the caller's pitch.
    const auto* row = reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(shown.y) * pitch;
    for (int y = 0; y < shown.height; ++y, row += pitch) {
        const auto* words = reinterpret_cast<const uint32_t*>(row);
        for (int x = 0; x < shown.width; ++x, out += 4) {
            // Red is bits 16 to 23, green 8 to 15 and blue 0 to 7, and the frame's own alpha is
            // ignored: 0xFF336699 becomes 0x33, 0x66, 0x99, 0xFF.
            out[0] = static_cast<uint8_t>(words[x] >> 16);
            out[1] = static_cast<uint8_t>(words[x] >> 8);
            out[2] = static_cast<uint8_t>(words[x]);
            out[3] = 0xFF;
        }
    }
    // The output's size, the multiple the frame sets (the bands, at about its scale, share it),
    // then each piece: its first row among those handed over, its rows, and its rectangle.
    int placement[3 + 3 * 6] = {outputWidth, outputHeight,
                                CrispPlacement::prescale(placed.width, placed.frameHeight, placed.frame)};
    int count = 3;
    const auto piece = [&](int top, int rows, const CrispPlacement::Area& area) {
        // top - shown.y counts each piece's first row from the rows handed over. With shown.y at
        // 40 and frameTop at 60, the frame starts at row 20.
        for (const int value : {top - shown.y, rows, area.x, area.y, area.width, area.height})
            placement[count++] = value;
    };
    piece(placed.frameTop, placed.frameHeight, placed.frame);
    // Bands go only when they have rows to copy and height to fill. Otherwise count stays at 9 and
    // the page gets the frame alone.
    if (placed.bandRows > 0 && placed.bandHeight > 0) {
        piece(placed.frameTop - placed.bandRows, placed.bandRows, placed.above());
        piece(placed.frameTop + placed.frameHeight, placed.bandRows, placed.below());
    }
    quill_present(rgba.data(), shown.width, shown.height, placement, count);
}

void viewportSize(int& width, int& height)
{
    width = quill_viewport_width();
    height = quill_viewport_height();
}

double pixelRatio() { return quill_pixel_ratio(); }

void hideCursor(bool hidden) { quill_hide_cursor(hidden ? 1 : 0); }

void showMessage(const std::string& caption, const std::string& text)
{
    quill_show_message(caption.c_str(), text.c_str());
}

bool ask(const std::string& caption, const std::string& text) { return quill_ask(caption.c_str(), text.c_str()) != 0; }

void open(const std::string& address) { quill_open(address.c_str()); }

std::string query()
{
    char* text = quill_query();
    std::string value = text;
    // quill_query's text comes from _malloc, so free gives it back once it is copied.
    std::free(text);
    return value;
}

void audioLoad(const int16_t* samples, int64_t frames, int channels, int rate)
{
    // An int64_t passes through a double, which is exact up to 2^53 frames.
    quill_audio_load(samples, static_cast<double>(frames), channels, rate);
}

void audioProgress(double share) { quill_audio_progress(share); }
void audioPlay() { quill_audio_play(); }
void audioStop() { quill_audio_stop(); }
void audioSetTime(int milliseconds) { quill_audio_set_time(milliseconds); }
int audioGetTime() { return quill_audio_get_time(); }

} // namespace WebPage
