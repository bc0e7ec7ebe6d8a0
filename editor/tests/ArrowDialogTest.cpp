// The arrow pad on a real caption with a selected text: buttons and keys
// reach the engine with the pad's mode, the direction and the step; what
// the engine takes is modified, snapshotted and hinted, what it refuses is
// not; closing keys and the loss of activation hide the pad.

#include "editor/styles/ArrowDialog.h"

#include <QApplication>
#include <QTest>

#include <memory>

#include "editor/tests/DocTestFixture.h"
#include "engine/objects/CptDrawObject.h"

namespace {

// Clicks, key events and a deactivation event drive a visible arrow pad, and the results are read
// from the engine's journal, the undo labels, the modified flag and the view's hints. SetUp swaps
// the pad's document lookup for a lambda that returns this pointer; it is a global because a
// lambda used as a plain function pointer can't capture the fixture. Mark() sets the starting
// point of the next comparison, so it comes before the action to be measured.
CCptDrawDoc* g_pArrowDoc = nullptr;

class ArrowDialog : public CDocCommandTest {
protected:
    void SetUp() override
    {
        CDocCommandTest::SetUp();
        g_pArrowDoc = m_doc.get();
        m_pfnDoc = CArrowDialog::s_pfnActiveDocument;
        CArrowDialog::s_pfnActiveDocument = [] { return g_pArrowDoc; };
        ASSERT_EQ(Engine().AddNewText(CDblPoint{100, 100}, CDblPoint{300, 160}, 0), 1);
        m_pText = Ctrl().GetOneActiveObject();
        ASSERT_NE(m_pText, nullptr);
        // Made once the fixture has the application.
        m_pPad = std::make_unique<CArrowDialog>();
        Pad().CreateDlg(nullptr);
        Pad().m_nArrowMode = 0;
        Pad().show();
        QApplication::setActiveWindow(&Pad());
        Pad().m_btOK.setFocus(Qt::OtherFocusReason);
        // Comes last, so that a test in which the pad sends nothing can expect an empty journal.
        Mark();
    }
    void TearDown() override
    {
        // The pad is a widget and goes first, while the application and the document are still
        // there.
        m_pPad.reset();
        CArrowDialog::s_pfnActiveDocument = m_pfnDoc;
        g_pArrowDoc = nullptr;
        CDocCommandTest::TearDown();
    }
    CArrowDialog& Pad() { return *m_pPad; }
    std::u16string LastArrowLine() const
    {
        // Searches from the newest line back, so lines written after the move don't hide it; an
        // empty string means no move was sent.
        const auto lines = Journal();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind(u"ArrowMoveActiveText", 0) == 0) return *it;
        return {};
    }

    std::unique_ptr<CArrowDialog> m_pPad;
    CCptDrawObject* m_pText = nullptr;
    CCptDrawDoc* (*m_pfnDoc)() = nullptr;
};

TEST_F(ArrowDialog, EachButtonSendsItsDirectionAndStep)
{
    Pad().m_nSmallStep = 2;
    Pad().m_nLargeStep = 7;
    // Buttons 0 to 3 send directions 1 to 4 with the small step, 4 to 7 the same directions with
    // the large one: button 5 gives direction 2, step 7.
    const char16_t* lines[] = {
        u"ArrowMoveActiveText( 0, 1, 2 )", u"ArrowMoveActiveText( 0, 2, 2 )", u"ArrowMoveActiveText( 0, 3, 2 )",
        u"ArrowMoveActiveText( 0, 4, 2 )", u"ArrowMoveActiveText( 0, 1, 7 )", u"ArrowMoveActiveText( 0, 2, 7 )",
        u"ArrowMoveActiveText( 0, 3, 7 )", u"ArrowMoveActiveText( 0, 4, 7 )",
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pad().m_btArrow[i].GetDlgCtrlID(), 4001 + i);
        Mark();
        QTest::mouseClick(&Pad().m_btArrow[i], Qt::LeftButton, {}, Pad().m_btArrow[i].rect().center());
        EXPECT_EQ(LastArrowLine(), lines[i]);
        EXPECT_TRUE(Snapshot());
        EXPECT_EQ(m_doc->m_undoLabels.size(), m_nUndoBefore + 1);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_view->m_hints, (std::vector<LPARAM>{HINT_PROPERTIES_CHANGED}));
    }
}

TEST_F(ArrowDialog, ArrowKeysStepSmallOrWithCtrlLargeAndAreConsumed)
{
    Pad().m_nArrowMode = 2;
    // Left, up, right and down are 1, 2, 3 and 4. The steps 1 and 10 are not set by this test but
    // are the pad's own.
    const struct { const char* what; int nKey; Qt::KeyboardModifiers mods; const char16_t* pszLine; } keys[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, u"ArrowMoveActiveText( 2, 3, 1 )"},
        {"ctrl right", Qt::Key_Right, Qt::ControlModifier, u"ArrowMoveActiveText( 2, 3, 10 )"},
        {"up", Qt::Key_Up, Qt::NoModifier, u"ArrowMoveActiveText( 2, 2, 1 )"},
        {"ctrl left", Qt::Key_Left, Qt::ControlModifier, u"ArrowMoveActiveText( 2, 1, 10 )"},
        {"down", Qt::Key_Down, Qt::NoModifier, u"ArrowMoveActiveText( 2, 4, 1 )"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        Mark();
        // Sent to the focused button, where a real key press lands; a Qt button would otherwise
        // use an arrow key to move the focus.
        QKeyEvent press(QEvent::KeyPress, k.nKey, k.mods);
        EXPECT_TRUE(QApplication::sendEvent(&Pad().m_btOK, &press));
        EXPECT_EQ(LastArrowLine(), k.pszLine);
        EXPECT_TRUE(Snapshot());
    }
    EXPECT_TRUE(Pad().isVisible());
}

TEST_F(ArrowDialog, APressTheEngineRefusesLeavesNoUndoAndNoMark)
{
    // The journal records the call even when the locked text makes the engine refuse it, so the
    // refusal shows in the missing undo, mark and hint.
    m_pText->SetLock(1);
    QTest::mouseClick(&Pad().m_btArrow[2], Qt::LeftButton, {}, Pad().m_btArrow[2].rect().center());
    EXPECT_EQ(LastArrowLine(), u"ArrowMoveActiveText( 0, 3, 1 )");
    EXPECT_FALSE(Snapshot());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(m_view->m_hints.empty());

    // Without an active caption a press does nothing at all.
    g_pArrowDoc = nullptr;
    // Without a new mark the search would still find the line of the refused press.
    Mark();
    QTest::mouseClick(&Pad().m_btArrow[2], Qt::LeftButton, {}, Pad().m_btArrow[2].rect().center());
    EXPECT_EQ(LastArrowLine(), u"");
}

TEST_F(ArrowDialog, EnterEscapeAndLosingActivationHideThePad)
{
    for (int nKey : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(nKey);
        Pad().show();
        QTest::keyClick(&Pad().m_btOK, static_cast<Qt::Key>(nKey));
        EXPECT_FALSE(Pad().isVisible());
    }
    EXPECT_TRUE(Journal().empty());

    Pad().show();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&Pad(), &deactivate);
    // Lets a hide that was posted rather than done at once take effect before the check.
    QApplication::processEvents();
    EXPECT_FALSE(Pad().isVisible());
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app->GetProfileBinary(u"Settings", u"ArrowDlg", &pData, &nBytes));
    QWidget probe;
    // restoreGeometry returns false for bytes that are no saved geometry, so the probe shows that
    // the profile entry is usable.
    EXPECT_TRUE(probe.restoreGeometry(QByteArray(reinterpret_cast<const char*>(pData), static_cast<int>(nBytes))));
    delete[] pData;
}

} // namespace
