/*
 * Runs a repeating pass over the open documents, driven by a one-second timer that counts down a
 * number of seconds typed by the user. The start button switches between two states told apart by
 * m_nInterval, where 0 means stopped. The timer handler lowers m_nCountdown and calls UpdatePass
 * when it reaches 0. The pass runs inside that handler, so the interval is a pause between passes
 * and not a fixed period.
 */
#include "editor/autotext/AutotextUpdateDialog.h"

#include <QLineEdit>

#include <vector>

#include "editor/app/PaintingWait.h"
#include "editor/autotext/AutotextSettingTargetDialog.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/Clock.h"
#include "platform/CrtNumbers.h"
#include "platform/qt/DocView.h"

namespace {

constexpr UINT IDC_UPDATE_INTERVAL = 9302;
constexpr UINT IDC_UPDATE_START = 9305;
constexpr UINT IDC_UPDATE_HISTORY = 9306;
constexpr UINT IDC_UPDATE_STATUS = 9308;
constexpr UINT kUpdateTimerId = 200;
constexpr int kUpdateTickMs = 1000;
// The history keeps this many lines at most.
constexpr int kUpdateHistoryLines = 999;

} // namespace

CAutotextUpdateDialog::CAutotextUpdateDialog(QWidget* pParent)
    : CKwTemplateDialog(295, CSize(230, 176), u"Meiryo UI", 9, pParent), m_stInterval(this), m_edInterval(this),
      m_stSeconds(this), m_btnStart(this), m_stHistory(this), m_listHistory(this, 0), m_stStatus(this)
{
    setWindowTitle(QStringLiteral("リアルタイム更新"));
    m_timer.setInterval(kUpdateTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(kUpdateTimerId); });
}

CAutotextUpdateDialog::~CAutotextUpdateDialog() = default;

BOOL CAutotextUpdateDialog::OnInitDialog()
{
    AutotextPlaceItem(*this, m_stInterval, 9301, u"更新間隔", 7, 9, 40, 8);
    AutotextPlaceItem(*this, m_edInterval, IDC_UPDATE_INTERVAL, nullptr, 50, 7, 40, 12);
    AutotextPlaceItem(*this, m_stSeconds, 9304, u"秒", 94, 9, 12, 8);
    AutotextPlaceItem(*this, m_btnStart, IDC_UPDATE_START, u"更新開始", 163, 6, 60, 14);
    AutotextPlaceItem(*this, m_stHistory, 9307, u"履歴", 7, 28, 40, 8);
    AutotextPlaceItem(*this, m_listHistory, IDC_UPDATE_HISTORY, nullptr, 7, 39, 216, 112);
    AutotextPlaceItem(*this, m_stStatus, IDC_UPDATE_STATUS, nullptr, 7, 158, 216, 10);
    m_btnStart.SetNotifyHandler([this](CWnd*, UINT nCode) {
        if (nCode == BN_CLICKED) OnStartStop();
    });
    // Alignment belongs to the inner Qt field, so it is set only when that field really is a
    // QLineEdit; otherwise the default stays.
    if (auto* pLine = qobject_cast<QLineEdit*>(m_edInterval.GetField()); pLine != nullptr)
        pLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edInterval.SetWindowText(u"10");
    m_edInterval.SetSel(0, -1);
    m_edInterval.ScrollCaret();
    m_edInterval.DetachInputMethod();
    SetInitialFocus(&m_edInterval);
    return TRUE;
}

void CAutotextUpdateDialog::ShowStatus(const CString& strText)
{
    m_stStatus.SetWindowText(strText);
    // repaint draws at once. An ordinary update would wait for the event loop, which a pass holds
    // up, and the check message would not show in time.
    m_stStatus.repaint();
}

void CAutotextUpdateDialog::OnStartStop()
{
    if (m_nInterval == 0) {
        // _wtoi gives 0 for empty or non-numeric text, so the one test below refuses those
        // together with zero and negative numbers. The box is read only here: editing it during a
        // run has no effect until the next start.
        const int n = _wtoi(m_edInterval.GetText().GetString());
        if (n <= 0) {
            AfxMessageBox(u"更新間隔を入力してください。", MB_OK);
            return;
        }
        m_nInterval = m_nCountdown = n;
        m_timer.start(kUpdateTickMs);
        m_btnStart.SetWindowText(u"更新停止");
        ShowStatus(u"更新開始");
        return;
    }
    m_timer.stop();
    m_btnStart.SetWindowText(u"更新開始");
    ShowStatus(u"更新停止");
    // The zero interval is what makes the next click a start again.
    m_nCountdown = m_nInterval = 0;
}

void CAutotextUpdateDialog::OnTimer(UINT nIDEvent)
{
    if (nIDEvent != kUpdateTimerId) return;
    // A pass may take longer than a tick: the next second is counted from
    // its end.
    m_timer.stop();
    // With an interval of 10 the status runs 9, 8 and so on down to 1; the tenth tick reaches 0,
    // runs the pass and then shows 10.
    m_nCountdown -= 1;
    if (m_nCountdown == 0) {
        ShowStatus(u"更新チェック");
        UpdatePass();
        m_nCountdown = m_nInterval;
    }
    CString strStatus;
    strStatus.Format(u"%d秒", m_nCountdown);
    ShowStatus(strStatus);
    m_timer.start(kUpdateTickMs);
}

void CAutotextUpdateDialog::UpdatePass()
{
    const CWinAppEx* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pDocManager == nullptr) return;
    CWaitCursor wait;
    for (const auto& pTemplate : pApp->m_pDocManager->GetTemplates()) {
        // Saving may not change the list, but a copy keeps the walk safe
        // whatever a document does while it saves.
        std::vector<CDocument*> docs;
        for (const auto& pDoc : pTemplate->GetDocuments()) docs.push_back(pDoc.get());
        for (CDocument* pDocument : docs) {
            auto* pDoc = dynamic_cast<CCptDrawDoc*>(pDocument);
            if (pDoc == nullptr || pDoc->GetPathName().IsEmpty()) continue;
            // A result of 0 skips the document before the save, so its file is not rewritten and
            // no line is logged.
            if (pDoc->ApplyAutoTextNow() == 0) continue;
            pDoc->DoFileSaveOverWrite(0, 0);
            SYSTEMTIME st {};
            GetLocalTime(&st);
            CString strLine;
            strLine.Format(u"%04d/%02d/%02d %02d:%02d:%02d %s %s", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                           st.wSecond, pDoc->GetTitle().GetString(), pDoc->GetLayerCtrl()->GetTitle().GetString());
            m_listHistory.InsertString(0, strLine.GetString());
            // New lines enter at index 0, so the oldest is the last one. When the 1000th line
            // arrives, index 999 is deleted and 999 remain.
            if (m_listHistory.GetCount() >= kUpdateHistoryLines + 1)
                m_listHistory.DeleteString(kUpdateHistoryLines);
        }
    }
}
