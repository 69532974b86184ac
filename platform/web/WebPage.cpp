#include "platform/web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, quill_present, (const uint8_t* rgba, int width, int height), {
    Module.page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(int, quill_canvas_width, (), { return Module.page.canvasSize()[0]; });
EM_JS(int, quill_canvas_height, (), { return Module.page.canvasSize()[1]; });
EM_JS(void, quill_show_launcher, (int shown), { Module.page.showLauncher(shown != 0); });
EM_JS(void, quill_show_message, (const char* caption, const char* text), {
    Module.page.showMessage(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, quill_open, (const char* address), { Module.page.open(UTF8ToString(address)); });
EM_JS(char*, quill_query, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null)
        return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
EM_JS(void, quill_audio_load, (const int16_t* samples, double frames, int channels, int rate), {
    Module.page.audio.load(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), channels, rate);
});
EM_JS(void, quill_audio_play, (), { Module.page.audio.play(); });
EM_JS(void, quill_audio_stop, (), { Module.page.audio.stop(); });
EM_JS(void, quill_audio_set_time, (int milliseconds), { Module.page.audio.setTime(milliseconds); });
EM_JS(int, quill_audio_get_time, (), { return Module.page.audio.getTime(); });
// clang-format on

namespace WebPage {

void present(const uint8_t* rgba, int width, int height) { quill_present(rgba, width, height); }

void canvasSize(int& width, int& height)
{
    width = quill_canvas_width();
    height = quill_canvas_height();
}

void showLauncher(bool shown) { quill_show_launcher(shown ? 1 : 0); }

void showMessage(const std::string& caption, const std::string& text)
{
    quill_show_message(caption.c_str(), text.c_str());
}

void open(const std::string& address) { quill_open(address.c_str()); }

bool query(const char* name, std::string& value)
{
    char* text = quill_query(name);
    if (!text)
        return false;
    value = text;
    std::free(text);
    return true;
}

void audioLoad(const int16_t* samples, int64_t frames, int channels, int rate)
{
    quill_audio_load(samples, static_cast<double>(frames), channels, rate);
}

void audioPlay() { quill_audio_play(); }
void audioStop() { quill_audio_stop(); }
void audioSetTime(int milliseconds) { quill_audio_set_time(milliseconds); }
int audioGetTime() { return quill_audio_get_time(); }

} // namespace WebPage
