/*
 * Tests the message queue's oldest-first order, its behaviour when empty, and clear. Also pins the
 * numeric message types and the size of a message record.
 */
#include <gtest/gtest.h>

#include "display/MsgQueue.h"

// An empty queue returns false for either value of the second argument and writes nothing into the
// output record.
TEST(MsgQueue, EmptyQueueReturnsFalseAndLeavesOutUnchanged)
{
    MsgQueue queue;
    Message out{99, 98, 97, 96, 95};
    EXPECT_FALSE(queue.getMessage(out, false));
    EXPECT_FALSE(queue.getMessage(out, true));
    EXPECT_EQ(out.type, 99);
    EXPECT_EQ(out.param, 98);
    EXPECT_EQ(out.y, 95);
}

// Each getMessage call removes only the oldest message, and its fields come back as posted.
TEST(MsgQueue, MessagesComeOutOldestFirstOnePerCall)
{
    MsgQueue queue;
    queue.postMessage(MSG_KEY_DOWN, 27, 0, 5, 6);
    queue.postMessage(MSG_CHAR, 27, 1, 7, 8);
    Message out;
    ASSERT_TRUE(queue.getMessage(out, false));
    EXPECT_EQ(out.type, MSG_KEY_DOWN);
    EXPECT_EQ(out.param, 27);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 6);
    ASSERT_TRUE(queue.getMessage(out, false));
    EXPECT_EQ(out.type, MSG_CHAR);
    EXPECT_EQ(out.extra, 1);
    EXPECT_FALSE(queue.getMessage(out, false));
}

TEST(MsgQueue, ClearDiscardsEverything)
{
    MsgQueue queue;
    for (int i = 0; i < 5; ++i)
        queue.postMessage(MSG_KEY_UP, i, 0, 0, 0);
    queue.clear();
    Message out;
    EXPECT_FALSE(queue.getMessage(out, false));
    queue.postMessage(MSG_CLOSE, 0, 0, 0, 0);
    ASSERT_TRUE(queue.getMessage(out, false));
    EXPECT_EQ(out.type, MSG_CLOSE);
}

// Values 3, 5 and 9 are unused; changing any listed value or the 20-byte record size fails this
// check.
TEST(MessageType, NumbersAreFixed)
{
    EXPECT_EQ(MSG_KEY_DOWN, 0);
    EXPECT_EQ(MSG_KEY_UP, 1);
    EXPECT_EQ(MSG_BUTTON_DOWN, 2);
    EXPECT_EQ(MSG_BUTTON_UP, 4);
    EXPECT_EQ(MSG_CHAR, 6);
    EXPECT_EQ(MSG_ACTIVATE, 7);
    EXPECT_EQ(MSG_DEACTIVATE, 8);
    EXPECT_EQ(MSG_CLOSE, 10);
    EXPECT_EQ(MSG_QUIT, 11);
    EXPECT_EQ(sizeof(Message), 20u);
}
