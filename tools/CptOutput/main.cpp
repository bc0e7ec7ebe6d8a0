// CptOutput: renders a stored caption into numbered images or a movie,
// previews it or counts its frames, as another program's command line or
// the operator's input dialog asks.

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include "editor/controls/LayoutUnits.h"

#include "platform/CommandLine.h"
#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"
#include "tools/CptOutput/CptOutputApp.h"
#include "tools/CptOutput/CptOutputDialogs.h"

namespace {

class CQtMessageBoxHost : public IKwMessageBoxHost {
public:
    int Show(const CString& strText, const CString& strCaption, UINT) override
    {
        const CString strTitle = strCaption.IsEmpty() ? CString(u"CptOutput") : strCaption;
        QMessageBox::information(nullptr, QString::fromStdU16String(strTitle.str()),
                                 QString::fromStdU16String(strText.str()));
        return IDOK;
    }
};

// This build has no output worker and no dialogs yet: an output cannot be
// started, and the operator's input dialog answers as cancelled.
class CNoDialogs : public ICptOutputDialogs {
public:
    OUTPUT_RESULT RunOutput(const CCptOutputSettings&) override
    {
        CVyrLog::AddGlobalLog(2, 0, u"app", u"output dialog not available in this build", 1);
        return {1, 0};
    }
    void RunPreview(const CString&, DWORD) override
    {
        CVyrLog::AddGlobalLog(2, 0, u"app", u"preview dialog not available in this build", 1);
    }
    int RunInput(CCptOutputInputValues&) override
    {
        CVyrLog::AddGlobalLog(2, 0, u"app", u"input dialog not available in this build", 1);
        return IDCANCEL;
    }
};

} // namespace

int main(int argc, char** argv)
{
    KwSetProcessArguments(argc, argv);
    QApplication application(argc, argv);
    // The dialogs' controls scale their pictures with the screen.
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        SetLayoutUnits(pScreen->logicalDotsPerInchX(), pScreen->logicalDotsPerInchY());
    CQtMessageBoxHost host;
    KwSetMessageBoxHost(&host);
    CNoDialogs dialogs;
    const int nExit = RunCptOutput(dialogs, KwGetCommaCommandLine());
    KwSetMessageBoxHost(nullptr);
    return nExit;
}
