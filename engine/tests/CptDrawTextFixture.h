#pragma once
// Shared by the text object's tests: the class statics back at their
// start-up values, no modifier key held and eco mode off around every test.

#include <gtest/gtest.h>

#include <string>

#include "engine/objects/CptDrawText.h"
#include "platform/KeyState.h"

class CptDrawTextFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        CCptDrawText::SetEnterSelAll(1);
        CCptDrawText::SetLineFeedType(0);
        CCptDrawText::SetSwapHomeKey(0);
        CCptDrawText::SetTextBodyRectMode(0);
        CCptDrawObject::SetKeyMovePointDir(0);
        CDrawInfo::SetEcoMode(0);
        KwSetKeyState(KW_VK_SHIFT, 0);
        KwSetKeyState(KW_VK_CONTROL, 0);
    }
};

// Types each unit as a started edit; '\n' is a line break (Ctrl+Enter).
inline void TypeText(CCptDrawText& t, const std::u16string& s)
{
    for (char16_t c : s) t.OnChar(c == u'\n' ? 10 : c, 1);
}
