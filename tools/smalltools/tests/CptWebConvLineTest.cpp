// The one-shot converter's command line: its fields, the checks that
// decide whether there is work, and the notices' sender address.
#include "tools/CptWebConv/CptWebConvLine.h"

#include <gtest/gtest.h>

// One line with all fields filled but EDIT, then a short one. The quoted program path holds a
// comma that must not split it, and the doubled quotes in the title come back as single ones.
TEST(CptWebConvLine, FieldsFollowTheProgramPathByTheCsvRules)
{
    const CCptWebConvFields f = ReadWebConvFields(
        u"\"/opt/a,b/CptWebConv\",D:\\G\\graph,D:\\G\\,A001,00000000,prog,\"T, \"\"1\"\"\",0,192.168.0.10,3001,番組,,7");
    EXPECT_EQ(f.strSrc, u"D:\\G\\graph");
    EXPECT_EQ(f.strDst, u"D:\\G\\");
    EXPECT_EQ(f.strAddr, u"A001");
    EXPECT_EQ(f.strDate, u"00000000");
    EXPECT_EQ(f.strProg, u"prog");
    EXPECT_EQ(f.strTitle, u"T, \"1\"");
    EXPECT_EQ(f.nMode, 0);
    EXPECT_EQ(f.strIp, u"192.168.0.10");
    EXPECT_EQ(f.nPort, 3001);
    EXPECT_EQ(f.strPath, u"番組");
    EXPECT_EQ(f.nEdit, -1) << "an empty EDIT";
    EXPECT_EQ(f.nMail, 7);

    // The list has twelve entries however short the line is: here s is SRC, DST is empty and a is
    // ADDR, and the fields past the end show as bare labels.
    const std::vector<CString> lines = WebConvFieldLines(u"p,s,,a");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], u"SRC  =s");
    EXPECT_EQ(lines[2], u"ADDR =a");
    EXPECT_EQ(lines[5], u"TITLE=");
    EXPECT_EQ(lines[11], u"MAIL =");
}

TEST(CptWebConvLine, NumbersOfTheCallerAreHeldNotWrapped)
{
    // A number beyond 32 bits stops at the nearest limit. 4294967296 is 2^32 and would wrap to 0,
    // which is a mode that files captions. Digits count up to the first other character, so 12abc
    // gives 12 and x gives 0. A missing EDIT is -1, the other missing numbers are 0, and port
    // 65536 passes unchanged at this stage.
    const struct { const char* what; const char16_t* line; int mode, port, edit, mail; } cases[] = {
        {"missing fields", u"p,s", 0, 0, -1, 0},
        {"a mode that wraps to 0", u"p,s,,,,,,4294967296,,65536,,0,x", INT32_MAX, 65536, 0, 0},
        {"negative and beyond", u"p,s,,,,,,-99999999999,,-1,,12abc,99999999999", INT32_MIN, -1, 12, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CCptWebConvFields f = ReadWebConvFields(c.line);
        EXPECT_EQ(f.nMode, c.mode);
        EXPECT_EQ(f.nPort, c.port);
        EXPECT_EQ(f.nEdit, c.edit);
        EXPECT_EQ(f.nMail, c.mail);
    }
}

TEST(CptWebConvLine, WorkOnlyForASourceAndAStoreAddress)
{
    // The area number is 0 for A and 33 for b, the distance of their character codes (98 - 65);
    // the kana U+FF71 has 58. Its literal is split in two because a hex escape would otherwise
    // swallow the digits 010 that follow.
    const struct { const char* what; const char16_t* line; bool work; int area, address; } cases[] = {
        {"store at A001", u"p,s,D:\\S\\,A001,,,,0", true, 0, 1},
        {"store at a lower-case area", u"p,s,D:\\S\\,b999,,,,0", true, 33, 999},
        {"store at a half-width kana area", u"p,s,D:\\S\\,\xFF71" u"010,,,,0", true, 58, 10},
        {"two characters", u"p,s,D:\\S\\,A1,,,,0", false, -1, -1},
        {"digits that are no address", u"p,s,D:\\S\\,A01X,,,,0", false, -1, -1},
        {"no area letter", u"p,s,D:\\S\\,1001,,,,0", false, -1, -1},
        {"the kana without an area of its own", u"p,s,D:\\S\\,\xFF9D" u"001,,,,0", false, -1, -1},
        {"no store folder", u"p,s,,A001,,,,0", false, -1, -1},
        {"no source", u"p,,D:\\S\\,A001,,,,0", false, -1, -1},
        {"pictures need no address", u"p,s,,,,,,1", true, -1, -1},
        {"an unknown mode passes to do nothing", u"p,s,,,,,,7", true, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new address for each case, so the numbers of an accepted line cannot carry over into a
        // refused one, where both stay -1.
        CCptWebConvAddress address;
        EXPECT_EQ(CheckWebConvFields(ReadWebConvFields(c.line), &address), c.work);
        EXPECT_EQ(address.nArea, c.area);
        EXPECT_EQ(address.nAddress, c.address);
    }
}

TEST(CptWebConvLine, SenderAddressIsANumberOrFourBytes)
{
    const struct { const char16_t* ip; bool ok; DWORD address; } cases[] = {
        {u"192.168.0.10", true, 0xC0A8000Au},
        {u"1.2.3.4", true, 0x01020304u},
        {u"255.255.255.255", true, 0xFFFFFFFFu},
        {u"3232235530", true, 0xC0A8000Au},
        {u"4294967295", true, 0xFFFFFFFFu},
        {u"", true, 0},
        {u"4294967296", false, 0},
        {u"256.0.0.1", false, 0},
        {u"1.2.3", false, 0},
        {u"1.2.3.4.5", false, 0},
        {u"1..3.4", false, 0},
        {u"0001.2.3.4", false, 0},
        {u"-1", false, 0},
        {u"1.2.3.4 ", false, 0},
        {u"host", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.ip).ToUtf8());
        DWORD dw = 0;
        EXPECT_EQ(ReadSenderAddress(c.ip, &dw), c.ok);
        // After a refusal the content of dw is left open, so it is compared only on success.
        if (c.ok) {
            EXPECT_EQ(dw, c.address);
        }
    }
}
