#pragma once
// The download wait: while the item downloader (an outside program of the
// same system, found by its mutex and its window property
// "Ovrin.CptItemDownloader") still works on the caption, the cut-out
// dialog waits behind "ダウンロード完了待ち" (template 7002), polling it
// every 100 ms. GUI thread only.

#include <QTimer>

#include "editor/controls/KwTemplateDialog.h"
#include "platform/CString.h"
#include "platform/MessageTarget.h"

// The downloader's top-level window, or null when it does not run.
HWND FindItemDownloaderWindow();
// A request (3 the wait begins, 2 the state) about the event file: 0 no
// downloader; -1 no answer within 20 s or a reply other than 1 to 4;
// replies 1, 2, 3, 4 give 0, 1, 2, 3.
int SendItemDownloader(HWND hSender, int nCode, const CString& strEventPath);

class CItemdlWaitDialog : public CKwTemplateDialog {
public:
    explicit CItemdlWaitDialog(QWidget* pParent = nullptr);
    CString m_strEventPath;
    // One poll (timer 200): the wait ends with OK once nothing is pending.
    void OnPoll();

protected:
    BOOL OnInitDialog() override;

private:
    QTimer m_timer;
};
