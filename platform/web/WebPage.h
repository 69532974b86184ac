#pragma once

#include <cstdint>
#include <string>

// The page around the program (web/quillmarsh.js): the canvas, the launcher's look, the message
// shown on the page, and the sound through Web Audio. Every call goes to `Module.page` in the
// page's script; nothing here keeps state.
namespace WebPage {

// Shows rows of RGBA pixels (width x height, tightly packed) on the canvas, sized to them.
void present(const uint8_t* rgba, int width, int height);
// The canvas's size in device pixels: the window's, or the frame's own in a test.
void canvasSize(int& width, int& height);
// Shows the launcher (true) or the show (false).
void showLauncher(bool shown);
// The native message box's caption and text, on the page.
void showMessage(const std::string& caption, const std::string& text);
// Opens a page or a file of the show's data in a new tab.
void open(const std::string& address);
// What the address said (?time=12 gives "12" for "time"); whether it was there at all.
bool query(const char* name, std::string& value);

// The music, decoded here, handed to the page as interleaved 16-bit samples.
void audioLoad(const int16_t* samples, int64_t frames, int channels, int rate);
// The clock: Web Audio's while sound plays, the page's steady clock with ?nosound.
void audioPlay();
void audioStop();
void audioSetTime(int milliseconds);
int audioGetTime();

} // namespace WebPage
