// The proofreading result dialog on its own, for the display suite: over a
// caption text "xab yab" with two findings it writes where its controls are
// once it shows and the number of open findings as it changes, and when the
// operator asks to re-edit, what the copy window and the caption show.
// Argument: the folder for the files.
//   dialog.txt    "name x y w h" of the dialog, the correct and copy buttons
//   state.txt     the number of open findings
//   result.txt    the modal result, the open findings, whether the caption
//                 reads "xQ yab", whether the clipboard holds "ABCD", whether
//                 the copy window shows where the dialog stood (within the
//                 window manager's frame)

#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include <cstdlib>
#include <ostream>
#include <string>

#include "editor/document/CptDrawDoc.h"
#include "editor/proof/ProofDialog.h"
#include "editor/tests/display/HostProgram.h"
#include "engine/command/CptDrawCommand.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) return 2;
    const std::string strFolder = argv[1];
    SetUpHostProgram();

    CCptDrawDoc doc;
    CCptDrawCommand& cmd = *doc.GetCommand();
    if (cmd.AddNewText({200, 250}, {1700, 500}, 0) != 1 || cmd.SetActiveTextText(u"xab yab") != 1) return 3;
    CJustRight& result = doc.m_JustRight;
    result.m_strBodyText = u"xab yab\r\n";
    const struct { uint32_t id; int start; int category; const char16_t* alt; } findings[] = {
        {1, 2, 1, u"Q"}, {2, 6, 5, u"ABCD"}};
    for (const auto& f : findings) {
        CJustRight::_PROOF p;
        p.id = f.id;
        p.start = f.start;
        p.len = 2;
        p.category = f.category;
        p.reason = u"表記の揺れ";
        p.alt[0] = f.alt;
        p.altComment[0] = u"候補";
        result.m_arrProof.push_back(p);
        result.m_arrReplacePos.push_back({f.id, f.start});
    }
    result.m_nCount = 2;

    CProofSubWindow sub;
    QRect rcModal;
    QTimer watch;
    bool bReported = false;
    size_t nLastCount = size_t(-1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CProofDialog* p = sub.GetWindow();
        if (p == nullptr || !HostWindowPlaced(p)) return;
        if (!bReported && p->IsModalRunning()) {
            rcModal = p->window()->frameGeometry();
            WriteHostFile(strFolder, "dialog", [&](std::ostream& out) {
                WriteHostRect(out, "window", p);
                WriteHostRect(out, "correct", p->GetDlgItem(3015));
                WriteHostRect(out, "copy", p->GetDlgItem(3012));
            });
            bReported = true;
        }
        if (result.m_arrProof.size() != nLastCount) {
            nLastCount = result.m_arrProof.size();
            WriteHostFile(strFolder, "state", [&](std::ostream& out) { out << nLastCount << '\n'; });
        }
    });
    watch.start(50);
    const int nResult = sub.Show(nullptr, 1, &doc, &result);

    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        CProofDialog* p = sub.GetWindow();
        if (p == nullptr || !HostWindowPlaced(p)) return;
        const QRect rc = p->window()->frameGeometry();
        const bool bPlaced = std::abs(rc.left() - rcModal.left()) <= 12 && std::abs(rc.top() - rcModal.top()) <= 40;
        WriteHostFile(strFolder, "result", [&](std::ostream& out) {
            out << nResult << ' ' << result.m_arrProof.size() << ' '
                << (doc.GetProofText() == CString(u"xQ yab\n") ? 1 : 0) << ' '
                << (QGuiApplication::clipboard()->text() == QString("ABCD") ? 1 : 0) << ' ' << (bPlaced ? 1 : 0)
                << ' ' << p->m_nMode << '\n';
        });
        done.stop();
        // Leaves the copy window up for the test's picture.
        QTimer::singleShot(1500, &application, &QApplication::quit);
    });
    done.start(100);
    application.exec();
    return 0;
}
