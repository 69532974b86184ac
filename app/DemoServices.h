#pragma once

#include <filesystem>
#include <functional>
#include <string>

class DesktopOpener;
class NativeMessageBox;
class NativePlatform;
class SoundSystem;

// What the program reaches outside itself: the windowing and display layer, the sound layer,
// the error box, the desktop's opener and the command line. The desktop passes the SDL ones
// (DesktopServices::make()), the page its own, tests fakes. Nothing here is owned.
struct DemoServices {
    NativePlatform* platform = nullptr;
    SoundSystem* sound = nullptr;
    NativeMessageBox* messageBox = nullptr;
    DesktopOpener* opener = nullptr;
    // The arguments, as the command-line parser reads them ("/skipconfig /windowed").
    std::string commandLine;
    // The player runs in a web page, which is never left: its launcher has no Exit, and the
    // show's end and Escape lead back to the launcher.
    bool inPage = false;
    // Whether the show's data is all there; unset, it always is. A page still downloading the
    // show says no: its launcher shows meanwhile, and Play goes on once the data is in.
    std::function<bool()> dataReady;
    // Another show's folder (the installed one, else the build's) whose loading picture, font
    // and launcher pictures serve a show folder that lacks them; empty: none.
    std::filesystem::path fallbackData;
};
