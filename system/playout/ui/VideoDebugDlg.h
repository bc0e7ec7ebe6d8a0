#pragma once
// CVideoDebugDlg: the debug window "出力デバッグ" of a local playout
// engine. Narrow, it shows the engine's log level, which the operator may
// change, the Next, OA and Out stage statuses, whether the 3D scene and
// take have ended, and a button that cancels the waiting take. The ">"
// button widens it to the renderer's stopwatch, its stereo settings, a
// video-memory check, the renderer's OpenGL errors and the board's frame
// counters, which are read only while it is wide. Ticks are single-shot
// and re-armed at their end; a label is written only when its value
// changed. Controls are found by their ids (GetDlgItem, and the object
// name). GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/qt/Dialog.h"

class CButton;
class CComboBox;
class CEdit;
class CListBox;
class CLumora3DRender;
class CSliderCtrl;
class CStatic;
class QTimer;

// What the window reads of its engine; the factory adapts the engine, a
// test gives a fake.
class IKwVideoDebugOwner {
public:
    virtual ~IKwVideoDebugOwner() = default;
    // Keeps the engine's connection (its output interface, renderer and
    // board front) in place until ReleaseConnection; false, with nothing
    // held, while the engine connects or disconnects. The calls below the
    // stage statuses are made only while it is held.
    virtual bool HoldConnection() = 0;
    virtual void ReleaseConnection() = 0;
    virtual int GetLogLevel() = 0;
    virtual void SetLogLevel(int nLevel) = 0;
    virtual int NextCheckStatus() = 0;
    virtual int OACheckStatus() = 0;
    virtual int OutCheckStatus() = 0;
    virtual void OATake(int nTake) = 0;
    virtual int Get3DSceneEnd() = 0;
    virtual int Get3DTakeEnd() = 0;
    virtual CLumora3DRender* Get3DRender() = 0;
    // The output interface's render access; false, with nothing taken,
    // when the engine has no output interface.
    virtual bool BeginRenderAccess() = 0;
    virtual void EndRenderAccess() = 0;
    virtual bool HasOutputInterface() = 0;
    // The 30 frame counters of the board's channel 0; null without a board
    // front or when the board has none to give.
    virtual const uint32_t* GetBoardCounters() = 0;
};

class CVideoDebugDlg : public CDialogEx {
public:
    enum { IDD = 2000 };
    enum : int {
        IDC_NEXT_STATUS = 2000,
        IDC_OA_STATUS = 2001,
        IDC_OUT_STATUS = 2002,
        IDC_SCENE_END = 2003,
        IDC_TAKE_END = 2004,
        IDC_LOG_LEVEL = 2005,
        IDC_SW_MIN = 2006,
        IDC_SW_MAX = 2008,
        IDC_CANCEL_TAKE = 2009,
        IDC_EXPAND = 2010,
        IDC_SW_START = 2011,
        IDC_SW_RESET = 2012,
        IDC_SW_STOP = 2013,
        IDC_STEREO_MODE = 2014,
        IDC_SW_AVERAGE = 2015,
        IDC_STEREO_VIEW = 2016,
        IDC_SW_LAST = 2017,
        IDC_STEREO_VALUE = 2018,
        IDC_SW_TOTAL = 2019,
        IDC_STEREO_VALUE_EDIT = 2022,
        IDC_FOCAL_EDIT = 2023,
        IDC_FOCAL = 2024,
        IDC_BOARD_FIRST = 2030,
        IDC_PBUFFER = 2039,
        IDC_PBUFFER_SWATCH = 2040,
        IDC_GL_ERRORS = 2041,
        IDC_MEM_CHECK = 2042,
        IDC_GL_CLEAR = 2043,
    };
    static constexpr UINT TIMER_STATUS = 99;
    static constexpr int kBoardCounters = 30;
    static constexpr int kMaxErrorIndex = 100;

    explicit CVideoDebugDlg(QWidget* pParent = nullptr);
    ~CVideoDebugDlg() override;

    void SetOwner(IKwVideoDebugOwner* pOwner) { m_pOwner = pOwner; }
    IKwVideoDebugOwner* GetOwner() const { return m_pOwner; }
    CWnd* GetDlgItem(int nID) const;
    bool IsExpanded() const { return m_bExpanded; }
    QSize GetFullSize() const { return m_sizeFull; }
    QSize GetNarrowSize() const { return m_sizeNarrow; }
    // The colour the PBuffer swatch is painted with (red-green-blue).
    uint32_t GetSwatchColour() const;
    // The swatch colour for a PBuffer count: red at 0 over yellow to green
    // at 11 and above.
    static uint32_t SwatchColourOf(uint32_t nCount);

    // A tick of the status timer; other ids do nothing.
    void OnTimer(UINT nIDEvent);
    void OnExpand();
    void OnSelchangeLogLevel();
    void OnCancelTake();
    void OnStopWatchStart();
    void OnStopWatchStop();
    void OnStopWatchReset();
    void OnSelchangeStereo();
    // The stereo value or focal-length slider moved.
    void OnStereoSlider(CSliderCtrl* pSlider);
    void OnChangeStereoValueEdit();
    void OnChangeFocalEdit();
    void OnMemCheck();
    void OnClearErrors();

protected:
    BOOL OnInitDialog() override;

private:
    void TickStopWatch();
    void TickGlErrors();
    void TickBoard();
    void CallSetStereo();
    void CallSetFocalLength(int nLength);
    void DetachErrorArray();

    IKwVideoDebugOwner* m_pOwner = nullptr;
    bool m_bExpanded = false;
    QSize m_sizeFull, m_sizeNarrow;
    std::vector<uint32_t> m_errors;
    int m_nLogLevel = -1, m_nNextStatus = -1, m_nOAStatus = -1, m_nOutStatus = -1;
    int m_nSceneEnd = -1, m_nTakeEnd = -1;
    // Last, minimum, maximum, average, total and the seven count bins.
    int64_t m_watch[12] = {0, INT64_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t m_counters[kBoardCounters] = {};
    CComboBox* m_pLogLevel = nullptr;
    CComboBox* m_pStereoMode = nullptr;
    CComboBox* m_pStereoView = nullptr;
    CSliderCtrl* m_pStereoValue = nullptr;
    CSliderCtrl* m_pFocal = nullptr;
    CEdit* m_pStereoValueEdit = nullptr;
    CEdit* m_pFocalEdit = nullptr;
    CListBox* m_pErrors = nullptr;
    CStatic* m_pSwatch = nullptr;
    CButton* m_pExpand = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bDetached = true;          // this window's array is not the log's target
};
