#include "platform/WinUser.h"

#include <gtest/gtest.h>

namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

struct KeyStateTest : ::testing::Test {
    void TearDown() override
    {
        ClearKeyStateOverrides();
        ResetRecordedKeys();
    }
};

TEST_F(KeyStateTest, SidesMakeTheGenericKeyDown)
{
    struct Case { int side; int generic; };
    for (Case c : {Case{VK_LSHIFT, VK_SHIFT}, Case{VK_RSHIFT, VK_SHIFT}, Case{VK_LCONTROL, VK_CONTROL},
                   Case{VK_RCONTROL, VK_CONTROL}, Case{VK_LMENU, VK_MENU}, Case{VK_RMENU, VK_MENU}}) {
        EXPECT_FALSE(Down(c.generic));
        RecordKeyTransition(c.side, true);
        EXPECT_TRUE(Down(c.side));
        EXPECT_TRUE(Down(c.generic)) << c.side;
        EXPECT_TRUE(GetAsyncKeyState(c.generic) & 0x8000);
        RecordKeyTransition(c.side, false);
        EXPECT_FALSE(Down(c.generic));
    }
}

TEST_F(KeyStateTest, OverrideWinsOverInputUntilCleared)
{
    RecordKeyTransition(VK_ESCAPE, true);
    SetKeyStateOverride(VK_ESCAPE, false);
    EXPECT_FALSE(Down(VK_ESCAPE));
    SetKeyStateOverride(VK_LBUTTON, true);
    SetKeyStateOverride(VK_RCONTROL, true);
    EXPECT_TRUE(Down(VK_LBUTTON));
    EXPECT_TRUE(Down(VK_CONTROL));
    ClearKeyStateOverrides();
    EXPECT_TRUE(Down(VK_ESCAPE));
    EXPECT_FALSE(Down(VK_LBUTTON));
    EXPECT_FALSE(Down(VK_CONTROL));
}

TEST_F(KeyStateTest, LockKeysToggleOnPressOnlyAndBadKeysAreUp)
{
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, true); // auto-repeat does not toggle again
    RecordKeyTransition(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    RecordKeyTransition(VK_CAPITAL, true);
    RecordKeyTransition(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    EXPECT_EQ(GetKeyState(0), 0);
    EXPECT_EQ(GetKeyState(300), 0);
    SetKeyStateOverride(-5, true); // ignored, no crash
}

} // namespace
