#pragma once

#include <cstdint>
#include <string>

#include "platform/CrispPlacement.h"

// The page around the program (web/quillmarsh.js): its canvas, its dialogs, new tabs and the
// sound through Web Audio. Every call goes to `Module.page` in the page's script; nothing here
// keeps state but the bytes of the picture last handed over.
namespace WebPage {

// Shows a picture of 0xAARRGGBB words (rows `pitch` bytes apart) placed in a canvas
// outputWidth x outputHeight device pixels, black around it: its frame and each band drawn
// apart at their own rectangles, enlarged by CrispPlacement::prescale's multiple with nearest
// neighbours first, so the frame's edges stay on whole pixels.
void present(const uint32_t* pixels, int pitch, const CrispPlacement::Placement& placed, int outputWidth,
             int outputHeight);
// The window's inner size in device pixels (what the canvas covers).
void viewportSize(int& width, int& height);
// Device pixels per CSS pixel.
double pixelRatio();
// The pointer over the canvas hidden or shown.
void hideCursor(bool hidden);
// An error, in the page's own box (text, never markup).
void showMessage(const std::string& caption, const std::string& text);
// A Yes / No question in the browser's own dialog; true for Yes.
bool ask(const std::string& caption, const std::string& text);
// Opens an address in a new tab.
void open(const std::string& address);
// The address's query as it stands, without the '?'.
std::string query();

// The music, decoded here, handed to the page as interleaved 16-bit samples.
void audioLoad(const int16_t* samples, int64_t frames, int channels, int rate);
// How much of the song is decoded, 0 to 1, for the page's bar.
void audioProgress(double share);
// The clock: Web Audio's while sound plays, the page's steady clock with ?nosound.
void audioPlay();
void audioStop();
void audioSetTime(int milliseconds);
int audioGetTime();

} // namespace WebPage
