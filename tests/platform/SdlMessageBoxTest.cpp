/*
 * Tests the message box when no display is available: show writes "title: text" and a newline to
 * standard error, and ask answers No and writes nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlMessageBox.h"

TEST(SdlMessageBox, WritesTitleAndTextToStandardErrorWithoutADisplay)
{
    ASSERT_FALSE(SdlMessageBox::displayAvailable()) << "runs with SDL's dummy video driver";
    SdlMessageBox box;
    testing::internal::CaptureStderr();
    // The printf conversions in the text come out literally, so the text is never used as a
    // format.
    box.show("Helper::Exception", "Could not open '%s%n' 100%");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Helper::Exception: Could not open '%s%n' 100%\n");
}

TEST(SdlMessageBox, AQuestionNobodyCanSeeIsAnsweredNoWithoutAWord)
{
    ASSERT_FALSE(SdlMessageBox::displayAvailable()) << "runs with SDL's dummy video driver";
    SdlMessageBox box;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(box.ask("Quillmarsh", "Music::Music; Could not intialize fmod\nPlay without sound?"));
    // The error that follows a No says it on standard error, once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
