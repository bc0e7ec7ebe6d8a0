/*
 * Checks the frame's keyboard and command helpers: the log line for a command, the test for save
 * commands, clipboard keys in a toolbar combo, the stored accelerator table, and the mapping from
 * Qt keys to virtual keys. Tests without the application call the helpers directly and compare
 * results with small tables. The combo test also needs a shown, active window, because routing
 * depends on real focus. The storage test runs on the application fixture, since the table goes
 * through the application's registry section.
 */
#include "editor/frame/FrameKeyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "editor/tests/AppTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/DocView.h"
#include "editor/tests/AccelFlags.h"

namespace {

// Compares in order and field by field; a raw memory comparison would also see the padding that
// follows fVirt in ACCEL.
bool SameTable(const std::vector<ACCEL>& a, const std::vector<ACCEL>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd) return false;
    return true;
}

}  // namespace

TEST(FrameCommandLog, LinesNameTheCommandOrItsNumber)
{
    // A command without a known name falls back to its number in eight hex digits: 32778 is
    // 0x800A, so the line reads cmd:0x0000800A. Code 1 adds (ACC) to either form.
    const struct { UINT id, code; const char16_t* line; } cases[] = {
        {57601, 0, u"ID_FILE_OPEN"},
        {57601, 1, u"ID_FILE_OPEN(ACC)"},
        {32778, 0, u"cmd:0x0000800A"},
        {32778, 1, u"cmd:0x0000800A(ACC)"},
        {33640, 0, u"ID_EDIT_STYLE_DECORATE_PASTE"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatCommandLogLine(c.id, c.code), CString(c.line)) << c.id;

    struct CLine { int level, type; std::u16string source, message; int flush; };
    std::vector<CLine> lines;
    // The hook is a plain function pointer, so the lambda captures nothing and gets the vector
    // back through p.
    CVyrLog::SetHookFuncInfo(
        [](void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int flush) -> int64_t {
            static_cast<std::vector<CLine>*>(p)->push_back({level, type, s, m, flush});
            return 1;
        },
        &lines);
    LogFrameCommand(57601, 1);
    LogFrameCommand(57601, 2);   // neither menu nor accelerator
    // Unhook before the first ASSERT: a failing ASSERT returns at once, and the hook would keep a
    // pointer to the dead local vector.
    CVyrLog::SetHookFuncInfo(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 0);
    EXPECT_EQ(lines[0].type, 1);
    EXPECT_EQ(lines[0].source, u"");
    EXPECT_EQ(lines[0].message, u"ID_FILE_OPEN(ACC)");
    EXPECT_EQ(lines[0].flush, 1);
}

TEST(FrameCommandLog, SaveCommands)
{
    // The save commands form two runs, 32778 to 32781 and 57603 to 57604; the next loop probes the
    // numbers on both sides of each run.
    for (UINT nID : {32778u, 32779u, 32780u, 32781u, 57603u, 57604u}) EXPECT_TRUE(IsSaveCommand(nID)) << nID;
    for (UINT nID : {32777u, 32782u, 57600u, 57601u, 57602u, 57605u}) EXPECT_FALSE(IsSaveCommand(nID)) << nID;
}

TEST(FrameComboClipboard, ClipboardKeysGoToTheFocusedComboOnly)
{
    EnsureKitApplication();
    QWidget window;
    CComboBox size(&window, CBS_DROPDOWN);
    size.SetDlgCtrlID(ID_TOOLBAR_COMBO_SIZE_PIXEL);
    CComboBox other(&window, CBS_DROPDOWN);
    other.SetDlgCtrlID(1234);
    window.show();
    // Qt gives keyboard focus only inside the active window, so activation comes before setFocus
    // and the events are processed before the focus is checked.
    QApplication::setActiveWindow(&window);
    QLineEdit* pEdit = size.GetEditField();
    ASSERT_NE(pEdit, nullptr);

    pEdit->setText(u"48"_qs);
    pEdit->selectAll();
    pEdit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(pEdit->hasFocus());
    // A text unlike the field's content, so the later clipboard check can pass only if the copy
    // really took place.
    QApplication::clipboard()->setText(u"canvas"_qs);

    EXPECT_EQ(FindFocusedToolBarCombo(ID_TOOLBAR_COMBO_SIZE_PIXEL), &size);
    EXPECT_EQ(FindFocusedToolBarCombo(ID_TOOLBAR_COMBO_FONT_NAME), nullptr);
    EXPECT_FALSE(RouteComboClipboard(57600));
    // The three commands build on each other: 57634 copies 48 and leaves it selected, 57635 cuts
    // that selection and empties the field, and 57637 pastes it back.
    EXPECT_TRUE(RouteComboClipboard(57634));
    EXPECT_EQ(QApplication::clipboard()->text(), u"48"_qs);
    EXPECT_TRUE(RouteComboClipboard(57635));
    EXPECT_EQ(pEdit->text(), QString());
    EXPECT_TRUE(RouteComboClipboard(57637));
    EXPECT_EQ(pEdit->text(), u"48"_qs);

    // Another combo with the focus keeps the keys for the frame's commands.
    other.GetEditField()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(RouteComboClipboard(57634));
}

class FrameKeyboardState : public CAppTest {};

TEST_F(FrameKeyboardState, StoredTableReadsBackAndDamagedBytesAreRefused)
{
    m_pApp = std::make_unique<CCptDrawApp>();
    StartApp(*m_pApp);
    std::vector<ACCEL> table;
    // Nothing has been stored yet, so loading must report failure.
    EXPECT_FALSE(LoadKeyboardState(*m_pApp, table));

    const std::vector<ACCEL> saved{{V | C, 'N', 57600}, {V | S | C, 'O', 57601}};
    SaveKeyboardState(*m_pApp, saved);
    EXPECT_TRUE(KeyExists(m_pApp->GetRegSectionPath(u"Keyboard-0")));
    ASSERT_TRUE(LoadKeyboardState(*m_pApp, table));
    EXPECT_TRUE(SameTable(table, saved));

    const BYTE truncated[] = {3, 0, V, 0, 'N', 0, 0, 0xE1};
    const BYTE hugeCount[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    // Starts as a copy of the saved table, so a parser that cleared or partly filled its output
    // before refusing would be caught by the last check.
    std::vector<ACCEL> kept = saved;
    EXPECT_FALSE(ParseKeyboardState(truncated, sizeof(truncated), kept));
    EXPECT_FALSE(ParseKeyboardState(hugeCount, sizeof(hugeCount), kept));
    EXPECT_FALSE(ParseKeyboardState(nullptr, 0, kept));
    EXPECT_TRUE(SameTable(kept, saved));
}

TEST(FrameKeys, SignKeysFollowTheirCharacters)
{
    // Semicolon and plus share 187, and minus and equal share 189, as on a Japanese keyboard where
    // each pair sits on one key. The keypad flag separates the keypad signs: minus gives 109 there
    // instead of 189.
    const struct { int key; bool keypad; UINT vk; } cases[] = {
        {Qt::Key_Semicolon, false, 187}, {Qt::Key_Plus, false, 187}, {Qt::Key_Minus, false, 189},
        {Qt::Key_Equal, false, 189},     {Qt::Key_Minus, true, 109}, {Qt::Key_Plus, true, 107},
    };
    for (const auto& c : cases) EXPECT_EQ(KwVirtualKeyFromQt(c.key, c.keypad), c.vk) << c.key;
}
