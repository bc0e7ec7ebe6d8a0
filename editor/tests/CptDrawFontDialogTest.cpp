// The font dialog over a small font list of the test's own, in list and in
// tree display.

#include "editor/controls/CptDrawFontDialog.h"
#include "editor/tests/DialogTestSupport.h"
#include "editor/tests/KitTestSupport.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace {

class FontDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureKitApplication();
        m_saved = *KwEngineFontList();
        *KwEngineFontList() = {u"Canvas One", u"---Class---", u"===Sub===", u"Sub Face", u"Arial", u"---Other---",
                               u"arial narrow"};
    }
    void TearDown() override
    {
        *KwEngineFontList() = m_saved;
        KwSetFontListDisplay(0);
    }

    CStringArray m_saved;
};

} // namespace

TEST_F(FontDialogTest, ListDisplayTakesNamesAndPreviewsThem)
{
    struct Row {
        const char16_t* pszName;
        int nSelected;
    } rows[] = {
        {u"NoSuchFace", -1},
        {u"ARIAL", 4},   // from the second line round: "Arial" before "arial narrow"
        {u"canvas", 0},
    };
    for (const Row& r : rows) {
        CCptDrawFontDialog dlg;
        dlg.m_strFontName = r.pszName;
        dlg.m_strSampleText = u"extra";
        RunBox(dlg, [&] {
            EXPECT_EQ(dlg.m_edit.GetWindowText(), CString(r.pszName));
            EXPECT_EQ(dlg.m_list.GetCurSel(), r.nSelected);
            EXPECT_EQ(dlg.GetSampleFace(), CString(r.pszName));
            EXPECT_EQ(dlg.m_lfSample.lfHeight, 40);
            EXPECT_TRUE(dlg.m_list.isVisible());
            EXPECT_FALSE(dlg.m_tree.isVisible());
            EXPECT_EQ(dlg.m_edit.m_pListBox, &dlg.m_list);
            EXPECT_EQ(dlg.m_stSample.GetWindowText(), CString(u"AaBbCcYyZz\n0123456789\nあいうえお漢字\nextra"));
        });
    }
}

TEST_F(FontDialogTest, ListLinesHeadersIgnoredSecondClassesTakenAndTheFaceCut)
{
    CCptDrawFontDialog dlg;
    dlg.m_strFontName = u"Arial";
    const int nResult = RunBox(dlg, [&] {
        struct Row {
            int nLine;
            const char16_t* pszEdit;
        } rows[] = {{1, u"Arial"}, {2, u"===Sub==="}, {5, u"===Sub==="}, {3, u"Sub Face"}};
        for (const Row& r : rows) {
            dlg.m_list.SetCurSel(r.nLine);
            dlg.m_list.PostNotify(LBN_SELCHANGE);
            QApplication::processEvents();
            EXPECT_EQ(dlg.m_edit.GetWindowText(), CString(r.pszEdit)) << r.nLine;
            EXPECT_EQ(dlg.m_strFontName, CString(r.pszEdit)) << r.nLine;
        }
        // A face longer than a logical font holds is cut to 31 characters.
        dlg.m_edit.SetWindowText(CString(u"0123456789012345678901234567890123456789"));
        EXPECT_EQ(dlg.GetSampleFace(), CString(u"0123456789012345678901234567890"));
        dlg.m_edit.SetWindowText(CString(u"Typed"));
        dlg.OnCommand(IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    // Cancel keeps what the edit last held.
    EXPECT_EQ(dlg.m_strFontName, CString(u"Typed"));
}

TEST_F(FontDialogTest, TreeDisplayPreviewsAClassFirstFontWithoutTakingIt)
{
    KwSetFontListDisplay(1);
    CCptDrawFontDialog dlg;
    dlg.m_strFontName = u"Arial";
    RunBox(dlg, [&] {
        EXPECT_TRUE(dlg.m_tree.isVisible());
        EXPECT_FALSE(dlg.m_list.isVisible());
        EXPECT_FALSE(dlg.m_list.isEnabled());
        EXPECT_EQ(dlg.m_edit.m_pTree, &dlg.m_tree);
        EXPECT_EQ(dlg.m_tree.GetBkColor(), RGB(65, 65, 65));
        EXPECT_EQ(dlg.m_tree.GetTextColor(), RGB(255, 255, 255));
        // One class and one font picture, 20 pixels wide, the mask clear.
        ASSERT_EQ(dlg.m_images.images.size(), 2u);
        EXPECT_EQ(dlg.m_images.nWidth, 20);
        for (const QImage& image : dlg.m_images.images) {
            EXPECT_EQ(image.width(), 20);
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(image.pixel(10, 8)), 255);
        }
        HTREEITEM hSelected = dlg.m_tree.GetSelectedItem();
        ASSERT_NE(hSelected, nullptr);
        EXPECT_EQ(dlg.m_tree.GetFontName(hSelected), CString(u"Arial"));

        // "Class" holds "Sub" (a class) first: nothing to preview.
        HTREEITEM hClass = dlg.m_tree.GetNextSiblingItem(dlg.m_tree.GetRootItem());
        ASSERT_EQ(dlg.m_tree.GetItemText(hClass), CString(u"Class"));
        HTREEITEM hSub = dlg.m_tree.GetChildItem(hClass);
        dlg.m_tree.SelectItem(hClass);
        EXPECT_EQ(dlg.GetSampleFace(), CString(u"Arial"));
        // "Sub" holds a font first: previewed, the name kept.
        dlg.m_tree.SelectItem(hSub);
        EXPECT_EQ(dlg.GetSampleFace(), CString(u"Sub Face"));
        EXPECT_EQ(dlg.m_strFontName, CString(u"Arial"));
        EXPECT_EQ(dlg.m_edit.GetWindowText(), CString(u"Arial"));
        // A font item is taken.
        dlg.m_tree.SelectItem(dlg.m_tree.GetChildItem(hSub));
        EXPECT_EQ(dlg.m_strFontName, CString(u"Sub Face"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(dlg.m_strFontName, CString(u"Sub Face"));
}

// The dialog leaves the process's C locale alone, also where the Japanese
// locale the original asked for is installed: a locale switch would change
// the number formatting and character conversions of every thread.
TEST_F(FontDialogTest, LeavesTheProcessLocaleAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("ja_JP"), QStringLiteral("-f"), QStringLiteral("EUC-JP"),
                     dir.filePath(QStringLiteral("ja_JP.eucJP"))});
    if (!localedef.waitForFinished(10000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "no Japanese locale can be made here";
    const QByteArray savedPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const std::string strBefore = std::setlocale(LC_ALL, nullptr);
    // The locale the dialog was asked to take does exist now.
    ASSERT_NE(std::setlocale(LC_ALL, "japanese"), nullptr);
    std::setlocale(LC_ALL, strBefore.c_str());

    {
        CCptDrawFontDialog dlg;
        EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), strBefore);
    }
    if (savedPath.isNull()) qunsetenv("LOCPATH");
    else qputenv("LOCPATH", savedPath);
}
