/*
 * Picks the folder the player reads data from, using the executable's path and a data path
 * relative to its folder. choose prefers the working directory when ShowData::isIn finds data
 * there, then the installed folder, and otherwise falls back to the working directory.
 * enterDataFolder chains ownExecutable and choose, then changes the process's directory.
 */
#include "app/DataLocator.h"

#include <system_error>
#include <utility>

#include "support/ShowData.h"

DataLocator::DataLocator(std::filesystem::path executablePath, std::string dataPathFromBin)
    : executable(std::move(executablePath)), dataFromBin(std::move(dataPathFromBin))
{}

std::filesystem::path DataLocator::installedFolder() const
{
    // An empty executable path gives an empty folder, so choose keeps the working directory.
    if (executable.empty())
        return {};
    return (executable.parent_path() / dataFromBin).lexically_normal();
}

std::filesystem::path DataLocator::choose(const std::filesystem::path& workingDirectory) const
{
    if (Helper::ShowData::isIn(workingDirectory))
        return workingDirectory;
    std::filesystem::path installed = installedFolder();
    if (installed.empty() || !Helper::ShowData::isIn(installed))
        return workingDirectory;
    return installed;
}

std::filesystem::path DataLocator::fallbackFolder() const
{
    if (executable.empty())
        return {};
    for (const std::filesystem::path& folder : {installedFolder(), executable.parent_path().lexically_normal()}) {
        if (Helper::ShowData::isIn(folder))
            return folder;
    }
    return {};
}

std::filesystem::path DataLocator::ownExecutable()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link can not be read, the path is empty, which turns off every installed-folder
    // lookup.
    return error ? std::filesystem::path() : path;
}

std::filesystem::path DataLocator::enterDataFolder()
{
    // A working directory that has been removed reads as empty and holds nothing.
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    const std::filesystem::path chosen = DataLocator(ownExecutable()).choose(current);
    if (chosen == current)
        return current;
    std::filesystem::current_path(chosen, error);
    // If the change fails, the old folder is returned, so the answer matches where the process
    // actually runs.
    return error ? current : chosen;
}
