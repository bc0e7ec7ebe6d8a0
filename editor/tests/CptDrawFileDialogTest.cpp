// The file dialog's preview panel, its filters and the dialog functions'
// folders, run offscreen with small files made here.

#include "editor/controls/CptDrawFileDialog.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/QtMessagePump.h"
#include "raster/ImgFile.h"
#include "raster/tests/PsdTestFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// utf16() hands out the string's own UTF-16 units ended by a null, so the cast to char16_t needs
// neither a conversion nor a length.
CString FromQ(const QString& s) { return CString(reinterpret_cast<const char16_t*>(s.utf16())); }

// Gives each test a temporary folder of its own and a default dialog state. The state behind
// CptDrawFileDialogState() and the two Kw hooks belong to the process, not to a dialog, so a value
// left by one test would reach the next one.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application comes before the pump and before any dialog, because Qt widgets and the
        // event loop cannot work without one.
        EnsureKitApplication();
        m_pPump = std::make_unique<CKwQtMessagePump>();
        ASSERT_TRUE(m_dir.isValid());
        CptDrawFileDialogState() = CCptDrawFileDialogState();
    }
    void TearDown() override
    {
        // The hooks outlive the test body and several capture its locals by reference. Left
        // installed, the next dialog shown would call a lambda whose variables are gone.
        KwSetFileDialogShownHook(nullptr);
        KwSetEpsPictureSupportQuery(nullptr);
        CptDrawFileDialogState() = CCptDrawFileDialogState();
    }
    // Builds the path without creating anything, so Path("gone.qvo") is also the way to name a
    // file that does not exist.
    CString Path(const char* name) const { return FromQ(m_dir.filePath(QString::fromUtf8(name))); }
    // An ASSERT in a helper leaves only the helper: the test is marked failed but runs on. The
    // file is opened without the Text flag, so "\r\n" lands on disk as given, and it is closed
    // when f goes out of scope, before a dialog reads it.
    void WriteText(const char* name, const char* text) const
    {
        QFile f(m_dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Fills in no pixels of its own, so callers check a picture's size or presence and not its
    // colours. SaveImage reports success as 0.
    void WritePicture(const char* name, int w, int h) const
    {
        CKWFrameBuffer fb(w, h, 1);
        CImgFile img;
        ASSERT_EQ(img.SaveImage(&fb, Path(name).GetString()), 0);
    }
    static void WaitPreview(CCptDrawFileDialog& dlg)
    {
        // The load has posted its frame buffer once the worker is joined;
        // the pump hands it over on the event loop.
        dlg.GetPreview().WaitLoad();
        // Returns as soon as no events are pending; the 100 ms only caps a queue that keeps
        // refilling.
        QApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    // Removes the folder and the files in it when the fixture is destroyed, after TearDown.
    QTemporaryDir m_dir;
    // Held by pointer because it has to be built in SetUp, after the application. As a plain
    // member it would be constructed before SetUp runs.
    std::unique_ptr<CKwQtMessagePump> m_pPump;
};

} // namespace

TEST_F(FileDialogTest, DrawFileShowsVersionSizeAndCompanionPicture)
{
    // The companion is the .bmp with the draw file's base name. Just hd and sd get one, so the
    // other rows must end without an image.
    WritePicture("hd.bmp", 8, 6);
    WritePicture("sd.bmp", 8, 6);
    struct Row {
        const char* name;
        const char* line;
        const char16_t* info;
        bool bPicture;
        // Compared only where bPicture is true; in the other rows the number has no effect.
        int nOption;
    };
    // In versions 3 and 4 the fourth field picks the size name: 2 gives HD1080 and 0 gives SD,
    // while -1 and 9 leave the version alone. A line that starts with another tag, such as ABC,
    // gives an empty text.
    const Row rows[] = {
        {"hd.qvo", "QVO4,a,b,2,x\r\n", u"Qvo File Ver.4 HD1080", true, 1},
        {"sd.qvo", "QVO3,a,b,0\r\n", u"Qvo File Ver.3 SD", true, 2},
        {"none.qvo", "QVO4,a,b,-1\r\n", u"Qvo File Ver.4", false, 0},
        {"old.qvo", "QVO2,1,2,3,4,5,6,7,5\r\n", u"Qvo File Ver.2 8K", false, 1},   // no companion file
        {"odd.qvo", "QVO4,a,b,9\r\n", u"Qvo File Ver.4", false, 1},
        {"other.qvo", "ABC,a,b,2\r\n", u"", false, 0},
    };
    for (const Row& row : rows) {
        WriteText(row.name, row.line);
        // A new dialog for each row, so that no picture or text from the row before can satisfy
        // the checks.
        CCptDrawFileDialog dlg(TRUE, CString(u".qvo"), CString(), 0, CString(u"|*.qvo||"));
        dlg.OnInitDialog();
        dlg.OnFileNameChange(Path(row.name));
        // Needed for the rows without a picture too: checked earlier, HasImage() could be false
        // merely because a load had not been delivered yet.
        WaitPreview(dlg);
        EXPECT_EQ(dlg.GetInfoText(), CString(row.info)) << row.name;
        EXPECT_EQ(dlg.GetPreview().HasImage(), row.bPicture) << row.name;
        if (row.bPicture) {
            EXPECT_EQ(dlg.GetPreview().GetDispOption(), row.nOption) << row.name;
            EXPECT_EQ(dlg.GetPreview().GetImage().GetWidth(), 8u) << row.name;
        }
        // Item 1208 is the layer combo, which a draw file has no use for. The dialog is not shown
        // here, so isVisible() would be false in either case; isVisibleTo() asks whether the item
        // would appear once the panel does.
        EXPECT_FALSE(dlg.GetItem(1208)->isVisibleTo(&dlg.GetPanel())) << row.name;
    }
    // A missing file leaves the line empty and the preview clear.
    CCptDrawFileDialog dlg(TRUE, CString(u".qvo"), CString(), 0, CString(u"|*.qvo||"));
    dlg.OnInitDialog();
    dlg.OnFileNameChange(Path("hd.qvo"));
    // Follows the first name without a wait between them. A frame still on its way from hd.qvo
    // must not fill the preview after this call has cleared it.
    dlg.OnFileNameChange(Path("gone.qvo"));
    WaitPreview(dlg);
    EXPECT_EQ(dlg.GetInfoText(), CString());
    EXPECT_FALSE(dlg.GetPreview().HasImage());
}

TEST_F(FileDialogTest, PicturesPreviewOnlyWithTheOptionAndTakeTheKeyOptions)
{
    WritePicture("a.tga", 12, 7);
    {
        CCptDrawFileDialog dlg(TRUE, CString(u".tga"), CString(), 0, GetPictureFilter(false));
        dlg.OnInitDialog();
        dlg.OnFileNameChange(Path("a.tga"));
        // No WaitPreview here: for a picture file, text and image are expected to be ready when
        // OnFileNameChange returns, unlike the companion picture of a draw file.
        EXPECT_EQ(dlg.GetInfoText(), CString(u"W=12 : H=7"));
        EXPECT_TRUE(dlg.GetPreview().HasImage());
        EXPECT_EQ(dlg.GetPreview().GetKeyMode(), 1);
    }
    // Pairs the nKeyBack setting with the colour the preview must key on: 0 is green, 1 black and
    // 2 white, each with a full alpha byte.
    const std::pair<int, DWORD> keys[] = {{0, 0xFF00FF00}, {1, 0xFF000000}, {2, 0xFFFFFFFF}};
    for (const auto& [nBack, dwColour] : keys) {
        // Turning this on moves the key mode from 1, seen with the default state above, to 3. Both
        // options are set before the dialog is made.
        CptDrawFileDialogState().nPreviewKey = 1;
        CptDrawFileDialogState().nKeyBack = nBack;
        CCptDrawFileDialog dlg(TRUE, CString(u".tga"), CString(), 0, GetPictureFilter(false));
        dlg.OnInitDialog();
        dlg.OnFileNameChange(Path("a.tga"));
        EXPECT_EQ(dlg.GetPreview().GetKeyMode(), 3);
        EXPECT_EQ(dlg.GetPreview().GetKeyColor(), dwColour);
    }
    // The same file gave "W=12 : H=7" above, so the empty text and the missing image below can
    // come only from this option.
    CptDrawFileDialogState().nPreviewPictures = 0;
    CCptDrawFileDialog dlg(TRUE, CString(u".tga"), CString(), 0, GetPictureFilter(false));
    dlg.OnInitDialog();
    dlg.OnFileNameChange(Path("a.tga"));
    EXPECT_EQ(dlg.GetInfoText(), CString());
    EXPECT_FALSE(dlg.GetPreview().HasImage());
}

TEST_F(FileDialogTest, PhotoshopLayerIndexSelectsTheEntryAndPreviewsTheLayer)
{
    using psdtest::MakePsd;
    // A canvas of 20 by 10 with a green layer over all of it and a blue one, 5 by 4, in the top
    // left corner. Each layer has a plain and a Unicode name; the combo is expected to show the
    // Unicode one.
    const std::vector<BYTE> psd = MakePsd(20, 10, {
        {0, 0, 20, 10, "bg", u"背景", 0xFF00C000u, false},
        {0, 0, 5, 4, "Box", u"箱", 0xFF0000FFu, true},
    });
    QFile f(m_dir.filePath(QStringLiteral("l.psd")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(psd.data()), static_cast<qint64>(psd.size()));
    // Closed by hand because f lives to the end of the test, and bytes still buffered in it would
    // be missing when the dialog reads the file.
    f.close();

    // The file goes in as the initial name, so OnInitDialog alone has to fill the layer list and
    // the preview; the test makes no OnFileNameChange call.
    CCptDrawFileDialog dlg(TRUE, CString(u".tga"), Path("l.psd"), 0, GetPictureFilter(false));
    // Set before OnInitDialog, which must keep it and select the matching entry. Entry 0 stands
    // for all layers, so 2 is the second layer, the blue box.
    dlg.m_nLayerIndex = 2;
    dlg.OnInitDialog();
    auto* pLayer = static_cast<CComboBox*>(dlg.GetItem(1208));
    // The entry for all layers plus the two layers of the file.
    ASSERT_EQ(pLayer->GetCount(), 3);
    CString str;
    pLayer->GetLBText(0, str);
    EXPECT_EQ(str, CString(u"全レイヤー"));
    pLayer->GetLBText(2, str);
    EXPECT_EQ(str, CString(u"箱"));
    EXPECT_EQ(pLayer->GetCurSel(), 2);
    EXPECT_EQ(dlg.m_nLayerIndex, 2);
    EXPECT_TRUE(dlg.GetItem(1208)->isVisibleTo(&dlg.GetPanel()));
    ASSERT_TRUE(dlg.GetPreview().HasImage());
    // The second layer (blue box) on the canvas, not the merged picture.
    const CKWFrameBuffer& fb = dlg.GetPreview().GetImage();
    // The mask drops the alpha byte. Pixel 0 lies inside both layers, and the first layer alone
    // would give 0x00C000 there.
    EXPECT_EQ(fb.GetBufferDWord()[0] & 0xFFFFFF, 0x0000FFu);

    pLayer->SetCurSel(1);
    // The test calls the handler itself after moving the combo; m_nLayerIndex must then have
    // followed from 2 to 1.
    dlg.OnLayerChange();
    EXPECT_EQ(dlg.m_nLayerIndex, 1);
    // Accepting the file must leave the chosen layer as it is, since the caller reads
    // m_nLayerIndex after the dialog has closed.
    EXPECT_TRUE(dlg.OnFileNameOK());
    EXPECT_EQ(dlg.m_nLayerIndex, 1);
}

TEST_F(FileDialogTest, FiltersFollowTheEpsSwitchAndMovies)
{
    const CString plain = GetPictureFilter(false);
    // Find returns -1 when the text is absent, so "less than 0" means not in the filter.
    EXPECT_LT(plain.Find(u"EPS"), 0);
    EXPECT_LT(plain.Find(u"動画"), 0);
    // The switch is asked when a filter is built: the next GetPictureFilter call must already
    // contain the EPS patterns. Its argument adds the movies separately.
    KwSetEpsPictureSupportQuery([] { return true; });
    const CString both = GetPictureFilter(true);
    // Checks the order as well as the presence: in the combined entry the EPS patterns follow the
    // ordinary pictures and the movies come last.
    EXPECT_GE(both.Find(u";*.JPC;*.AI3;*.AI4;*.AI5;*.AI6;*.AI7;*.AI8;*.PS;*.EPS;*.AI;*.EPSF;*.EPSP;*.mov;*.avi|"), 0);
    EXPECT_GE(both.Find(u"|汎用 EPS (*.AI3;"), 0);
    EXPECT_GE(both.Find(u"*.EPSP|動画 (*.MOV;*.AVI)|*.MOV;*.AVI|全てのファイル形式|*.*||"), 0);

    // An MFC filter is a run of label|pattern pairs closed by "||"; Qt wants one string per pair
    // with the pattern in brackets at its end. The pattern is appended even if the label shows it
    // already, hence "QVO Files (*.qvo) (*.qvo)".
    const QStringList qvo = MfcFilterToQt(CString(u"QVO Files (*.qvo)|*.qvo|All Files (*.*)|*.*||"));
    EXPECT_EQ(qvo, QStringList({QStringLiteral("QVO Files (*.qvo) (*.qvo)"), QStringLiteral("All Files (*.*) (*.*)")}));
    EXPECT_EQ(MfcFilterToQt(GetImageFilter()).size(), 7);
    // The count depends on the query installed above, since EPS and the movies each bring an entry
    // of their own.
    EXPECT_EQ(MfcFilterToQt(GetPictureFilter(true)).size(), 13);
}

TEST_F(FileDialogTest, OkStoresPathAndFolderCancelChangesNeither)
{
    WriteText("a.qvo", "QVO4,a,b,-1\r\n");
    CptDrawFileDialogState().strFolders[KWFOLDER_QVO] = FromQ(m_dir.path());

    CString strPath(u"keep.qvo");
    // The hook ends the dialog as soon as it is shown. Without one, the call would wait for a
    // user.
    KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
    EXPECT_FALSE(OpenQvoFileDialog(strPath));
    EXPECT_EQ(strPath, CString(u"keep.qvo"));
    EXPECT_EQ(CptDrawFileDialogState().strFolders[KWFOLDER_QVO], FromQ(m_dir.path()));

    QTemporaryDir other;
    // Points the remembered folder elsewhere, so that finding m_dir there after OK proves it was
    // taken from the chosen file.
    CptDrawFileDialogState().strFolders[KWFOLDER_QVO] = FromQ(other.path());
    const QString target = m_dir.filePath(QStringLiteral("a.qvo"));
    KwSetFileDialogShownHook([target](CCptDrawFileDialog& dlg) {
        dlg.GetFileDialog().selectFile(target);
        // accept() is protected in QFileDialog but public in QDialog. The cast gives access, and
        // the virtual call still runs the file dialog's own version.
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    CptDrawFileDialogState().nPreviewKey = 0;
    EXPECT_TRUE(OpenQvoFileDialog(strPath));
    EXPECT_EQ(strPath, FromQ(target));
    // After OK the folder is stored with a trailing slash, whereas the cancelled dialog above left
    // the string as it was set, without one.
    EXPECT_EQ(CptDrawFileDialogState().strFolders[KWFOLDER_QVO], FromQ(m_dir.path() + QLatin1Char('/')));
}

TEST_F(FileDialogTest, PanelItemsLieInsideTheShownPanel)
{
    CCptDrawFileDialog dlg(TRUE, CString(u".qvo"), CString(), OFN_FILEMUSTEXIST,
                           CString(u"QVO Files (*.qvo)|*.qvo|All Files (*.*)|*.*||"));
    QFileDialog& qdlg = dlg.GetFileDialog();
    dlg.OnInitDialog();
    qdlg.resize(900, 600);
    qdlg.show();
    // Lets the resize and show events run, so the layout has placed the panel before its geometry
    // is read.
    QApplication::processEvents();
    CKwTemplateDialog& panel = dlg.GetPanel();
    const QRect rcPanel = panel.rect();
    ASSERT_TRUE(panel.isVisible());
    // The panel itself lies inside the dialog.
    const QRect rcInDialog(panel.mapTo(&qdlg, QPoint(0, 0)), panel.size());
    EXPECT_TRUE(qdlg.rect().contains(rcInDialog)) << rcInDialog.y() << "+" << rcInDialog.height();
    // 1201 is the preview, which is reached through GetPreview(); the other numbers go through
    // GetItem().
    for (int nID : {1201, 1202, 1203, 1206, 1207}) {
        SCOPED_TRACE(nID);
        QWidget* pItem = nID == 1201 ? static_cast<QWidget*>(&dlg.GetPreview()) : dlg.GetItem(nID);
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->isVisible());
        // geometry() is in the parent's coordinates, so comparing it with panel.rect() holds for
        // items that are direct children of the panel.
        EXPECT_TRUE(rcPanel.contains(pItem->geometry())) << pItem->geometry().y() << " in " << rcPanel.height();
    }
    qdlg.hide();
}

TEST_F(FileDialogTest, FilterListShowsEachNameOnce)
{
    CCptDrawFileDialog dlg(FALSE, CString(u".qvo"), CString(u"a.qvo"), OFN_OVERWRITEPROMPT,
                           CString(u"QVO Files (*.qvo)|*.qvo|All Files (*.*)|*.*||"));
    // The object name belongs to Qt's own widget dialog. A native platform dialog has no such
    // child, and the lookup would give null.
    auto* pTypes = dlg.GetFileDialog().findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(pTypes, nullptr);
    QStringList shown;
    for (int i = 0; i < pTypes->count(); ++i) shown << pTypes->itemText(i);
    // The strings handed to Qt carry the pattern twice, as in "QVO Files (*.qvo) (*.qvo)"; the
    // combo must show it once.
    EXPECT_EQ(shown, QStringList({QStringLiteral("QVO Files (*.qvo)"), QStringLiteral("All Files (*.*)")}));
}

// The file the dialog opens on (the picture a page shows, a name in the
// remembered folder) is previewed from the start, as a file picked is; a
// pattern or a missing file shows nothing.
TEST_F(FileDialogTest, TheInitialFileIsPreviewedFromTheStart)
{
    WritePicture("a.tga", 12, 7);
    WriteText("c.qvo", "QVO4,a,b,2\r\n");
    // Gives the bare name "a.tga" a folder to be found in. c.qvo has no c.bmp beside it, so its
    // row expects the text but no picture.
    CptDrawFileDialogState().strFolders[KWFOLDER_PICTURE] = FromQ(m_dir.path());
    const struct {
        const char* what;
        CString strInitial;
        const char16_t* pszInfo;
        bool bPicture;
    } cases[] = {
        {"a picture by its path", Path("a.tga"), u"W=12 : H=7", true},
        {"a picture by its name in the folder", CString(u"a.tga"), u"W=12 : H=7", true},
        {"a draw file", Path("c.qvo"), u"Qvo File Ver.4 HD1080", false},
        {"a pattern", CString(u"*.tga"), u"", false},
        {"a missing file", Path("gone.tga"), u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A start value no case expects. If the hook did not run, the cases that expect an empty
        // text would fail instead of passing by accident.
        CString strInfo(u"(not shown)");
        bool bPicture = false;
        // Reads text and image without any wait, so both must be in place by the time the dialog
        // reports itself shown.
        KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
            strInfo = dlg.GetInfoText();
            bPicture = dlg.GetPreview().HasImage();
            dlg.GetFileDialog().reject();
        });
        CString strPath = c.strInitial;
        EXPECT_FALSE(OpenPictureFileDialog(strPath, nullptr, nullptr));
        EXPECT_EQ(strInfo, CString(c.pszInfo));
        EXPECT_EQ(bPicture, c.bPicture);
    }
}

// Several names typed into the name field come back in the order typed,
// whatever order the dialog's list selected them in (it selects a typed
// name only once its folder listing has come to it); files the list
// selected without a typed name keep the list's order, after them.
TEST_F(FileDialogTest, SeveralTypedNamesComeBackInTheOrderTyped)
{
    for (const char* name : {"red.tga", "green.tga", "blue.tga", "grey.tga"}) WritePicture(name, 4, 4);
    CptDrawFileDialogState().strFolders[KWFOLDER_IMAGE] = FromQ(m_dir.path());
    const struct {
        const char* pszCase;
        QStringList selected;   // in the order the list selects them
        QString typed;
        QStringList expected;
    } cases[] = {
        {"listed before typed", {"green.tga", "red.tga", "blue.tga"}, "\"red.tga\" \"green.tga\" \"blue.tga\"",
         {"red.tga", "green.tga", "blue.tga"}},
        {"one more not typed", {"grey.tga", "blue.tga", "red.tga"}, "\"blue.tga\" \"red.tga\"",
         {"blue.tga", "red.tga", "grey.tga"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
            QFileDialog& qdlg = dlg.GetFileDialog();
            auto* pList = qdlg.findChild<QListView*>(QStringLiteral("listView"));
            auto* pModel = qdlg.findChild<QFileSystemModel*>();
            auto* pEdit = qdlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(pList && pModel && pEdit);
            // The indexes below come from pModel and go to the list's selection model, which
            // accepts only indexes of its own model; a proxy between the two would break the
            // selection.
            ASSERT_EQ(pList->model(), pModel);
            // The list's selection writes the field, as the dialog does
            // while the field has no focus: the names are typed after it.
            pList->selectionModel()->clearSelection();
            // Selected one at a time to fix the order the list holds. In the second case that is
            // grey, blue, red with blue and red typed, so the result must be blue, red, grey.
            for (const QString& name : c.selected)
                pList->selectionModel()->select(pModel->index(m_dir.filePath(name)),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            pEdit->setText(c.typed);
            static_cast<QDialog&>(qdlg).accept();
        });
        std::vector<CString> paths;
        ASSERT_TRUE(OpenImageFilesDialog(paths));
        QStringList names;
        for (const CString& strPath : paths) names << QFileInfo(QString::fromUtf16(strPath.GetString())).fileName();
        // Joined into one string so that a failure prints both orders in readable form.
        EXPECT_EQ(names.join(u' ').toStdString(), c.expected.join(u' ').toStdString());
    }
}
