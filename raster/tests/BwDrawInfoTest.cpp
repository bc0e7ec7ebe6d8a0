/*
 * Checks the drawing settings object through its setters and getters, through copies, and through
 * the byte form that the store and load functions exchange. Colour and gradation share one mode
 * value, so the order of the setter calls decides which is in force. Texture names are heap
 * strings held by pointer, which is why copying and storing them get tests of their own.
 */
#include "raster/BwDrawInfo.h"

#include <cstring>

#include <gtest/gtest.h>

TEST(BwDrawInfo, Defaults)
{
    CBwDrawInfo info;
    EXPECT_EQ(info.GetAntiScale(), 16);
    EXPECT_EQ(info.GetBodyMode(), 0);
    EXPECT_EQ(info.GetShadCol(), 0u);
    EXPECT_EQ(info.GetBodyText_File(), nullptr);
    // Starting from -1 and a non-empty name shows that the getter overwrites both outputs.
    LONG mode = -1;
    CString name(u"x");
    info.GetBodyText(&mode, name);
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(name.IsEmpty());
}

TEST(BwDrawInfo, SetAntiScaleSnapsToSupportedScales)
{
    // Values between two scales go up to the next one, and the ends clamp to 1 and 16.
    const struct { LONG in, out; } cases[] = {
        {-3, 1}, {0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {100, 16},
    };
    CBwDrawInfo info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        info.SetAntiScale(c.in);
        EXPECT_EQ(info.GetAntiScale(), c.out);
    }
}

TEST(BwDrawInfo, ColourAndGradationSwitchTheMode)
{
    CBwDrawInfo info;
    info.SetBodyCol(0x80FF0000);
    info.SetBodyGrad(3, 7, -1, 20, 0xFF000000, 0xFFFFFFFF);
    EXPECT_EQ(info.GetBodyMode(), 1);
    EXPECT_EQ(info.GetBodyCol(), 0x80FF0000u);
    LONG mode, patern, x, y;
    DWORD c1, c2;
    info.GetBodyGrad(&mode, &patern, &x, &y, &c1, &c2);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(patern, 7);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(c1, 0xFF000000u);
    EXPECT_EQ(c2, 0xFFFFFFFFu);
    // Setting a colour returns the mode to 0 but leaves the gradation's own values in place.
    info.SetBodyCol(0x12345678);
    EXPECT_EQ(info.GetBodyMode(), 0);
    EXPECT_EQ(info.GetBodyGrad_Patern(), 7);

    info.SetShadType(2, -4, 6, 1);
    LONG t, s, ss, sp;
    info.GetShadType(&t, &s, &ss, &sp);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(s, -4);
    EXPECT_EQ(ss, 6);
    EXPECT_EQ(sp, 1);
    const tagKWBWDRAWINFO* p = info.GetInfo();
    EXPECT_EQ(p->lShadSize, -4);
}

TEST(BwDrawInfo, CopiesOwnTheirTextureNames)
{
    CBwDrawInfo a;
    a.GetInfo()->BodyText.lMode = 1;
    a.GetInfo()->BodyText.lpFile = new char16_t[7]{u'd', u'a', u'm', u'a', u's', u'k', 0};
    CBwDrawInfo b(a);
    ASSERT_NE(b.GetBodyText_File(), nullptr);
    // Equal text at different addresses shows that the name was duplicated and not shared.
    EXPECT_NE(b.GetBodyText_File(), a.GetBodyText_File());
    LONG mode = 0;
    CString name;
    b.GetBodyText(&mode, name);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(name.str(), u"damask");
    EXPECT_EQ(b.GetEdgeText_File(), nullptr);

    CBwDrawInfo c;
    c = b;
    EXPECT_EQ(CString(c.GetBodyText(&mode)).str(), u"damask");
    // An assignment that dropped its old name before copying would lose the text here.
    CBwDrawInfo& self = c;
    c = self;
    EXPECT_EQ(CString(c.GetBodyText_File()).str(), u"damask");
}

TEST(BwDrawInfo, StoredFormZeroesTheNameSlots)
{
    CBwDrawInfo info;
    info.SetEdgeCol(0xAABBCCDD);
    info.GetInfo()->x = -7;
    info.GetInfo()->ShadText.lpFile = new char16_t[2]{u'a', 0};
    BYTE aBytes[sizeof(tagKWBWDRAWINFO)];
    KWBwDrawInfoStore(*info.GetInfo(), aBytes);
    const BYTE aEdgeCol[4] = {0xDD, 0xCC, 0xBB, 0xAA};
    EXPECT_EQ(std::memcmp(aBytes + 56, aEdgeCol, 4), 0);
    // The low byte of -7 (0xFFFFFFF9) comes first.
    EXPECT_EQ(aBytes[4], 0xF9);
    EXPECT_EQ(aBytes[0], 16);
    for (int off : {144, 160, 176})
        for (int i = 0; i < 8; ++i) EXPECT_EQ(aBytes[off + i], 0) << off;

    // A stray byte in a stored name slot must not come back as part of a pointer.
    aBytes[176] = 0x55;
    tagKWBWDRAWINFO back;
    KWBwDrawInfoLoad(aBytes, back);
    EXPECT_EQ(back.ShadText.lpFile, nullptr);
    EXPECT_EQ(back.dwEdgeCol, 0xAABBCCDDu);
    EXPECT_EQ(back.x, -7);
}
