// The template pane's file operations on the program's main frame: draw
// files saved by the engine with their companion files in a folder of the
// test's own, the trash in a private $XDG_DATA_HOME, the text boxes and the
// tag editor answered as they show, the caption of a canvas view stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/controls/CptDrawMsgBox.h"
#include "editor/palettes/QvoConvertEx.h"
#include "editor/palettes/TagEditDialog.h"
#include "editor/palettes/TemplatePane.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/FakeToolSupport.h"
#include "editor/tests/FrameTestSupport.h"
#include "editor/tests/TemplatePaneFixture.h"
#include "editor/tests/ModalBoxFinder.h"
#include "editor/tests/TextBoxAnswers.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/FontSetup.h"
#include "raster/ImgFile.h"
#include "system/base/VyrFiles.h"

namespace {

namespace fs = std::filesystem;

CString U8(const std::string& s) { return CString(s.c_str()); }

void WriteFormFile(const std::string& strPath, const std::string& strBytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read as soon as the function returns.
    std::ofstream(strPath, std::ios::binary) << strBytes;
}

// A picture of one opaque colour.
void WriteFormPicture(const std::string& strPath, DWORD dwColor)
{
    CKWFrameBuffer fb;
    // A failed ASSERT leaves only this helper and the calling test goes on, so the first failure
    // reported is the one to look at.
    ASSERT_EQ(fb.CreateFrameBuffer(192, 108, 1), 0);
    fb.ClearCol(dwColor);
    CImgFile img;
    ASSERT_EQ(img.SaveImage(&fb, U8(strPath).GetString()), 0);
}

DWORD CentrePixel(const CKWFrameBuffer& fb)
{
    // Treats the rows as packed without padding. For 192 by 108 the index is 54 * 192 + 96 =
    // 10464.
    return fb.GetBufferDWord()[(fb.GetHeight() / 2) * fb.GetWidth() + fb.GetWidth() / 2];
}

std::vector<std::string> FolderNames(const std::string& strDir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(strDir)) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order. Sorting by bytes makes the expected lists stable,
    // with "b-HD.tga" before "b.qvo" because '-' comes before '.'.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::u16string> FormBoxTexts(const std::vector<CString>& boxes)
{
    std::vector<std::u16string> v;
    for (const CString& s : boxes) v.push_back(s.str());
    return v;
}

} // namespace

class TemplateFiles : public CTemplatePaneTest {
protected:
    // Deleted files are looked for in the trash under $XDG_DATA_HOME.
    TemplateFiles() { KeepBesideTheHome(); }
    void SetUp() override
    {
        CTemplatePaneTest::SetUp();
        fs::create_directories(m_strRoot + "/data");
        SaveEnv("XDG_DATA_HOME", m_strRoot + "/data");
    }
    CTestApp& App() { return static_cast<CTestApp&>(*m_pApp); }
    bool Exists(const std::string& strName) const { return fs::exists(Path(strName)); }
    // Reads the folder from disk, so call it after the files are in place and before ItemNamed or
    // Select, which work on the lists it fills.
    void Show()
    {
        ASSERT_TRUE(Pane().ListFolder(U8(m_strDir)));
        Pane().RefreshCells(TRUE);
    }
    // Selects the item, scrolling it into the cells first.
    void Select(int nItem)
    {
        Pane().m_sbGrid.SetScrollPos(nItem / Pane().m_nColumns, TRUE);
        Pane().RefreshCells(FALSE);
        // The scroll position is read back, since the bar may stop short of the row asked for.
        // Item 7 in two columns asks for row 3. If the bar goes there the cell is 7 - 6 = 1; if it
        // stops at row 2 the cell is 7 - 4 = 3.
        Pane().SelectCell(nItem - Pane().GetScrollPos() * Pane().m_nColumns);
        ASSERT_EQ(Pane().m_nSelected, nItem);
    }
    // Items are numbered with the folders first and the files after them: with two folders, the
    // first file is item 2. Whole paths are compared with their case, and a name that is not
    // listed gives -1.
    int ItemNamed(const std::string& strName) const
    {
        const CString strPath = U8(Path(strName));
        const CTemplatePane& pane = m_frame->m_wndTemplatePane;
        for (size_t i = 0; i < pane.m_arrFolders.size(); ++i)
            if (pane.m_arrFolders[i] == strPath) return static_cast<int>(i);
        for (size_t i = 0; i < pane.m_arrFiles.size(); ++i)
            if (pane.m_arrFiles[i] == strPath) return static_cast<int>(pane.m_arrFolders.size() + i);
        return -1;
    }
    // A draw file saved by the engine, one rectangle filling the canvas.
    void SaveForm(const std::string& strName, int bPictures = 0)
    {
        CCptDrawCommand cmd;
        cmd.OpenNew();
        ASSERT_EQ(cmd.AddNewRect({0, 0}, {1920, 1080}, 0), 1);
        CStringArray errors;
        ASSERT_EQ(cmd.SaveQvo(U8(Path(strName)).GetString(), bPictures, errors), 1);
    }
    // The canvas view's caption, active in the frame.
    CCptDrawDoc& ActiveDoc()
    {
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame.get());
        OpenCaption<CCptDrawView>();
        m_frame->MDIGetActive()->ActivateFrame();
        return *m_doc;
    }
    std::vector<std::u16string> Boxes() const { return FormBoxTexts(static_cast<const CTestApp&>(*m_pApp).m_boxes); }
};

TEST_F(TemplateFiles, RenamingADrawFileRenamesItsWholeSetWithTheirEndings)
{
    WriteFormFile(Path("a.qvo"), "QVO4\r\n");
    WriteFormFile(Path("a.tga"), "t");
    WriteFormFile(Path("a-HD.tga"), "h");
    // Starts with the same letter but has another name, so it must stay as it is. Matching by
    // prefix alone would rename it too.
    WriteFormFile(Path("ab.qvo"), "QVO4\r\n");
    Show();
    Select(ItemNamed("a.qvo"));
    CTextBoxAnswers answers({{u"b", IDOK}});
    Pane().OnCommand(37668);
    // Only the part before the ending or before "-HD" changes, so the companions still belong to
    // their draw file.
    EXPECT_EQ(FolderNames(m_strDir), (std::vector<std::string>{"ab.qvo", "b-HD.tga", "b.qvo", "b.tga"}));
    ASSERT_EQ(answers.m_shown.size(), 1u);
    EXPECT_EQ(answers.m_shown[0].strCaption, CString(u"テロップ名変更"));
    EXPECT_EQ(answers.m_shown[0].strComment, CString(u"新しいテロップ名を入力してください。"));
    EXPECT_EQ(answers.m_shown[0].strText, CString(u"a"));
    EXPECT_EQ(answers.m_shown[0].bCheckFileName, 1);
    EXPECT_EQ(answers.m_shown[0].bCheckShiftJIS, 1);
    // The folder has been listed again, which drops the selection.
    EXPECT_EQ(Pane().m_nSelected, -1);
    // The two draw files b.qvo and ab.qvo; the pictures are on disk but are not items of the pane.
    EXPECT_EQ(Pane().m_arrFiles.size(), 2u);
}

TEST_F(TemplateFiles, RenamingOntoAnExistingFileAsksBeforeReplacingIt)
{
    WriteFormFile(Path("a.qvo"), "new");
    WriteFormFile(Path("a.tga"), "new picture");
    // There is no b.qvo, so the clash comes from the companion picture alone.
    WriteFormFile(Path("b.tga"), "old picture");
    // The draw file is renamed whatever the answer; the answer decides only about the picture. The
    // cases share one folder and "no" has to come first, since "yes" uses up a.tga and overwrites
    // the old b.tga.
    const struct { const char* what; int nAnswer; const char* pszPicture; bool bOldStays; } cases[] = {
        {"no keeps both", IDNO, "old picture", true},
        {"yes replaces", IDYES, "new picture", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show();
        Select(ItemNamed("a.qvo"));
        App().m_boxes.clear();
        App().m_nAnswer = c.nAnswer;
        CTextBoxAnswers answers({{u"b", IDOK}});
        Pane().OnCommand(37668);
        EXPECT_TRUE(Exists("b.qvo"));
        EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"「" + U8(Path("b.tga")).str() + u"」は既に存在します。\n置き換えますか？"}));
        std::ifstream in(Path("b.tga"));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.pszPicture);
        EXPECT_EQ(Exists("a.tga"), c.bOldStays);
        // Gives the draw file its old name back for the next case. The test for the file avoids an
        // exception from rename when the check above has already failed.
        if (Exists("b.qvo")) fs::rename(Path("b.qvo"), Path("a.qvo"));
    }
}

TEST_F(TemplateFiles, RenameWithoutAChangeKeepsTheScrollAndARenamedItemIsBroughtIntoView)
{
    // Two digits in each name, f10 to f39, make the sorted order the same as the numeric one, so
    // f10 is item 0.
    for (int i = 0; i < 30; ++i) fs::create_directories(Path("f" + std::to_string(10 + i)));
    // "zz" sorts after the other 29 folders and becomes item 29. In two columns that is row 29 / 2
    // = 14, the last of 15 rows. "zz.y" is renamed as well, but the pane stays where it was. A
    // cancelled box, the same name or ".." leaves the disk alone.
    const struct {
        const char* what;
        std::vector<CTextBoxAnswers::CAnswer> answers;
        const char* pszAfter;  // the folder's name afterwards
        int nScroll;           // -1: as it was
    } cases[] = {
        {"cancelled", {{u"zz", IDCANCEL}}, "f10", -1},
        {"the same name", {{u"f10", IDOK}}, "f10", -1},
        {"a dot name", {{u"..", IDOK}}, "f10", -1},
        {"another case", {{u"F10", IDOK}}, "F10", -1},
        {"a dotted name is not looked for", {{u"zz.y", IDOK}}, "zz.y", -1},
        {"scrolled to the last row", {{u"zz", IDOK}}, "zz", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame's dock layout gives the pane its own size again once
        // a box has run.
        Pane().GetContent()->resize(300, 500);
        // The number of columns and visible cells follows from the size, so the layout has to be
        // redone before the folder is listed.
        Pane().LayoutControls();
        Show();
        ASSERT_EQ(Pane().m_nColumns, 2);
        // With all 30 folders visible there would be nothing to scroll, and the checks on the
        // position would prove nothing.
        ASSERT_LT(Pane().m_nVisibleCells, 30);
        Select(ItemNamed("f10"));
        // Scrolls the selected f10 out of sight. A position other than 0 also shows up a jump back
        // to the top.
        Pane().m_sbGrid.SetScrollPos(3, TRUE);
        Pane().RefreshCells(FALSE);
        CTextBoxAnswers answers(c.answers);
        Pane().OnCommand(37668);
        EXPECT_TRUE(Exists(c.pszAfter));
        EXPECT_EQ(FolderNames(m_strDir).size(), 30u);
        EXPECT_EQ(Pane().GetScrollPos(), c.nScroll < 0 ? 3 : c.nScroll);
        ASSERT_FALSE(answers.m_shown.empty());
        EXPECT_EQ(answers.m_shown[0].strCaption, CString(u"フォルダ名変更"));
        EXPECT_EQ(answers.m_shown[0].strComment, CString(u"新しいフォルダ名を入力してください。"));
        // Each case starts from f10. Where the name did not change this renames the folder to
        // itself, which does nothing.
        fs::rename(Path(c.pszAfter), Path("f10"));
    }
}

TEST_F(TemplateFiles, OverwriteStoresTheCaptionWithItsPicturesAfterTheQuestion)
{
    SaveForm("rect.qvo");
    // Replaces any picture with one plain colour, so that the thumbnail made before the save can
    // be told from the one made after it.
    WriteFormPicture(Path("rect.tga"), 0xFFFF0000);
    CCptDrawDoc& doc = ActiveDoc();
    // The file on disk holds one rectangle and the open caption two, so the object count read back
    // tells which of them the file holds.
    ASSERT_EQ(doc.GetCommand()->AddNewRect({0, 0}, {1920, 1080}, 0), 1);
    ASSERT_EQ(doc.GetCommand()->AddNewRect({100, 100}, {300, 300}, 0), 1);
    Show();
    Pane().RefreshCells(FALSE);
    ASSERT_EQ(CentrePixel(Pane().m_arrThumbs[0]), 0xFFFF0000u);

    App().m_nAnswer = IDCANCEL;
    Select(0);
    Pane().OnCommand(2408);
    ASSERT_EQ(App().m_boxes.size(), 1u);
    EXPECT_EQ(App().m_boxes[0], CString(u"上書き保存してよろしいですか？"));
    // Cancel is the default button, so pressing Enter at once does not overwrite the file.
    EXPECT_EQ(App().m_types[0], static_cast<UINT>(MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_EQ(Pane().m_nSelected, 0);  // nothing listed again

    // The cancelled attempt left the selection in place, so the command can run again without a
    // new Select.
    App().m_nAnswer = IDOK;
    Pane().OnCommand(2408);
    EXPECT_EQ(Pane().m_nSelected, -1);
    CQvoConvertEx convert;
    ASSERT_EQ(convert.Load(U8(Path("rect.qvo")).GetString()), 1);
    EXPECT_EQ(convert.GetObjectCount(), 2);
    // The thumbnail is read again, from the picture the save wrote.
    CKWFrameBuffer picture;
    ASSERT_EQ(CImgFile::LoadImg(U8(Path("rect.tga")).GetString(), &picture, nullptr), 0);
    // Makes sure that the picture itself has changed. Otherwise the next check would also pass
    // with the old thumbnail.
    EXPECT_NE(CentrePixel(picture), 0xFFFF0000u);
    // The thumbnail is opaque whatever alpha the picture has: 0x00123456 in the file would show as
    // 0xFF123456. The small rectangle lies near the top left corner, so the centre is one even
    // colour and survives the scaling.
    EXPECT_EQ(CentrePixel(Pane().m_arrThumbs[0]), CentrePixel(picture) | 0xFF000000u);
}

TEST_F(TemplateFiles, AFailedSaveShowsTheEngineMessagesAndListsAgain)
{
    SaveForm("rect.qvo");
    ActiveDoc();
    Show();
    Select(0);
    // The engine's retries of a failed write, without their waits.
    const DWORD dwRetryWait = CVyrFiles::GetRetryWait();
    CVyrFiles::SetRetryWait(0);
    // Folders where the save's picture and draw file go.
    fs::remove(Path("rect.qvo"));
    // A folder under the file's own name makes the write fail whatever rights the user running the
    // test has.
    fs::create_directories(Path("rect.qvo"));
    fs::create_directories(Path("rect.tga"));
    App().m_nAnswer = IDOK;
    Pane().OnCommand(2408);
    CVyrFiles::SetRetryWait(dwRetryWait);
    // The first box is the question and the second the error. Both failures are gathered into that
    // one message, the picture's line before the draw file's.
    ASSERT_EQ(App().m_boxes.size(), 2u);
    const std::u16string strText = App().m_boxes[1].str();
    EXPECT_EQ(App().m_types[1] & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(strText, u"テロップの保存に失敗しました。\n\n画像ファイル(rect.tga)の保存に失敗しました。\n"
                       u"ＱＶＯファイル(rect.qvo)の保存に失敗しました。");
    EXPECT_EQ(Pane().m_nSelected, -1);
    // Although the save failed, the folder is listed again: rect.qvo and rect.tga now appear as
    // folders.
    EXPECT_EQ(Pane().m_arrFolders.size(), 2u);
}

TEST_F(TemplateFiles, StoringUnderANewNameRefusesANameTheFileSystemHas)
{
    // The capital matters: "rect" is refused below although a file system that tells case apart
    // would take both names.
    SaveForm("Rect.qvo");
    CCptDrawDoc& doc = ActiveDoc();
    // A slash cannot stand in a file name, so the box offers the title with the full-width ／ in
    // its place.
    doc.GetLayerCtrl()->SetTitle(u"天気/予報");
    const struct { const char* what; const char16_t* pszName; std::vector<std::u16string> boxes; bool bSaved; } cases[] = {
        {"another case of an existing file", u"rect", {u"その名前は既に使用されています。"}, false},
        {"a new name", u"new", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().m_boxes.clear();
        Show();
        CTextBoxAnswers answers({{c.pszName, IDOK}});
        Pane().OnCommand(2409);
        ASSERT_EQ(answers.m_shown.size(), 1u);
        EXPECT_EQ(answers.m_shown[0].strComment, CString(u"保存するテロップ名を入力してください。"));
        EXPECT_EQ(answers.m_shown[0].strText, CString(u"天気／予報"));
        EXPECT_EQ(answers.m_shown[0].bCheckFileName, 1);
        EXPECT_EQ(Boxes(), c.boxes);
        // The refused name leaves the one file there was; the accepted one makes two, without the
        // test listing the folder again.
        EXPECT_EQ(Pane().m_arrFiles.size(), c.bSaved ? 2u : 1u);
    }
    EXPECT_TRUE(Exists("new.qvo"));
    EXPECT_TRUE(Exists("new.tga"));
    // On a file system that tells case apart, this shows that the refused name wrote nothing
    // beside Rect.qvo.
    EXPECT_FALSE(Exists("rect.qvo"));
}

TEST_F(TemplateFiles, DeletingMovesADrawFileWithItsCompanionsOrTheWholeFolderToTheTrash)
{
    SaveForm("rect.qvo", 1);
    WriteFormFile(Path("rect-HD.tga"), "h");
    // Begins with "rect" but belongs to another draw file, so it must survive the deletion.
    WriteFormFile(Path("rectangle.tga"), "other");
    // A folder whose path is longer than 260 characters, and the folder
    // that path cut at 260 would name.
    const std::string strParent = Path(std::string(150, 'y'));
    // The whole path comes to 301 characters whatever the length of the test's root. With a parent
    // of 200 characters the name is 100 times x, and the path cut at 260 ends in 59 of them. The
    // parent must stay shorter than 259 characters, or the cut path would no longer name a folder
    // inside it.
    const std::string strLong = strParent + "/" + std::string(300 - strParent.size(), 'x');
    const std::string strCut = strLong.substr(0, 260);
    fs::create_directories(strLong);
    fs::create_directories(strCut);
    const size_t nBefore = FolderNames(m_strDir).size();

    App().m_nAnswer = IDCANCEL;
    Show();
    Select(ItemNamed("rect.qvo"));
    Pane().OnCommand(2410);
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"テロップ「rect」を削除しますか？"}));
    // After Cancel the number of names is the same, so neither the draw file nor a companion has
    // moved.
    EXPECT_EQ(FolderNames(m_strDir).size(), nBefore);

    App().m_nAnswer = IDOK;
    // The other command that deletes. It works on the selection that the cancelled attempt left in
    // place.
    Pane().OnCommand(37667);
    EXPECT_EQ(FolderNames(m_strDir), (std::vector<std::string>{"rectangle.tga", std::string(150, 'y')}));
    const std::string strTrash = m_strRoot + "/data/Trash/files";
    for (const char* pszName : {"rect.qvo", "rect.tga", "rect-HD.tga"}) EXPECT_TRUE(fs::exists(strTrash + "/" + pszName));

    App().m_boxes.clear();
    ASSERT_TRUE(Pane().ListFolder(U8(strParent)));
    Pane().RefreshCells(TRUE);
    // The shorter name is the beginning of the longer one and sorts before it, so item 1 is the
    // long path.
    ASSERT_EQ(Pane().m_arrFolders, (CStringArray{U8(strCut), U8(strLong)}));
    Select(1);
    Pane().OnCommand(2410);
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"フォルダ「" + U8(fs::path(strLong).filename().string()).str() +
                                                    u"」を削除しますか？"}));
    EXPECT_FALSE(fs::exists(strLong));
    // Had the path been cut at 260 characters on the way, this folder would have gone instead of
    // the long one.
    EXPECT_TRUE(fs::exists(strCut));
    EXPECT_EQ(Pane().m_arrFolders.size(), 1u);
}

TEST_F(TemplateFiles, NewFolderRefusesAnExistingName)
{
    fs::create_directories(Path("Old"));
    // "old" is refused with a message because Old exists, though the case differs. The dot name is
    // dropped without a message. The cases share one folder, so the last count takes in the folder
    // that was there before.
    const struct { const char* what; const char16_t* pszName; std::vector<std::u16string> boxes; size_t nFolders; } cases[] = {
        {"existing in another case", u"old", {u"その名前は既に使用されています。"}, 1},
        {"a dot name", u".", {}, 1},
        {"new", u"新しい", {}, 2},
    };
    // Listed once only: the pane has to take up the new folder by itself, which the count of
    // m_arrFolders checks after each case.
    Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App().m_boxes.clear();
        CTextBoxAnswers answers({{c.pszName, IDOK}});
        Pane().OnCommand(2411);
        ASSERT_EQ(answers.m_shown.size(), 1u);
        EXPECT_EQ(answers.m_shown[0].strComment, CString(u"作成するフォルダ名を入力してください。"));
        EXPECT_TRUE(answers.m_shown[0].strText.IsEmpty());
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(FolderNames(m_strDir).size(), c.nFolders);
        EXPECT_EQ(Pane().m_arrFolders.size(), c.nFolders);
    }
    EXPECT_TRUE(Exists("新しい"));
}

TEST_F(TemplateFiles, TagListsAreEditedOnACopyAndWrittenOnOk)
{
    const std::string strIni = m_strRoot + "/Tag.ini";
    CTagIni& tags = App().m_TagIni;
    tags.m_strPath = U8(strIni);
    tags.m_arrTemplate = {{u"天気", u"予報"}};
    // The cases build on each other. Cancelling leaves one template tag, OK makes it two, and the
    // last case adds one object tag while the template tags stay at two. The file does not exist
    // until the first OK.
    const struct { const char* what; UINT nID; int nButton; size_t nTemplate, nObject; bool bWritten; } cases[] = {
        {"cancelled", 37669, IDCANCEL, 1, 0, false},
        {"template tags", 37669, IDOK, 2, 0, true},
        {"object tags", 37670, IDOK, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CTagIni::TAG> shown;
        CTextBoxAnswers answers({{u"新", IDOK}, {u"説明", IDOK}});
        CBoxActs<CTagEditDialog> editor([&](CTagEditDialog& dlg) {
            // Taken before the add button is used, so it holds the list the editor was opened
            // with: one template tag in both template cases, since the cancelled one was not kept,
            // and no object tags.
            shown = dlg.m_arrTags;
            // Uses both prepared answers, the tag and its description. The button after it then
            // decides whether the longer list is kept.
            dlg.OnCommand(2451);
            dlg.OnCommand(static_cast<UINT>(c.nButton));
        });
        Pane().OnCommand(c.nID);
        EXPECT_EQ(shown.size(), c.nID == 37669 ? 1u : 0u);
        EXPECT_EQ(tags.m_arrTemplate.size(), c.nTemplate);
        EXPECT_EQ(tags.m_arrObject.size(), c.nObject);
        EXPECT_EQ(fs::exists(strIni), c.bWritten);
    }
    std::vector<CTagIni::TAG> back;
    CTagIni::ReadSection(U8(strIni), u"Object", back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].m_strTag, CString(u"新"));
    EXPECT_EQ(back[0].m_strText, CString(u"説明"));
}

TEST_F(TemplateFiles, TemplateTagIsChosenFromTheTemplateTagsAndWrittenQuoted)
{
    SaveForm("rect.qvo");
    // The length is given because the bytes include a zero, at which a plain literal would end.
    // The file is listed by its name but cannot be loaded as a draw file.
    WriteFormFile(Path("broken.qvo"), std::string("\xFF\xFE\x00", 3));
    App().m_TagIni.m_arrTemplate = {{u"天気", u"予報"}, {u"速報", u""}};
    // Folders come before files, so ten of them push the draw files down and selecting one has to
    // scroll.
    for (int i = 0; i < 10; ++i) fs::create_directories(Path("f" + std::to_string(10 + i)));
    Show();

    {
        // Kept in a block of its own so that it is gone before the next one for the same kind of
        // box is set up. It would close the box at once; the count of 0 shows that the box is not
        // opened for a file that cannot be loaded.
        CBoxActs<CTagListInput> none([](CTagListInput& dlg) { dlg.OnCommand(IDOK); });
        Select(ItemNamed("broken.qvo"));
        Pane().OnCommand(37671);
        EXPECT_EQ(none.m_nShown, 0);
    }

    CString strPreset;
    std::vector<std::u16string> rows;
    CBoxActs<CTagListInput> box([&](CTagListInput& dlg) {
        strPreset = dlg.m_edText.GetWindowText();
        for (int i = 0; i < dlg.m_list.GetItemCount(); ++i)
            rows.push_back((dlg.m_list.GetItemText(i, 0) + u"|" + dlg.m_list.GetItemText(i, 1)).str());
        // A quote inside the tag would end a quoted value early if it were written as it is.
        dlg.m_edText.SetWindowText(u"天\"気");
        dlg.OnCommand(IDOK);
    });
    Select(ItemNamed("rect.qvo"));
    // Makes the last check mean something: the pane has to be scrolled down before it can be seen
    // to return to the top.
    ASSERT_GT(Pane().GetScrollPos(), 0);
    Pane().OnCommand(37671);
    EXPECT_TRUE(strPreset.IsEmpty());
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"天気|予報", u"速報|"}));
    CQvoConvertEx convert;
    ASSERT_EQ(convert.Load(U8(Path("rect.qvo")).GetString()), 1);
    // Stops the test here when the field is absent, as the lines below build strings from the
    // pointer.
    ASSERT_NE(convert.DataGetAt(0, 17), nullptr);
    // Checks both directions: the file holds the form that StringToBuffer makes, and
    // BufferToString turns it back into the text typed.
    EXPECT_EQ(CString(convert.DataGetAt(0, 17)), convert.StringToBuffer(u"天\"気"));
    EXPECT_EQ(convert.BufferToString(convert.DataGetAt(0, 17)), CString(u"天\"気"));
    // Listed again from the top.
    EXPECT_EQ(Pane().m_nSelected, -1);
    EXPECT_EQ(Pane().GetScrollPos(), 0);
}

TEST_F(TemplateFiles, FontReplacementGetsTheFolderAsOneArgumentOrSaysItCouldNotStart)
{
    // With spaces and quotes in its name, the path would fall into several arguments if it were
    // pasted into a command line unquoted.
    const std::string strFolder = Path("a \"b\" c");
    fs::create_directories(strFolder);
    Show();
    Select(0);
    {
        // No program is put in the folder, so the start fails and the message shows. The block
        // ends before the second folder with the fake tool is set up.
        CFakeProgramDir program;
        Pane().OnCommand(37672);
        EXPECT_EQ(Boxes(), (std::vector<std::u16string>{u"起動失敗"}));
    }
    App().m_boxes.clear();
    CFakeProgramDir program({"QvoFontChanger"});
    // The failed start left the folder selected, so the command runs again on the same item.
    Pane().OnCommand(37672);
    EXPECT_TRUE(Boxes().empty());
    // The tool is not waited for: its line shows once it has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !program.LogLines().empty(); }, 10000));
    // One line with the whole path, quotes and spaces included, means that the tool ran once and
    // got a single argument.
    EXPECT_EQ(program.LogLines(), (std::vector<std::string>{strFolder}));
}
