/*
 * Gives each launcher test a freshly opened launcher on the fake platform, reading its pictures
 * through a directory archive over a temporary data folder; tests drive it by posting messages to
 * its device and calling pass.
 */
#pragma once

// An open launcher over a data folder with its pictures, on the fake platform.

#include <gtest/gtest.h>

#include <memory>

#include "launcher/Launcher.h"
#include "platform/fake/FakeDesktopOpener.h"
#include "platform/fake/FakePlatform.h"
#include "support/ArchiveDirectory.h"
#include "support/BlitterMMX.h"
#include "tests/launcher/DataFolder.h"

class LauncherFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.writeLauncherPictures();
        archive = std::make_unique<Helper::ArchiveDirectory>(data.root, true);
        launcher = std::make_unique<Launcher>(platform, opener, *archive, blitter, "https://tessavine.example.org/");
        launcher->open();
    }
    void post(int32_t type, int32_t param, int x = 0, int y = 0)
    {
        launcher->getDevice()->postMessage(type, param, 0, x, y);
    }

    // Declared before the launcher, which is destroyed first, so everything it was given outlives
    // it.
    DataFolder data;
    FakePlatform platform;
    FakeDesktopOpener opener;
    Helper::BlitterMMX blitter;
    std::unique_ptr<Helper::ArchiveDirectory> archive;
    std::unique_ptr<Launcher> launcher;
};
