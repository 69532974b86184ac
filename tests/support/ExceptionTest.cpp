/*
 * Checks the Helper exception family. Exception, FileException and DeviceException each build
 * their message from a printf-style format and its arguments, and each keeps at most 255
 * characters of the formatted text. Each subclass must be catchable as Helper::Exception and as
 * std::exception, and a copy must hold its own message so that it outlives the original.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/DeviceException.h"
#include "support/Exception.h"
#include "support/FileException.h"

using Helper::DeviceException;
using Helper::Exception;
using Helper::FileException;

TEST(Exception, FormatsLikePrintf)
{
    Exception e("Music::setTimer; Could not set time to %2.2f", 3.25);
    EXPECT_STREQ(e.what(), "Music::setTimer; Could not set time to 3.25");

    FileException f("ArchiveRAR::getFile; '%s' does not exist in '%s'", "a.png", "x.rar");
    EXPECT_STREQ(f.what(), "ArchiveRAR::getFile; 'a.png' does not exist in 'x.rar'");

    DeviceException d("DirectDrawDevice2D::open; Mode %dx%d", 512, 384);
    EXPECT_STREQ(d.what(), "DirectDrawDevice2D::open; Mode 512x384");

    // what() of a default-built exception must be the empty string; EXPECT_STREQ would fail if it
    // were null.
    EXPECT_STREQ(Exception().what(), "");
}

TEST(Exception, MessagesAreCutAt255Characters)
{
    const std::string exact(255, 'x');
    const std::string longer = std::string(250, 'a') + "0123456789";

    EXPECT_EQ(Exception("%s", exact.c_str()).what(), exact);
    // One character past the limit: 256 characters go in, the trailing 'y' is dropped and exactly
    // 255 remain.
    EXPECT_EQ(Exception("%s", (exact + "y").c_str()).what(), exact);
    // longer has 260 characters, 250 'a' then ten digits, so the kept text ends in "01234".
    EXPECT_EQ(Exception("%s", longer.c_str()).what(), longer.substr(0, 255));
    EXPECT_EQ(FileException("%s", longer.c_str()).what(), longer.substr(0, 255));
    EXPECT_EQ(DeviceException("%s", longer.c_str()).what(), longer.substr(0, 255));
    // The cut applies to the formatted text, not to the format.
    EXPECT_EQ(Exception("%300d", 7).what(), std::string(255, ' '));
}

TEST(Exception, SubclassesAreCaughtAsHelperException)
{
    try {
        throw FileException("ArchiveDirectory::getData; Could not open '%s'", "x");
    } catch (const DeviceException&) {
        FAIL() << "a file failure is no device failure";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "ArchiveDirectory::getData; Could not open 'x'");
    }

    try {
        throw DeviceException("Could not lock Direct Draw Surface!");
    } catch (const std::exception& e) {
        // The dynamic_cast shows that the object caught as std::exception is still a
        // Helper::Exception.
        EXPECT_NE(dynamic_cast<const Exception*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Could not lock Direct Draw Surface!");
    }
}

TEST(Exception, CopiesOwnTheirMessage)
{
    Exception* original = new FileException("Blob::read; %d bytes", 12);
    Exception copy(*original);
    // The copy is read after the original is deleted, so it must hold its own message buffer, even
    // though it is sliced to a plain Exception.
    delete original;
    EXPECT_STREQ(copy.what(), "Blob::read; 12 bytes");

    Exception assigned;
    // Copy assignment must carry the text across as well.
    assigned = copy;
    EXPECT_STREQ(assigned.what(), "Blob::read; 12 bytes");
}
