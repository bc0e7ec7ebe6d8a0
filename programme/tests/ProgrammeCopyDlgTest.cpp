// The programme copy dialog offscreen: names typed into its edit and the
// OK button clicked, the boxes answered and kept.

#include "programme/windows/ProgrammeCopyDlg.h"

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "programme/tests/QvsControlsTestSupport.h"

namespace {

// Registers itself as the message box host for as long as it lives. The destructor clears the host
// instead of putting an earlier one back, so two of these must not overlap.
class CKeptBoxes : public IKwMessageBoxHost {
public:
    CKeptBoxes() { KwSetMessageBoxHost(this); }
    ~CKeptBoxes() override { KwSetMessageBoxHost(nullptr); }
    // Answering at once keeps a box from waiting inside the dialog's event loop; text, caption and
    // type of one box share an index in the three lists.
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strText.ToUtf8());
        m_captions.push_back(strCaption.ToUtf8());
        m_types.push_back(nType);
        return IDOK;
    }
    std::vector<std::string> m_texts, m_captions;
    std::vector<UINT> m_types;
};

class ProgrammeCopyDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qvstest::EnsureControlsApplication(); }
    // Runs the dialog over source "PRG"; fnAct acts once it is up, and a
    // dialog still up afterwards is ended with 5.
    int Run(CCpyProgram& dlg, std::function<void(CCpyProgram&)> fnAct)
    {
        dlg.m_strSourceName = u"PRG";
        // Queued before DoModal, whose event loop fires it; dlg outlives the call, so the
        // reference holds. The events are processed after fnAct so that a closing it caused has
        // taken effect before visibility is asked. The 5 tells a dialog that stayed up from an
        // accepted one, 0, and a cancelled one, -1.
        QTimer::singleShot(0, [&dlg, fnAct] {
            fnAct(dlg);
            QApplication::processEvents();
            if (dlg.isVisible()) dlg.EndDialog(5);
        });
        return dlg.DoModal();
    }
    static void Click(CKWButton& button) { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); }
    static void Type(CCpyProgram& dlg, const QString& text)
    {
        QWidget* pField = dlg.GetNameEdit().GetField();
        // Key by key, with the character as the key's text (what an input
        // method hands over for characters no key has).
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, pField != nullptr ? pField : &dlg.GetNameEdit(), Qt::Key_unknown,
                                QString(ch), Qt::NoModifier);
    }
    CKeptBoxes m_boxes;
};

TEST_F(ProgrammeCopyDlgTest, ChecksTheNameInOrder)
{
    // Kept in a variable because the table below holds its c_str(), which must stay valid through
    // the loop.
    const std::string strForbidden = "番組名には次の文字は使えません。\n  \\ / : . , ; * ? \" < > |";
    // The rows follow the order of the checks. prg is refused against the source PRG, so letter
    // case does not count, while PRG2 passes, as a name that merely begins like the source is
    // another one. €x€ names the € once, under a caption of its own.
    const struct {
        const char16_t* pszTyped;
        int nResult;
        const char* pszText;      // null: no box
        const char* pszCaption;
    } cases[] = {
        {u"", 5, "複写先番組名を入力して下さい", "番組複写"},
        {u"a.b", 5, strForbidden.c_str(), "番組複写"},
        // The full stop is refused before the code page is looked at.
        {u"€.b", 5, strForbidden.c_str(), "番組複写"},
        {u"prg", 5, "同じ番組は、複写できません", "番組複写"},
        {u"€x€", 5, "番組名には次の文字は使えません。\n  €", "番組の複写"},
        {u"ＡＢ", 0, nullptr, nullptr},
        {u"PRG2", 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.pszTyped).ToUtf8());
        // The boxes are kept for the whole test, so each round starts from empty lists.
        m_boxes.m_texts.clear();
        m_boxes.m_captions.clear();
        m_boxes.m_types.clear();
        CCpyProgram dlg;
        bool bStillUp = false;
        const int nResult = Run(dlg, [&](CCpyProgram& d) {
            Type(d, QString::fromUtf16(c.pszTyped));
            Click(d.GetOkButton());
            QApplication::processEvents();
            // Read here because Run ends a dialog that is still up, after which it could not be
            // told from one that closed itself.
            bStillUp = d.isVisible();
        });
        EXPECT_EQ(nResult, c.nResult);
        if (c.pszText == nullptr) {
            EXPECT_TRUE(m_boxes.m_texts.empty());
            EXPECT_EQ(dlg.GetName().ToUtf8(), CString(c.pszTyped).ToUtf8());
            continue;
        }
        EXPECT_TRUE(bStillUp);
        ASSERT_EQ(m_boxes.m_texts.size(), 1u);
        EXPECT_EQ(m_boxes.m_texts[0], c.pszText);
        EXPECT_EQ(m_boxes.m_captions[0], c.pszCaption);
        EXPECT_EQ(m_boxes.m_types[0], static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
}

TEST_F(ProgrammeCopyDlgTest, EnterAndEscapeDoNothingCancelAndCloseBoxGiveMinusOne)
{
    {
        CCpyProgram dlg;
        bool bStillUp = false;
        const int nResult = Run(dlg, [&](CCpyProgram& d) {
            // With a valid name in the edit, an Enter taken for OK would end the dialog with 0
            // instead of the 5.
            Type(d, QStringLiteral("NEW"));
            QWidget* pField = d.GetNameEdit().GetField();
            QWidget* pTarget = pField != nullptr ? pField : &d.GetNameEdit();
            QTest::keyClick(pTarget, Qt::Key_Return);
            QTest::keyClick(pTarget, Qt::Key_Enter);
            QTest::keyClick(pTarget, Qt::Key_Escape);
            QApplication::processEvents();
            bStillUp = d.isVisible();
        });
        EXPECT_TRUE(bStillUp);
        EXPECT_EQ(nResult, 5);
        EXPECT_TRUE(m_boxes.m_texts.empty());
    }
    {
        CCpyProgram dlg;
        EXPECT_EQ(Run(dlg, [](CCpyProgram& d) { Click(d.GetCancelButton()); }), -1);
    }
    {
        CCpyProgram dlg;
        EXPECT_EQ(Run(dlg, [](CCpyProgram& d) { d.window()->close(); }), -1);
    }
}

TEST_F(ProgrammeCopyDlgTest, ShowsItsTextsWithTheFocusInTheEdit)
{
    CCpyProgram dlg;
    dlg.m_strSourceName = u"PRG";
    // The checks run once the dialog's own start-up events are through.
    QTimer::singleShot(0, [&dlg] {
        QTimer::singleShot(0, [&dlg] {
            EXPECT_EQ(dlg.GetLabel().m_strText.ToUtf8(), "複写先番組名:");
            EXPECT_EQ(dlg.GetOkButton().m_strText.ToUtf8(), "開始");
            EXPECT_EQ(dlg.GetCancelButton().m_strText.ToUtf8(), "キャンセル");
            EXPECT_EQ(dlg.windowTitle().toStdString(), "番組複写");
            // The window's own focus widget is asked since it is known even when the window is not
            // active, as may be the case offscreen. The focus may sit on the edit or on the field
            // inside it.
            QWidget* pFocus = dlg.window()->focusWidget();
            EXPECT_TRUE(pFocus == &dlg.GetNameEdit() || dlg.GetNameEdit().isAncestorOf(pFocus));
            dlg.EndDialog(5);
        });
    });
    EXPECT_EQ(dlg.DoModal(), 5);
}

} // namespace
