#pragma once

#include <filesystem>
#include <string>

class DesktopOpener;
class NativeMessageBox;
class NativePlatform;
class SoundSystem;

// What the program reaches outside itself: the windowing and display layer, the sound layer,
// the error box, the desktop's opener and the command line. The real program passes the SDL
// ones (DemoServices::system()); tests pass fakes. Nothing here is owned.
struct DemoServices {
    NativePlatform* platform = nullptr;
    SoundSystem* sound = nullptr;
    NativeMessageBox* messageBox = nullptr;
    DesktopOpener* opener = nullptr;
    // The arguments, as the command-line parser reads them ("/skipconfig /windowed").
    std::string commandLine;
    // Another show's folder (the installed one, else the build's) whose loading picture, font
    // and launcher pictures serve a show folder that lacks them; empty: none.
    std::filesystem::path fallbackData;

    // The SDL platform and sound layer, its message box and the xdg opener, with the process's
    // own arguments.
    static DemoServices system();
    // Why the SDL services can not show anything, or empty (SdlPlatform::displayProblem).
    static std::string displayProblem();
};
