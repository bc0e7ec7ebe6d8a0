#pragma once
// CVyrPreviewDlg: a ready-made dialog that previews one caption exactly as
// it would play. It owns an engine connected as a window output into its
// preview surface and drives the Next, on-air and Out stages from a 30 ms
// status step; the user's buttons only make the take decisions. A host may
// embed it as a child without buttons and read the enable flags instead.
// GUI thread only: the engine's output thread plays, the dialog polls.

#include <QSize>

#include <functional>
#include <memory>
#include <vector>

#include "platform/qt/Dialog.h"
#include "platform/CString.h"
#include "system/base/VyrRecords.h"
#include "system/playout/KwVideo.h"

class CKwRenderView;
class CKWFrameBuffer;
class QPushButton;
class QStatusBar;
class QTimer;

class CVyrPreviewDlg : public CDialogEx {
public:
    enum { IDD_FRAMED = 2004, IDD_CHILD = 2005, IDC_PREVIEW_STATIC = 2007, IDC_PRV_BTN_TOP = 2008,
           IDC_PRV_BTN_TAKE = 2010, IDC_PRV_BTN_STOP = 2011, IDC_PRV_BTN_CLEAR = 2012, IDC_PRV_BTN_DEBUG = 2013,
           IDC_PRV_BTN_PAUSE = 2014 };
    enum { TIMER_STATUS = 250, TIMER_REDRAW = 251 };

    explicit CVyrPreviewDlg(QWidget* pParent = nullptr);
    ~CVyrPreviewDlg() override;

    int InsCreate(int bFramed, QWidget* pParent, int nLogLevel, POINT pt, SIZE size, int bTop, int bTake, int bStop,
                  int bClear, int bPause, int bDebug);
    int InsCreate2(int bFramed, QWidget* pParent, int nLogLevel, POINT pt, SIZE size, int bTop, int bTake, int bStop,
                   int bClear, int bPause, int bDebug);
    void CalcWindowSize(SIZE* pSize);

    int ChangeOA(const VYR_EVENT_INFO_W* pEvent, const char16_t* pszPath);
    int ChangeOA(const VYR_EVENT_INFO* pEvent, const char16_t* pszPath);
    int ChangeOA(const VYR_EVENT_INFO* pEvent, const char* pszPath);
    void ChangeBGImage(CKWFrameBuffer* pImage);
    void ChangeBGImage(const char16_t* pszPath);
    void ChangeBGColor(DWORD dwColor);
    void SetSDConvertMode(CKwVideo::ConvertFormat nFormat, int nValue1, int nValue2);
    void ChangeRenderAll();
    void ChangeRenderSkip();
    int AddScrollSpeed(int nPixels);
    int InsAudio(const char16_t* pszPath);

    void SetOAStage(int nStage) { m_nOAStage = nStage; }
    int GetOAStage() const { return m_nOAStage; }
    int GetEnableButtonTop() const { return m_bEnableTop; }
    int GetEnableButtonTake() const { return m_bEnableTake; }
    int GetEnableButtonStop() const { return m_bEnableStop; }
    int GetEnableButtonClear() const { return m_bEnableClear; }
    int GetEnableButtonPauseStart() const { return m_bEnablePauseStart; }
    int GetEnableButtonPauseStop() const { return m_bEnablePauseStop; }
    int GetEnableButtonPause() const { return m_bEnablePauseStart || m_bEnablePauseStop ? 1 : 0; }
    int GetStatus() const { return m_nStatus; }
    int GetType() const { return m_nType; }

    void OnBnClickedPrvBtnTop();
    void OnBnClickedPrvBtnTake();
    void OnBnClickedPrvBtnStop();
    void OnBnClickedPrvBtnClear();
    void OnBnClickedPrvBtnPause();
    void OnBnClickedPrvBtnDebug();
    void OnStnClickedPreviewStatic() {}

    // The timers' work: 250 the status step, 251 the engine's redraw.
    void OnTimer(UINT_PTR nIDEvent);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // For the host and the tests: the engine, the surface, the sound.
    CKwVideo& GetVideo() { return m_Video; }
    CKwRenderView* GetPreview() const { return m_pPreview; }
    QPushButton* GetButton(UINT nID) const;
    bool IsStatusTimerOn() const;
    int GetPlayMode() const { return m_nPlayMode; }
    const char16_t* GetPendingSound() const { return m_pszSound ? m_pszSound->GetString() : nullptr; }
    int GetSoundCount() const { return static_cast<int>(m_arSoundNo.size()); }

protected:
    BOOL OnInitDialog() override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void StatusStep();
    int StandbyAudio(UINT nNumber, int nDelay);
    void PlayAudio();
    void StartSound();
    void StopAudio();
    void ClearAudio();
    void Destroy();
    // Clears the stages, loads by fnLoad and stands the caption's sound by.
    int ChangeOAInside(int nSoundNo, int nSoundDelay, const std::function<int64_t()>& fnLoad);

    // Layout, in pixels of the client.
    int Margin() const { return m_bFramed ? 8 : 0; }
    int StatusHeight() const;
    int ButtonRowHeight() const;
    int ButtonRowWidth() const;
    QSize MinimumClient() const;
    // The client size that satisfies the 16:9 rule; bFromHeight takes the
    // width from the height.
    QSize FitClient(QSize client, bool bFromHeight) const;
    void Fit();
    void PlaceControls();

    int m_bFramed = 1;
    int m_bShowTop = 1, m_bShowTake = 1, m_bShowStop = 1, m_bShowClear = 1, m_bShowDebug = 1, m_bShowPause = 1;
    int m_bStatusBar = 1;
    CKwVideo m_Video;
    QStatusBar* m_pStatusBar = nullptr;
    int m_bEnableTop = 0, m_bEnableTake = 0, m_bEnableStop = 0, m_bEnableClear = 0, m_bEnablePauseStart = 0,
        m_bEnablePauseStop = 0;
    int m_bTakePending = 0;
    int m_nPlayMode = 0;
    int m_bPlayedAtOnce = 0;
    int m_nOAStage = 1;
    int m_nStatus = 0;
    int m_nType = 0;
    std::vector<UINT> m_arSoundNo;
    std::vector<CString> m_arSoundPath;
    std::unique_ptr<CString> m_pszSound;
    int m_nSoundDelay = 0;
    int m_bSoundOff = 1;

    int m_nLogLevel = 0;
    bool m_bConnected = false;
    bool m_bFitting = false;
    QSize m_sizeLast;
    CKwRenderView* m_pPreview = nullptr;
    QPushButton* m_pButtons[6] = {};
    QTimer* m_pStatusTimer = nullptr;
    QTimer* m_pRedrawTimer = nullptr;
    QTimer* m_pSoundTimer = nullptr;
};
