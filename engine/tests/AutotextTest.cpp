#include "engine/scenestore/Autotext.h"

#include <gtest/gtest.h>

namespace {

AUTOTEXT_TARGET_DATA MakeTarget(const char16_t* pszName, uint32_t dwType, const char16_t* pszResult = u"")
{
    AUTOTEXT_TARGET_DATA target;
    target.strObjectName = pszName;
    target.dwType = dwType;
    target.strResult = pszResult;
    return target;
}

AUTOTEXT_EXTDATA_DATA MakeExdata(const char16_t* pszName, const char16_t* pszValue)
{
    AUTOTEXT_EXTDATA_DATA data;
    data.strName = pszName;
    data.strValue = pszValue;
    return data;
}

} // namespace

TEST(Autotext, ClearAllKeepsTheReferenceTimeAndCopyTakesTheOthers)
{
    CAutotext source;
    source.SetDBTime(1700000000);
    source.SetOpenMode(2);
    source.AddExdata(MakeExdata(u"a", u"1"));
    source.AddTarget(MakeTarget(u"obj", 1));

    CAutotext copy;
    copy.SetDBTime(5);
    copy.AddTarget(MakeTarget(u"old", 2));
    copy.Copy(&source);
    EXPECT_EQ(copy.GetDBTime(), 1700000000);
    EXPECT_EQ(copy.GetOpenMode(), 2);
    ASSERT_EQ(copy.GetTargetSize(), 1);
    EXPECT_EQ(copy.GetTarget(0).strObjectName, u"obj");
    EXPECT_EQ(copy.GetExDataData(u"a"), u"1");

    copy.ClearAll();
    EXPECT_EQ(copy.GetDBTime(), 1700000000);
    EXPECT_EQ(copy.GetOpenMode(), 0);
    EXPECT_EQ(copy.GetTargetSize(), 0);
    EXPECT_EQ(copy.GetExdataSize(), 0);
}

TEST(Autotext, ListsDeleteInPlaceAndSearchesGoByType)
{
    CAutotext autotext;
    autotext.AddTarget(MakeTarget(u"t", 6, u""));       // a visibility without a result is skipped
    autotext.AddTarget(MakeTarget(u"t", 5));
    autotext.AddTarget(MakeTarget(u"t", 6, u"表示する"));
    autotext.AddTarget(MakeTarget(u"t", 3));
    autotext.AddTarget(MakeTarget(u"T", 1));
    EXPECT_EQ(autotext.SearchTargetText(u"t"), &autotext.GetTarget(3));
    EXPECT_EQ(autotext.SearchTargetPix(u"t"), &autotext.GetTarget(1));
    EXPECT_EQ(autotext.SearchTargetVisible(u"t"), &autotext.GetTarget(2));
    EXPECT_EQ(autotext.SearchTargetPix(u"T"), nullptr);

    autotext.DeleteTarget(1);
    ASSERT_EQ(autotext.GetTargetSize(), 4);
    EXPECT_EQ(autotext.GetTarget(1).dwType, 6u);

    autotext.AddExdata(MakeExdata(u"x", u"first"));
    autotext.AddExdata(MakeExdata(u"x", u"second"));
    EXPECT_EQ(autotext.GetExDataData(u"x"), u"first");
    EXPECT_EQ(autotext.GetExDataData(u"X"), u"");
    autotext.DeleteExdata(0);
    EXPECT_EQ(autotext.GetExDataData(u"x"), u"second");
}
