#pragma once

#include <filesystem>
#include <string>

// Where the player reads its data. The working directory wins when it holds the archive or a
// loose script (authors run from their data folder, and build/dist holds the archive); an
// installed player started anywhere else plays from the share folder installed beside its bin
// folder. It is found from the executable's own path, so a tree installed under DESTDIR or moved
// elsewhere as a whole still finds its data.
class DataLocator {
public:
    // From the bin folder to the data folder, as installed.
#ifdef QUILL_DATA_FROM_BIN
    static constexpr const char* DATA_FROM_BIN = QUILL_DATA_FROM_BIN;
#else
    static constexpr const char* DATA_FROM_BIN = "../share/quillmarsh";
#endif

    // executable: the program's absolute path; dataFromBin: the data folder relative to its folder.
    explicit DataLocator(std::filesystem::path executablePath, std::string dataPathFromBin = DATA_FROM_BIN);

    // The installed data folder, lexically normalised: <prefix>/bin/../share/quillmarsh becomes
    // <prefix>/share/quillmarsh.
    std::filesystem::path installedFolder() const;
    // The folder to play from: workingDirectory when it holds data or when the installed folder
    // holds none (the run then reports what is missing there, as before), else the installed folder.
    std::filesystem::path choose(const std::filesystem::path& workingDirectory) const;
    // The show whose start-up pictures an author's folder may borrow: the installed folder when
    // it holds a show, else the program's own folder when it does (a build's dist folder), else
    // empty.
    std::filesystem::path fallbackFolder() const;

    // The running program's own path (/proc/self/exe); empty when it can not be read.
    static std::filesystem::path ownExecutable();
    // Changes into choose(current directory) for this process. The song, the archive and the
    // readme the launcher opens are all named relative to the working directory, so this one
    // step moves them together. Returns the folder the program now runs in.
    static std::filesystem::path enterDataFolder();

private:
    std::filesystem::path executable;
    std::string dataFromBin;
};
