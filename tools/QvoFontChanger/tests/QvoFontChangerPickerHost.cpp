// The font replacer's own start-up path (CQvoFontChangerApp::InitInstance, as main calls
// it) in a process of the test's. Once the main dialog shows, the host
// presses its programme picker (button 1004), reports the selection window
// that opens and closes it without a choice; a message box is reported and
// answered with OK. When the picker has answered, the host reports edit
// 1002 and closes the main dialog, so the program ends with its end line.
// The report ($KW_PICKER_REPORT), one line each:
//   window <template> <mode> <known> <folder>...   the window's template by
//       its class (510 to 513), the mode its engine was given, 1 when
//       the engine holds it as its open window, the engine's locations
//   box <text>
//   edit <text of 1002>
#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "editor/controls/CptDrawMsgBox.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/FileSelect.h"
#include "programme/windows/FileSelectAbc.h"
#include "programme/windows/FileSelectDate.h"
#include "programme/windows/FileSelectTx.h"
#include "tools/QvoFontChanger/QvoFontChangerDlg.h"

namespace {

using OVRIN::QvoFontChanger::CQvoFontChangerDlg;

void Report(const std::string& strLine)
{
    const char* pszPath = std::getenv("KW_PICKER_REPORT");
    if (pszPath != nullptr) std::ofstream(pszPath, std::ios::app) << strLine << '\n';
}

template <class T>
T* Shown()
{
    for (QWidget* p : QApplication::allWidgets())
        if (auto* pWanted = dynamic_cast<T*>(p); pWanted != nullptr && p->isVisible()) return pWanted;
    return nullptr;
}

// The window's template and its engine as the window holds them.
void ReportWindow(IQvsSelectWindow& window)
{
    int nTemplate = 0;
    CQvsScSelectInit* pEngine = nullptr;
    if (auto* pTx = dynamic_cast<CFileSelectTx*>(&window)) nTemplate = 512, pEngine = pTx->m_pEngine;
    else if (auto* pAbc = dynamic_cast<CFileSelectAbc*>(&window)) nTemplate = 513, pEngine = pAbc->m_pEngine;
    else if (auto* pPlaylist = dynamic_cast<CFileSelect*>(&window)) nTemplate = 510, pEngine = pPlaylist->m_pEngine;
    else if (auto* pDate = dynamic_cast<CFileSelectDate*>(&window)) nTemplate = 511, pEngine = pDate->m_pEngine;
    std::string strLine = "window " + std::to_string(nTemplate);
    if (pEngine != nullptr) {
        strLine += ' ' + std::to_string(pEngine->GetMode());
        strLine += pEngine->GetOpenWindow(pEngine->GetProgManagementFlag()) == &window ? " 1" : " 0";
        for (const CString& strFolder : pEngine->GetFolderList()) strLine += ' ' + strFolder.ToUtf8();
    }
    Report(strLine);
}

void Watch()
{
    static bool s_bPressed = false;
    static std::set<const void*> s_seen;
    if (auto* pBox = Shown<CCptDrawMsgBox>()) {
        if (s_seen.insert(pBox).second) {
            Report("box " + pBox->m_strText.ToUtf8());
            pBox->EndDialog(IDOK);
        }
        return;
    }
    if (auto* pWindow = Shown<IQvsSelectWindow>()) {
        if (s_seen.insert(pWindow).second) {
            ReportWindow(*pWindow);
            if (auto* pDialog = dynamic_cast<CKwTemplateDialog*>(pWindow)) pDialog->EndDialog(IDCANCEL);
        }
        return;
    }
    CQvoFontChangerDlg* pMain = Shown<CQvoFontChangerDlg>();
    if (pMain == nullptr || s_bPressed) return;
    s_bPressed = true;
    // Pressed from a call of its own: the picker's window runs its own
    // loop, in which this watch goes on.
    QTimer::singleShot(0, pMain, [pMain] {
        static_cast<CButton*>(pMain->GetDlgItem(CQvoFontChangerDlg::IDC_PROGRAM_PICK))->Click();
        Report("edit " + pMain->GetDlgItem(CQvoFontChangerDlg::IDC_PROGRAM_EDIT)->GetWindowText().ToUtf8());
        pMain->EndDialog(IDOK);
    });
}

void StartWatch()
{
    auto* pTimer = new QTimer(QCoreApplication::instance());
    QObject::connect(pTimer, &QTimer::timeout, &Watch);
    pTimer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartWatch)

int main(int argc, char** argv) { return OVRIN::QvoFontChanger::CQvoFontChangerApp().InitInstance(argc, argv); }
