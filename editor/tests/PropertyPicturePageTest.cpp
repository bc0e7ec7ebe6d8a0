// The picture page driven as the operator drives it: typing and leaving
// edits, clicks, chosen items and the seven buttons, with pictures the test
// writes, the file dialogs, the plug-in and the processing dialog scripted,
// and the engine's journal, the undo steps and the files as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "editor/app/NeighbourSeams.h"
#include "editor/tools/ImageProcDialog.h"
#include "engine/objects/CptDrawPicture.h"
#include "raster/tests/PsdTestFile.h"
#include "platform/tests/BuiltBeside.h"

namespace {

using Lines = std::vector<std::u16string>;

// The engine's message boxes, kept.
class CPictureBoxes : public IKwMessageBoxHost {
public:
    // Installs itself for its own lifetime. The destructor sets the host to null rather than to an
    // earlier one, so two of these must not overlap.
    CPictureBoxes() { KwSetMessageBoxHost(this); }
    ~CPictureBoxes() override { KwSetMessageBoxHost(nullptr); }
    // Answers OK at once, so the engine's call returns without waiting for an operator. Caption
    // and box type are not kept.
    int Show(const CString& strText, const CString&, UINT) override
    {
        m_texts.push_back(strText.str());
        return IDOK;
    }
    Lines m_texts;
};

// One entry per launch, the program first and its arguments after it. The list outlives a test, so
// a test that counts launches clears it first.
std::vector<std::vector<CString>> s_launched;
int RecordPictureLaunch(const CString& strProgram, const std::vector<CString>& args)
{
    std::vector<CString> line{strProgram};
    line.insert(line.end(), args.begin(), args.end());
    s_launched.push_back(line);
    return 1;
}

class PropertyPicturePage : public CPropertyTest {
public:
    // The hooks are static and would stay set for the next test in the process, so they are
    // cleared here, before the base class takes down its part.
    void TearDown() override
    {
        CPsPluginSelectDialog::SetDoModalHook(nullptr);
        CKwPSPlugin::SetRunHook(nullptr);
        CImageProcDialog::SetDoModalHook(nullptr);
        CLayerCtrl::SetPictureLauncher(nullptr);
        CLayerCtrl::SetPictureEditor(CString());
        CPropertyTest::TearDown();
    }
    CPropertyPicturePage& Page() { return Pane().m_pagePicture; }
    std::string Path(const std::string& strName) const { return m_strRoot + "/" + strName; }
    // A w x h PNG, transparent outside the margins (left, top, right,
    // bottom) and opaque white inside; margins as wide as the image leave
    // it all transparent.
    std::string WritePng(const std::string& strName, int w, int h, int l = 0, int t = 0, int r = 0, int b = 0) const
    {
        // QImage leaves new pixels uninitialised; the fill is what makes the margins transparent.
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // For 100 x 80 with margins 10, 5, 7, 3 this paints columns 10 to 92 and rows 5 to 76, an
        // opaque area of 83 x 72. With left 100 and top 80 neither loop runs.
        for (int y = t; y < h - b; ++y)
            for (int x = l; x < w - r; ++x) image.setPixel(x, y, 0xFFFFFFFF);
        const std::string strPath = Path(strName);
        EXPECT_TRUE(image.save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }
    // A PSD of two named layers.
    std::string WritePsd(const std::string& strName) const
    {
        // The first layer covers the whole 20 x 10 image, the second a 5 x 4 corner. The plain and
        // the Unicode name of a layer differ, so the layer list test can tell which one is shown.
        const std::vector<BYTE> psd = psdtest::MakePsd(20, 10, {
            {0, 0, 20, 10, "back", u"背景", 0xFF00C000u, false},
            {0, 0, 5, 4, "front", u"前景", 0xFF0000FFu, true},
        });
        const std::string strPath = Path(strName);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is handed out.
        std::ofstream(strPath, std::ios::binary).write(reinterpret_cast<const char*>(psd.data()),
                                                       static_cast<std::streamsize>(psd.size()));
        return strPath;
    }
    // A picture linked to the file, the single selection. The engine keeps
    // a copy of every file it loads in the image cache; without its id the
    // picture reads the file itself.
    CCptDrawPicture* Linked(const std::string& strPath)
    {
        auto* pPicture = static_cast<CCptDrawPicture*>(
            Made(Engine().AddNewPix({960, 540}, CString(strPath.c_str()).GetString(), 0, FALSE)));
        if (pPicture != nullptr) pPicture->SetFilePathID(CString());
        return pPicture;
    }
    CCptDrawPicture* Embedded() { return static_cast<CCptDrawPicture*>(Picture()); }
    std::vector<std::u16string> Items(UINT nID)
    {
        auto* pCombo = static_cast<CComboBox*>(Page().GetDlgItem(static_cast<int>(nID)));
        std::vector<std::u16string> items;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString str;
            pCombo->GetLBText(i, str);
            items.push_back(str.str());
        }
        return items;
    }
    // Asks whether the control would show if the page did, so the answer does not depend on the
    // frame being on screen.
    bool Visible(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID))->isVisibleTo(&Page()); }
    bool Enabled(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID))->IsWindowEnabled() != FALSE; }
    // Expects one undo step per journal line and a modified document exactly when there is a line.
    // An empty list therefore states that nothing happened. Commands that may journal further
    // lines are checked through JournalFrom and UndoCount instead.
    void ExpectSteps(const Lines& journal)
    {
        EXPECT_EQ(Journal(), journal);
        EXPECT_EQ(UndoCount(), journal.size());
        EXPECT_EQ(m_doc->IsModified() != FALSE, !journal.empty());
        if (!journal.empty()) {
            EXPECT_EQ(Label(), u"静止画プロパティ変更");
        }
    }
    // The journal lines from the first one of the command on.
    Lines JournalFrom(const std::u16string& strCommand)
    {
        // Drops the lines before the command. If the command did not go out the result is empty,
        // so callers check for that before reading the first line.
        Lines lines = Journal();
        while (!lines.empty() && lines.front().rfind(strCommand, 0) != 0) lines.erase(lines.begin());
        return lines;
    }
};

// ---- the apply convention ----------------------------------------------------------------------

TEST_F(PropertyPicturePage, ValuesGoOutInTheirFormFirstDifferenceOnly)
{
    // The page is looked up at each call, because Start runs again for every row and a reference
    // taken here could outlast the pane it came from.
    const auto page = [this]() -> CPropertyBasePage& { return Pane().m_pagePicture; };
    // A null prepare or pszShown skips that step. In the expected lines the second argument
    // follows the form of the value: 1 for TRUE, 2 for a whole number, 3 for a real number written
    // with six decimals.
    const struct {
        const char* what;
        const char16_t* pszIni;
        std::function<void(CCptDrawPicture&, PropertyPicturePage&)> prepare;
        UINT nShown;
        const char16_t* pszShown;
        std::function<void(PropertyPicturePage&)> act;
        Lines journal;
    } cases[] = {
        {"a width with the aspect kept", u"", nullptr, 5716, u"16px",
         [page](PropertyPicturePage& f) { f.Type(page(), 5716, "120px"); f.Leave(); },
         {u"SetActivePropertyPicture(8, 3, 120.000000)"}},
        {"a height with the aspect kept", u"", nullptr, 5720, u"8px",
         [page](PropertyPicturePage& f) { f.Type(page(), 5720, "30"); f.Enter(page(), 5720); },
         {u"SetActivePropertyPicture(9, 3, 30.000000)"}},
        {"a width without the aspect", u"", nullptr, 5716, u"16px",
         [page](PropertyPicturePage& f) {
             // The aspect box decides which property a width goes out as: 8 while checked, 6 once
             // this click has cleared it. The click itself journals nothing, as a later row shows.
             f.Click(page(), 5722);
             f.Type(page(), 5716, "120px");
             f.Leave();
         },
         {u"SetActivePropertyPicture(6, 3, 120.000000)"}},
        {"a stored fraction shown whole and typed again", u"",
         [](CCptDrawPicture& p, PropertyPicturePage&) { p.SetPicWidth(99.6); }, 5716, u"100px",
         [page](PropertyPicturePage& f) { f.Type(page(), 5716, "100"); f.Leave(); }, {}},
        {"an angle turned the other way", u"RotatoryDirection=2\r\n",
         [](CCptDrawPicture& p, PropertyPicturePage&) { p.SetRotationAngle(30); }, 5726, u"-30°",
         [page](PropertyPicturePage& f) { f.Type(page(), 5726, "-45"); f.Leave(); },
         {u"SetActivePropertyPicture(10, 3, 45.000000)"}},
        {"an angle with the engine's direction, exactly", u"",
         [](CCptDrawPicture& p, PropertyPicturePage&) { p.SetRotationAngle(30); }, 5726, u"30°",
         [page](PropertyPicturePage& f) { f.Type(page(), 5726, "12.25"); f.Leave(); },
         {u"SetActivePropertyPicture(10, 3, 12.250000)"}},
        {"an angle spin step", u"", nullptr, 5726, u"0°",
         [page](PropertyPicturePage& f) { f.StepSpin(page(), 5727, true); },
         {u"SetActivePropertyPicture(10, 3, 1.000000)"}},
        {"a flip", u"", nullptr, 5723, nullptr, [page](PropertyPicturePage& f) { f.Click(page(), 5723); },
         {u"SetActivePropertyPicture(12, 1, TRUE)"}},
        {"the nearest-pixel option", u"", nullptr, 5759, nullptr,
         [page](PropertyPicturePage& f) { f.Click(page(), 5759); }, {u"SetActivePropertyPicture(28, 1, TRUE)"}},
        {"a fit anchor chosen", u"", nullptr, 5707, nullptr,
         [page](PropertyPicturePage& f) { f.Choose(page(), 5707, 4); }, {u"SetActivePropertyPicture(3, 2, 4)"}},
        {"a key cut level", u"", [](CCptDrawPicture& p, PropertyPicturePage&) { p.SetLumiCut(12); }, 5740, u"12",
         [page](PropertyPicturePage& f) { f.Type(page(), 5740, "40"); f.Leave(); },
         {u"SetActivePropertyPicture(17, 2, 40)"}},
        {"a hue spin step", u"", nullptr, 5731, u"0",
         [page](PropertyPicturePage& f) { f.StepSpin(page(), 5732, true); }, {u"SetActivePropertyPicture(14, 2, 1)"}},
        {"the aspect box alone", u"", nullptr, 5716, nullptr,
         [page](PropertyPicturePage& f) { f.Click(page(), 5722); }, {}},
        // Several changes before one apply: the first in the table's order.
        {"the first of several changes", u"", nullptr, 5712, nullptr,
         [page](PropertyPicturePage&) {
             // The values are put straight into the controls and applied once. 5712 is written
             // last, yet it is the one that goes out; a single apply sends a single command.
             page().GetDlgItem(5743)->SetWindowText(u"9");
             static_cast<CButton*>(page().GetDlgItem(5746))->SetCheck(BST_CHECKED);
             page().GetDlgItem(5712)->SetWindowText(u"50");
             page().ApplyProperty();
         },
         {u"SetActivePropertyPicture(5, 3, 50.000000)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawPicture* pPicture = Embedded();
        // Prepared after the picture is made and before its tab is shown, so the page reads the
        // prepared values. These setters bypass the journal.
        if (c.prepare) c.prepare(*pPicture, *this);
        ShowTab(u"静止画");
        if (c.pszShown != nullptr) {
            // Shown and stored values can differ. A width of 99.6 shows as 100px, and typing 100
            // counts as no change. With RotatoryDirection=2 a stored 30 shows as -30°, and a typed
            // -45 goes out as 45.
            EXPECT_EQ(TextOf(Page(), c.nShown).str(), c.pszShown);
        }
        c.act(*this);
        ExpectSteps(c.journal);
        // One 32788 hint per command and none when nothing went out. It is the hint under which
        // the pane keeps the operator's tab after an edit.
        EXPECT_EQ(Hints(), std::vector<LPARAM>(c.journal.size(), 32788));
    }
}

TEST_F(PropertyPicturePage, ShowsTheStoredValuesAndKeepsTheAspectBox)
{
    CCptDrawPicture* pPicture = Embedded();
    // A half rounds away from zero: -12.5 shows as -13px.
    pPicture->SetPicX(-12.5);
    pPicture->SetDefFitMode(5);
    pPicture->SetDefFitBase(8);
    pPicture->SetConvertHsbS(200);
    pPicture->SetEpsOption(1);
    ShowTab(u"静止画");
    EXPECT_EQ(TextOf(Page(), 5709).str(), u"-13px");
    // The two size labels end in a blank, which is part of the compared text.
    EXPECT_EQ(TextOf(Page(), 5715).str(), u"16 ");
    EXPECT_EQ(TextOf(Page(), 5719).str(), u"8 ");
    EXPECT_EQ(TextOf(Page(), 5734).str(), u"200");
    EXPECT_EQ(TextOf(Page(), 5706).str(), u"元サイズ");
    EXPECT_EQ(TextOf(Page(), 5707).str(), u"下");
    EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(5753))->GetCheck(), BST_CHECKED);
    EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(5722))->GetCheck(), BST_CHECKED);
    Click(Page(), 5722);
    // The aspect box belongs to the page and not to the picture, so reading the object again must
    // not check it anew.
    Pane().UpdatePages(32783);
    EXPECT_EQ(static_cast<CButton*>(Page().GetDlgItem(5722))->GetCheck(), BST_UNCHECKED);
}

// ---- sources -----------------------------------------------------------------------------------

TEST_F(PropertyPicturePage, AnEmbeddedPictureShowsItsCommentAndNeverSendsAPath)
{
    CCptDrawPicture* pPicture = Embedded();
    ShowTab(u"静止画");
    auto* pSource = Edit(Page(), 5702);
    EXPECT_EQ(TextOf(Page(), 5702).str(), u"埋込 pic.tga");
    EXPECT_TRUE((pSource->GetStyle() & ES_READONLY) != 0);
    EXPECT_TRUE(Visible(5702));
    EXPECT_FALSE(Visible(5761));
    // Read-only stops typing but not SetWindowText, so the apply meets a changed text and has to
    // hold the path back by itself.
    pSource->SetWindowText(u"C:\\other.png");
    Page().ApplyProperty();
    ExpectSteps({});
    EXPECT_EQ(pPicture->GetFilePath(), CString(u"pic.tga"));
}

TEST_F(PropertyPicturePage, ALinkedPathTypedLinksTheNewFile)
{
    const std::string strFirst = WritePng("first.png", 20, 10), strSecond = WritePng("second.png", 30, 10);
    CCptDrawPicture* pPicture = Linked(strFirst);
    ShowTab(u"静止画");
    EXPECT_EQ(TextOf(Page(), 5702), CString(strFirst.c_str()));
    EXPECT_TRUE((Edit(Page(), 5702)->GetStyle() & ES_READONLY) == 0);
    Type(Page(), 5702, strSecond.c_str());
    Leave();
    ASSERT_EQ(Journal().size(), 1u);
    // Only the start of the line is compared, because the path after it depends on the test's root
    // directory. The picture's own path is checked next.
    EXPECT_EQ(Journal()[0].rfind(u"SetActivePropertyPicture(1, 4, ", 0), 0u);
    EXPECT_EQ(pPicture->GetFilePath(), CString(strSecond.c_str()));
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(PropertyPicturePage, ALayeredFileListsItsLayersInPlaceOfThePath)
{
    const std::string strPsd = WritePsd("two.psd");
    // nLayerNo is the layer the picture has before the choice, nItem the item chosen. Item 0 is
    // the file's name and sends nothing; from item 1 on, the layer sent is the item less one, so
    // item 3 sends 2. Choosing the layer already set sends nothing.
    const struct {
        const char* what;
        LONG nLayerNo;
        int nItem;
        Lines journal;
    } cases[] = {
        {"the extracted image's item", 0, 0, {}},
        {"the first layer", 0, 2, {u"SetActivePropertyPicture(29, 2, 1)"}},
        {"the first layer when shown already", 1, 2, {}},
        {"the second layer", 1, 3, {u"SetActivePropertyPicture(29, 2, 2)"}},
        {"all layers", 2, 1, {u"SetActivePropertyPicture(29, 2, 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawPicture* pPicture = Linked(strPsd);
        ASSERT_EQ(pPicture->IsEnableLayer(), 1);
        if (c.nLayerNo != 0) pPicture->SetLayerNo(c.nLayerNo);
        ShowTab(u"静止画");
        EXPECT_TRUE(Visible(5761));
        EXPECT_FALSE(Visible(5702));
        CStringArray names;
        pPicture->ReadLayerName(names);
        // Three names against four items in the box: the file's name is put in front of them.
        ASSERT_EQ(names.size(), 3u);
        const std::vector<std::u16string> items = Items(5761);
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0], pPicture->GetPsdFileName().str());
        EXPECT_EQ(items[1], u"全レイヤー");
        // Compared as a set, so the order of the two layers is left open here.
        EXPECT_EQ(std::set<std::u16string>(items.begin() + 2, items.end()), (std::set<std::u16string>{u"背景", u"前景"}));
        // The box rests on the file's name whatever layer is set, in the rows that start on layer
        // 1 or 2 too.
        EXPECT_EQ(static_cast<CComboBox*>(Page().GetDlgItem(5761))->GetCurSel(), 0);
        Choose(Page(), 5761, c.nItem);
        ExpectSteps(c.journal);
    }
}

TEST_F(PropertyPicturePage, TheFileButtonSendsTheFileThenTheLayer)
{
    const std::string strPng = WritePng("plain.png", 20, 10), strPsd = WritePsd("chosen.psd");
    CCptDrawPicture* pPicture = Linked(strPng);
    ShowTab(u"静止画");
    CString strInitial;
    // The hook runs while Click is still inside the dialog, so capturing the locals by reference
    // holds. It reads the preselected file before choosing another.
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
        const QStringList shown = dlg.GetFileDialog().selectedFiles();
        strInitial = shown.isEmpty() ? CString() : CString(shown.front().toStdString().c_str());
        const QString target = QString::fromStdString(strPsd);
        dlg.GetFileDialog().selectFile(target);
        // The change is reported by hand so that the dialog takes up the new file's layers. That
        // has to come before an item is picked in 1208, and OnLayerChange then takes over the
        // pick.
        dlg.OnFileNameChange(CString(strPsd.c_str()));
        static_cast<CComboBox*>(dlg.GetItem(1208))->SetCurSel(2);
        dlg.OnLayerChange();
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast.
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    Click(Page(), 5703);
    EXPECT_EQ(strInitial, CString(strPng.c_str()));
    const Lines journal = Journal();
    // The file goes first because the layer number refers to the new file. Item 2 of the dialog's
    // box gives layer 2, while the page's own box, with the file's name in front, needs item 3 for
    // it.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].rfind(u"SetActivePropertyPicture(1, 4, ", 0), 0u);
    EXPECT_EQ(journal[1], u"SetActivePropertyPicture(29, 2, 2)");
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(pPicture->GetFilePath(), CString(strPsd.c_str()));
    EXPECT_EQ(pPicture->GetLayerNo(), 2);

    // Cancelled, nothing changes.
    KwSetFileDialogShownHook([](CCptDrawFileDialog& dlg) { dlg.GetFileDialog().reject(); });
    // Starts the count afresh; the two steps above would otherwise be found by ExpectSteps.
    Mark();
    Click(Page(), 5703);
    ExpectSteps({});
}

// ---- the image buttons -------------------------------------------------------------------------

TEST_F(PropertyPicturePage, TrimmingCutsTheTransparentMargins)
{
    // The margins are those given to WritePng. An image that is nothing but margin counts as
    // untrimmed: it is left whole rather than cut down to no pixels.
    const struct {
        const char* what;
        int l, t, r, b;
        bool bTrimmed;
    } cases[] = {
        {"margins on every side", 10, 5, 7, 3, true},
        {"a margin on one side", 0, 0, 0, 20, true},
        {"no margin", 0, 0, 0, 0, false},
        {"nothing but margin", 100, 80, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        CCptDrawPicture* pPicture = Linked(WritePng("trim.png", 100, 80, c.l, c.t, c.r, c.b));
        ASSERT_EQ(pPicture->GetOrgFrameBuffer()->GetWidth(), 100u);
        const double x0 = pPicture->GetPicX(), y0 = pPicture->GetPicY();
        // Layer units per image pixel, taken before the click. The cut is counted in image pixels,
        // so the position must move by the left and top margins times this scale.
        const double sx = pPicture->GetPicWidth() / 100, sy = pPicture->GetPicHeight() / 80;
        ShowTab(u"静止画");
        Click(Page(), 5754);
        if (!c.bTrimmed) {
            ExpectSteps({});
            continue;
        }
        const Lines journal = JournalFrom(u"UpdateActivePicture");
        ASSERT_FALSE(journal.empty());
        CString strOffsets;
        strOffsets.Format(u", %d, %d )", c.l, c.t);
        // The command ends in the offsets of the cut, for the first row ", 10, 5 )". Only that
        // ending is compared.
        EXPECT_EQ(journal[0].substr(journal[0].size() - strOffsets.GetLength()), strOffsets.str());
        EXPECT_EQ(UndoCount(), 1u);
        EXPECT_EQ(Label(), u"静止画プロパティ変更");
        // The picture now shows the trimmed image where its opaque part was.
        auto* pNow = static_cast<CCptDrawPicture*>(Ctrl().GetOneActiveObject());
        CKWFrameBuffer* pImage = pNow->GetOrgFrameBuffer();
        // For the first row 100 - 10 - 7 = 83 wide and 80 - 5 - 3 = 72 high.
        EXPECT_EQ(pImage->GetWidth(), static_cast<DWORD>(100 - c.l - c.r));
        EXPECT_EQ(pImage->GetHeight(), static_cast<DWORD>(80 - c.t - c.b));
        // The top byte is the alpha. An opaque first pixel shows that the cut began at the image's
        // opaque corner.
        EXPECT_EQ(pImage->GetBufferDWord()[0] >> 24, 0xFFu);
        EXPECT_DOUBLE_EQ(pNow->GetPicX(), x0 + c.l * sx);
        EXPECT_DOUBLE_EQ(pNow->GetPicY(), y0 + c.t * sy);
    }
}

TEST_F(PropertyPicturePage, SeveralPicturesDisableTheImageButtons)
{
    CCptDrawObject* pFirst = Embedded();
    CCptDrawObject* pSecond = Embedded();
    Select({pFirst, pSecond});
    ShowTab(u"静止画");
    const UINT buttons[] = {5754, 5755, 5756, 5757, 5760};
    for (UINT nID : buttons) EXPECT_FALSE(Enabled(nID)) << nID;
    // Choosing a file stays possible for several pictures, unlike the five buttons above.
    EXPECT_TRUE(Enabled(5703));
    // The edits still apply, to both.
    Type(Page(), 5731, "20");
    Leave();
    // One command and one journal line serve the whole selection, so the second picture's own
    // value is checked as well.
    EXPECT_EQ(Journal(), Lines{u"SetActivePropertyPicture(14, 2, 20)"});
    EXPECT_EQ(static_cast<CCptDrawPicture*>(pSecond)->GetConvertHsbH(), 20);
    Select({pFirst});
    Pane().UpdatePages(32783);
    for (UINT nID : buttons) EXPECT_TRUE(Enabled(nID)) << nID;
}

TEST_F(PropertyPicturePage, CopyWritesTheLinkedFileAndLeavesTheCaption)
{
    const std::string strSource = WritePng("source.png", 30, 20, 2, 2, 2, 2);
    const std::string strTarget = Path("out/copied.png");
    // The target folder has to exist before the copy; Path only joins names.
    std::filesystem::create_directories(Path("out"));
    Linked(strSource);
    ShowTab(u"静止画");
    QStringList filters;
    QStringList suggested;
    KwSetFileDialogShownHook([&](CCptDrawFileDialog& dlg) {
        filters = dlg.GetFileDialog().nameFilters();
        suggested = dlg.GetFileDialog().selectedFiles();
        dlg.GetFileDialog().selectFile(QString::fromStdString(strTarget));
        static_cast<QDialog&>(dlg.GetFileDialog()).accept();
    });
    Click(Page(), 5757);
    // The dialog offers a single filter, that of the source's own type.
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("File (*.png)"))) << filters[0].toStdString();
    ASSERT_FALSE(suggested.isEmpty());
    EXPECT_TRUE(suggested[0].endsWith(QStringLiteral("source.png"))) << suggested[0].toStdString();
    const auto read = [](const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(std::filesystem::exists(strTarget));
    // Equal byte for byte, so the file itself is copied and not encoded again from the loaded
    // image.
    EXPECT_EQ(read(strTarget), read(strSource));
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(PropertyPicturePage, ImageEditingOpensTheSourceOrSaysItIsMissing)
{
    // Has to live through both clicks, since its destructor takes the host away.
    CPictureBoxes boxes;
    s_launched.clear();
    CLayerCtrl::SetPictureLauncher(&RecordPictureLaunch);
    CLayerCtrl::SetPictureEditor(u"/opt/painter");
    const std::string strPath = WritePng("edit.png", 20, 10);
    Linked(strPath);
    ShowTab(u"静止画");
    Click(Page(), 5756);
    ASSERT_EQ(s_launched.size(), 1u);
    // The program appears twice because the recorder puts it in front of an argument list that
    // itself begins with the program.
    EXPECT_EQ(s_launched[0], (std::vector<CString>{u"/opt/painter", u"/opt/painter", CString(strPath.c_str())}));
    EXPECT_TRUE(boxes.m_texts.empty());

    // Linked cleared the cache id, so the picture depends on this file alone. Once it is gone the
    // button shows the message and the launch count stays at one.
    std::filesystem::remove(strPath);
    Click(Page(), 5756);
    EXPECT_EQ(s_launched.size(), 1u);
    EXPECT_EQ(boxes.m_texts, Lines{u"オリジナルファイルがありません"});
    ExpectSteps({});
}

TEST_F(PropertyPicturePage, ReloadFilterAndProcessingFinishTheirEdits)
{
    // Scripts both halves of a filter run: the selection dialog accepts with the test plug-in's
    // path, and the run hook stands in for the filter and returns nResult.
    const auto scriptPlugin = [](int nResult) {
        CPsPluginSelectDialog::SetDoModalHook([](CPsPluginSelectDialog& dlg) {
            dlg.m_strPluginPath = CString(kwtest::BuiltBeside("libeditor_test_psplugin.so").c_str());
            return IDOK;
        });
        // The result is captured by value because the hook is called after scriptPlugin has
        // returned. The pixels are darkened for either result, so it is the returned 0, not an
        // unchanged image, that keeps the command back.
        CKwPSPlugin::SetRunHook([nResult](CKwPSPlugin&, CKWFrameBuffer* pFb) {
            // The filter darkens the copy it is given.
            for (DWORD i = 0; i < pFb->GetWidth() * pFb->GetHeight(); ++i) pFb->GetBufferDWord()[i] &= 0xFF000000;
            return nResult;
        });
    };
    const struct {
        const char* what;
        UINT nButton;
        std::function<void()> script;
        const char16_t* pszCommand;  // the command that goes out; null: none
        bool bStep;
    } cases[] = {
        {"reload", 5704, nullptr, u"ReloadActivePicture()", true},
        {"a filter that changed the image", 5755, [scriptPlugin] { scriptPlugin(1); }, u"UpdateActivePicture", true},
        {"a filter that did not", 5755, [scriptPlugin] { scriptPlugin(0); }, nullptr, false},
        {"processing accepted", 5760,
         [] { CImageProcDialog::SetDoModalHook([](CImageProcDialog&) { return IDOK; }); }, u"UpdateActivePicture",
         true},
        {"processing cancelled", 5760,
         [] { CImageProcDialog::SetDoModalHook([](CImageProcDialog&) { return IDCANCEL; }); }, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(u"");
        Linked(WritePng("filter.png", 20, 10));
        // The hooks are set before the click, which opens the dialog at once. Reload needs none.
        if (c.script) c.script();
        ShowTab(u"静止画");
        Click(Page(), c.nButton);
        const Lines journal = c.pszCommand != nullptr ? JournalFrom(c.pszCommand) : Journal();
        if (c.pszCommand != nullptr) {
            ASSERT_FALSE(journal.empty());
        } else {
            EXPECT_TRUE(journal.empty());
        }
        EXPECT_EQ(UndoCount(), c.bStep ? 1u : 0u);
        EXPECT_EQ(m_doc->IsModified() != FALSE, c.bStep);
        if (c.bStep) {
            EXPECT_EQ(Label(), u"静止画プロパティ変更");
        }
        if (c.nButton == 5755 && c.bStep) {
            // The filtered copy replaced the image; the one the file gave
            // stays untouched on disk.
            auto* pNow = static_cast<CCptDrawPicture*>(Ctrl().GetOneActiveObject());
            // The mask clears the colour and keeps the alpha, so opaque white 0xFFFFFFFF becomes
            // 0xFF000000.
            EXPECT_EQ(pNow->GetOrgFrameBuffer()->GetBufferDWord()[0], 0xFF000000u);
            // The ending is 8 characters long. The filter keeps the image's size, so its offsets
            // are zero, unlike those of a trim.
            EXPECT_EQ(journal[0].substr(journal[0].size() - 8), u", 0, 0 )");
        }
        // Cleared after each row, so that one row's script cannot answer for the next.
        CPsPluginSelectDialog::SetDoModalHook(nullptr);
        CKwPSPlugin::SetRunHook(nullptr);
        CImageProcDialog::SetDoModalHook(nullptr);
    }
}

}  // namespace
