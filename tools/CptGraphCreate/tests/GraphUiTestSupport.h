#pragma once
// Shared by the graph maker's window tests: the offscreen application with
// the project's fonts, the delivery of posted messages, the message boxes
// answered and recorded by the test, and a parent window that keeps the
// messages posted to it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "editor/tests/KitTestSupport.h"
#include "platform/FontSetup.h"
#include "platform/MessageBox.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/Wnd.h"

namespace graphui {

inline void EnsureApplication()
{
    EnsureKitApplication();
    static const bool s_bFonts = KwFontSetup();
    (void)s_bFonts;
}

// Every box shown, with its type; a question gets m_nAnswer.
class CBoxes : public IKwMessageBoxHost {
public:
    CBoxes() { KwSetMessageBoxHost(this); }
    ~CBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_shown.push_back({strText.ToUtf8(), nType});
        m_captions.push_back(strCaption.ToUtf8());
        return (nType & MB_TYPEMASK) == MB_YESNO ? m_nAnswer : IDOK;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& [text, type] : m_shown) out.push_back(text);
        return out;
    }
    std::vector<std::pair<std::string, UINT>> m_shown;
    std::vector<std::string> m_captions;
    int m_nAnswer = IDYES;
};

// A window that keeps every message its target receives.
class CRecordingParent : public CWnd {
public:
    CRecordingParent() { resize(400, 400); }
    std::vector<UINT> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A modal dialog that has not been ended yet.
inline bool IsOpen(const QWidget& dlg) { return dlg.window() != &dlg && dlg.window()->isVisible(); }

// Runs a dialog modally; fn acts once it is up and may end it, else it
// is cancelled. The dialog's result.
template <class TDialog, class TFn>
int RunModal(TDialog& dlg, const TFn& fn)
{
    QTimer::singleShot(0, [&dlg, fn] {
        fn();
        if (IsOpen(dlg)) dlg.EndDialog(IDCANCEL);
    });
    return dlg.DoModal();
}

inline void Deliver()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A private folder (CTempRootTest) for the files a window reads.
class CUiTest : public CTempRootTest {
protected:
    // Before the fixtures' own windows are made.
    CUiTest() { EnsureApplication(); }
    CKwQtMessagePump m_pump;
};

} // namespace graphui
