// The text page driven as the operator drives it: typing into its edits and
// leaving them, Enter, spin steps, clicks and the font dialog, with the
// engine's journal and the stored values as what comes out.
#include "editor/tests/PropertyTestSupport.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "editor/controls/CptDrawEdit.h"
#include "editor/controls/CptDrawFontDialog.h"
#include "editor/tests/ModalBoxFinder.h"
#include "engine/objects/CptDrawText.h"
#include "platform/KeyState.h"

namespace {

// Drives the text page of the property pane and checks what comes out at the other end: the line
// in the engine's journal, the undo step and the value stored in the text object. A test first
// makes and prepares a text through the engine, then calls ShowSelection, and only then touches
// the controls. That order matters because ShowSelection fills the page from the object and marks
// the journal last, so the preparation is not counted as the operator's doing.
class PropertyTextPage : public CPropertyTest {
public:
    CPropertyTextPage& Page() { return Pane().m_pageText; }
    // The cast is unchecked, so the caller must know that the object is a text.
    CCptDrawText* AsText(CCptDrawObject* p) { return static_cast<CCptDrawText*>(p); }
    QWidget* Item(UINT nID) { return Page().GetDlgItem(static_cast<int>(nID)); }
    CCptDrawEdit* Edit(UINT nID) { return static_cast<CCptDrawEdit*>(Item(nID)); }
    // The pane shows the selection; the text page is current.
    void ShowSelection()
    {
        Pane().UpdatePages(32783);
        App().InstallKeyFilter();
        // With strong focus the view can take the focus by click or Tab, so an edit has somewhere
        // to lose it to.
        m_pView->setFocusPolicy(Qt::StrongFocus);
        Mark();
    }
    // The base class must be named here: this shorter form hides the inherited one, and a plain
    // call with three arguments would not compile.
    void Type(UINT nID, const char* pszText) { CPropertyTest::Type(Page(), nID, pszText); }
    void Enter(UINT nID) { CPropertyTest::Enter(Page(), nID); }
    void StepUp(UINT nSpin) { StepSpin(Page(), nSpin, true); }
    void StepDown(UINT nSpin) { StepSpin(Page(), nSpin, false); }
};

// What an edit shows and what is sent can differ. A size stored as -40 shows as 40px, and 30 typed
// over it goes out as -30. With RotatoryDirection=1 a stored 30 shows as -30°; one step up makes
// that -29, which goes out as 29. A distortion of 75 is cut to 60.
TEST_F(PropertyTextPage, TypedValuesSendTheirPropertyInTheirForm)
{
    const struct {
        const char* what;
        const char16_t* pszIni;
        // Runs on the new text before the page is shown; null leaves the text as it was made.
        std::function<void(CCptDrawText&)> prepare;
        UINT nEdit;
        // Null skips the check of the shown text, for cases where it has no bearing.
        const char16_t* pszShown;
        std::function<void(PropertyTextPage&)> act;
        // An empty list means that the act must send nothing and leave no undo step.
        std::vector<std::u16string> journal;
    } cases[] = {
        {"a size stored negative", u"", [](CCptDrawText& t) { t.SetCaretFontSize(-40, 0); }, 5320, u"40px",
         [](PropertyTextPage& f) { f.Type(5320, "30"); f.Leave(); },
         {u"SetActivePropertyText(10, 3, -30.000000)"}},
        {"a distortion beyond 60", u"", nullptr, 5341, u"0°",
         [](PropertyTextPage& f) { f.Type(5341, "75"); f.Leave(); },
         {u"SetActivePropertyText(17, 3, 60.000000)"}},
        {"a line rotation turned the other way", u"RotatoryDirection=1\r\n",
         [](CCptDrawText& t) { t.SetRotationAngle(30); }, 5335, u"-30°",
         [](PropertyTextPage& f) { f.Type(5335, "45"); f.Leave(); },
         {u"SetActivePropertyText(15, 3, -45.000000)"}},
        {"a spin step on the turned rotation", u"RotatoryDirection=1\r\n",
         [](CCptDrawText& t) { t.SetRotationAngle(30); }, 5335, u"-30°",
         [](PropertyTextPage& f) { f.StepUp(5336); },
         {u"SetActivePropertyText(15, 3, 29.000000)"}},
        {"a line rotation with the engine's direction", u"RotatoryDirection=0\r\n",
         [](CCptDrawText& t) { t.SetRotationAngle(30); }, 5335, u"30°",
         [](PropertyTextPage& f) { f.Type(5335, "45"); f.Leave(); },
         {u"SetActivePropertyText(15, 3, 45.000000)"}},
        {"a size step up", u"", nullptr, 5320, u"32px", [](PropertyTextPage& f) { f.StepUp(5321); },
         {u"SetActivePropertyText(10, 3, 33.000000)"}},
        {"a size step down at the spin's end", u"", [](CCptDrawText& t) { t.SetCaretFontSize(1, 0); }, 5320, u"1px",
         [](PropertyTextPage& f) { f.StepDown(5321); }, {}},
        {"centred", u"", nullptr, 5320, nullptr, [](PropertyTextPage& f) { f.Click(f.Page(), 5307); },
         {u"SetActivePropertyText(5, 2, 2)"}},
        {"right", u"", nullptr, 5320, nullptr, [](PropertyTextPage& f) { f.Click(f.Page(), 5308); },
         {u"SetActivePropertyText(5, 2, 1)"}},
        {"a width typed without the link", u"", nullptr, 5323, u"100%",
         [](PropertyTextPage& f) { f.Type(5323, "150"); f.Leave(); },
         {u"SetActivePropertyText(11, 3, 150.000000)"}},
        {"an unchanged value and Enter", u"", nullptr, 5320, nullptr, [](PropertyTextPage& f) { f.Type(5329, ""); f.Enter(5329); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.pszIni);
        CCptDrawText* pText = AsText(Text());
        if (c.prepare) c.prepare(*pText);
        ShowSelection();
        ASSERT_EQ(CurrentTab(), u"文字列");
        if (c.pszShown != nullptr) { EXPECT_EQ(Edit(c.nEdit)->GetWindowText().str(), c.pszShown); }
        c.act(*this);
        EXPECT_EQ(Journal(), c.journal);
        // Each line sent makes one undo step, so the two counts must agree, also at nought.
        EXPECT_EQ(UndoCount(), c.journal.size());
        if (!c.journal.empty()) { EXPECT_EQ(Label(), u"文字列プロパティ変更"); }
    }
}

// With sizes 40 and 60 selected the edit shows the first one with an asterisk, *40px. The asterisk
// means that the sizes differ.
TEST_F(PropertyTextPage, MixedSizesShowTheFirstMarkedAndATypedSizeReachesBoth)
{
    CCptDrawText* pFirst = AsText(Text());
    pFirst->SetCaretFontSize(40, 0);
    CCptDrawText* pSecond = AsText(Text());
    pSecond->SetCaretFontSize(60, 0);
    Select({pFirst, pSecond});
    ShowSelection();
    ASSERT_EQ(CurrentTab(), u"文字列");
    EXPECT_EQ(Edit(5320)->GetWindowText().str(), u"*40px");
    Edit(5320)->GetField()->setFocus(Qt::MouseFocusReason);
    // Enter on the untouched edit must not send the shown 40, or the second text would lose its
    // 60.
    Enter(5320);
    EXPECT_TRUE(Journal().empty());

    Type(5320, "50");
    Leave();
    // One line is enough for both texts, since the engine applies the property to the whole
    // selection.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyText(10, 3, 50.000000)"});
    EXPECT_EQ(pFirst->GetCaretFontSize(), 50);
    EXPECT_EQ(pSecond->GetCaretFontSize(), 50);
    // Now shared, the size shows without the mark.
    EXPECT_EQ(Edit(5320)->GetWindowText().str(), u"50px");
}

TEST_F(PropertyTextPage, TheLinkBoxSendsWidthAndHeightTogether)
{
    CCptDrawText* pText = AsText(Text());
    ShowSelection();
    Click(Page(), 5375);
    EXPECT_TRUE(Journal().empty());
    Type(5323, "150");
    Leave();
    // With the link set the width goes out as property 33 instead of 11, and this single line
    // changes the height as well.
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyText(33, 3, 150.000000)"});
    EXPECT_EQ(pText->GetCaretFontWidthPer(), 150);
    EXPECT_EQ(pText->GetCaretFontHeightPer(), 150);
    EXPECT_EQ(Edit(5326)->GetWindowText().str(), u"150%");
}

TEST_F(PropertyTextPage, EditingShowsOnlyTheCharacterAttributes)
{
    for (const bool bLegacy : {false, true}) {
        SCOPED_TRACE(bLegacy);
        Start(bLegacy ? u"[SUPPORT]\r\nEnableLegacy=1\r\n" : u"");
        // A new text is left in editing.
        ASSERT_EQ(Engine().AddNewText({600, 100}, {900, 200}, 0), 1);
        // Taken while the new text is the one active object, because the selection is dropped
        // further down and the same text must be selected again.
        CCptDrawObject* pText = Ctrl().GetOneActiveObject();
        ShowSelection();
        EXPECT_EQ(Tabs(), std::vector<std::u16string>{u"文字列"});
        const UINT wholeText[] = {5304, 5306, 5309, 5312, 5314, 5332, 5335, 5341, 5344, 5348, 5366, 5376, 5370};
        EXPECT_FALSE(Item(5374)->isHidden());
        // These controls act on the text as a whole, so they are hidden while single characters
        // are being edited; 5374 is shown in their place.
        for (UINT nID : wholeText) EXPECT_TRUE(Item(nID)->isHidden()) << nID;
        EXPECT_FALSE(Item(5320)->isHidden());

        Ctrl().UnSelectAllObject();
        Engine().SelectObject(pText, 0);
        ShowSelection();
        EXPECT_TRUE(Item(5374)->isHidden());
        for (UINT nID : wholeText) EXPECT_FALSE(Item(nID)->isHidden()) << nID;
        // These two depend on the EnableLegacy setting too: a selected text shows them with it and
        // hides them without it.
        for (UINT nID : {5372u, 5373u}) EXPECT_EQ(Item(nID)->isHidden(), !bLegacy) << nID;
    }
}

TEST_F(PropertyTextPage, TheFontDialogsChoiceIsSentQuoted)
{
    ASSERT_EQ(Engine().AddNewText({600, 100}, {900, 200}, 0), 1);
    for (char16_t c : {u'A', u'B', u'C'}) ASSERT_EQ(Engine().DoActiveTextChar(c, 1, 0, FALSE), 1);
    CCptDrawText* pText = AsText(Ctrl().GetOneActiveObject());
    ASSERT_EQ(pText->GetText().str(), u"ABC");
    // Shift and the left arrow select the last character.
    KwSetKeyState(KW_VK_SHIFT, 1);
    Engine().DoActiveTextKeyDown(37, 1, 0);
    // Shift is let go before the page is used, so that nothing after this line runs with the key
    // held.
    KwSetKeyState(KW_VK_SHIFT, 0);
    ASSERT_EQ(pText->GetSelectText().str(), u"C");
    ShowSelection();
    ASSERT_EQ(Pane().m_wndTab.GetItemCount(), 1);
    // The sample is the selected C and not the whole ABC.
    EXPECT_EQ(Page().m_strSampleText.str(), u"C");

    CString strSample;
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The dialog's own event loop runs this, and strSample is still alive then.
    QTimer::singleShot(0, [&strSample] {
        auto* pDlg = FindModalBox<CCptDrawFontDialog>();
        ASSERT_NE(pDlg, nullptr);
        strSample = pDlg->m_strSampleText;
        pDlg->m_edit.SetWindowText(u"Noto Sans");
        pDlg->OnCommand(IDOK);
    });
    Click(Page(), 5318);
    EXPECT_EQ(strSample.str(), u"C");
    EXPECT_EQ(Journal(), std::vector<std::u16string>{u"SetActivePropertyText(9, 4, \"Noto Sans\")"});
    EXPECT_EQ(Edit(5317)->GetWindowText().str(), u"Noto Sans");
}

}  // namespace

namespace {

// Returns a copy, so a picture kept here stays as it was when the text is drawn again. A text
// without a buffer gives an empty list.
std::vector<DWORD> Pixels(CCptDrawText* t)
{
    CKWFrameBuffer* pFb = t->GetFrameBuffer();
    if (pFb->GetBufferDWord() == nullptr) return {};
    return {pFb->GetBufferDWord(), pFb->GetBufferDWord() + size_t(pFb->GetWidth()) * pFb->GetHeight()};
}

// Counts the pixels whose top byte, the alpha, is not zero: 0x01000000 counts, 0x00FFFFFF does
// not.
size_t Ink(const std::vector<DWORD>& pixels)
{
    return size_t(std::count_if(pixels.begin(), pixels.end(), [](DWORD c) { return (c >> 24) != 0; }));
}

} // namespace

// A selected text already bold: the check shows it, a click takes the bold
// off (the plain picture again) and a second click puts it back.
TEST_F(PropertyTextPage, TheBoldCheckTurnsABoldTextPlainAndBack)
{
    CCptDrawText* pText = AsText(Text());
    for (const char16_t c : std::u16string(u"KWKW")) pText->OnChar(c, 1);
    pText->SetEdit(0);
    pText->Create();
    const std::vector<DWORD> plain = Pixels(pText);
    // Without this check two empty pictures would compare equal further down and the test would
    // prove nothing.
    ASSERT_GT(Ink(plain), 0u);
    pText->SetCaretFontBold(1);
    pText->Create();
    const std::vector<DWORD> bold = Pixels(pText);
    // Bold must really cover more pixels in the font used, or taking it off could not be seen in
    // the picture.
    ASSERT_GT(Ink(bold), Ink(plain));
    ShowSelection();
    ASSERT_EQ(CurrentTab(), u"文字列");
    ASSERT_EQ(static_cast<CButton*>(Item(5301))->GetCheck(), 1);

    Click(Page(), 5301);
    EXPECT_EQ(pText->GetCaretFontBold(), 0) << testing::PrintToString(Journal());
    EXPECT_EQ(static_cast<CButton*>(Item(5301))->GetCheck(), 0);
    // Compared inside EXPECT_TRUE so that a failure prints the two ink counts and not every pixel.
    EXPECT_TRUE(Pixels(pText) == plain) << Ink(Pixels(pText)) << " inked, plain " << Ink(plain);
    Click(Page(), 5301);
    EXPECT_EQ(pText->GetCaretFontBold(), 1);
    EXPECT_TRUE(Pixels(pText) == bold);
    EXPECT_EQ(Journal().size(), 2u) << testing::PrintToString(Journal());
}
