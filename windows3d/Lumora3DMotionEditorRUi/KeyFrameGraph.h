#pragma once
// The key-frame graph of the motion edit dialog: one surface in two view
// modes. "KF" shows the value curves of up to four channels of the edited
// motion with their keys and the current key's handles over a value grid;
// "Time" shows the time spans of the tree's objects, motions and key-frame
// arrays, which the operator moves and stretches. Both modes share the time
// axis, the ruler, the current-time cursor and the object readout, and draw
// one strip per visible row of the object tree beside it (the tree comes
// from the main dialog, code 101, at every paint and "Time" mouse event).
// Every paint goes into a picture of the client size copied in one block.
// GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/qt/CommonCtrls.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Wnd.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"

class CEditorObject;
class CExtendTimeInterface;
class CMotion;
class COrgDesignTreeCtrl;
class CVyr3DObject;
class QPainter;

// 0 "KF", 1 "Time": set by the dialog's mode buttons, read at every paint
// and mouse event of every graph.
extern int g_graphViewMode;

// Channel colours by channel number (0x00BBGGRR).
COLORREF KFChannelColour(int nChannel);

// Moves *pBox sideways by its own width past the obstacles it meets, at
// most 9 rounds, kept inside bounds before and after; false when the box
// placed still overlaps an obstacle.
bool PlaceRectAvoidingHorizontally(RECT* pBox, const RECT (&obstacles)[3], const RECT& bounds);

struct CKFChannelEntry {
    int channel = 0;
    CKeyFrameArray* keys = nullptr;
    int include = 0;
    int currentKey = -1;
};

class CKFEditStatic : public CStatic {
public:
    explicit CKFEditStatic(QWidget* pParent = nullptr);
    ~CKFEditStatic() override;

    virtual void SetUnitText(const CString& strText);
    virtual CString& GetUnitText();
    virtual void SetValueFactor(float f);
    virtual float GetValueFactor();
    // Renders as the paint handler does, into the item's device context.
    virtual void DrawItem(LPDRAWITEMSTRUCT pDIS);

    // Makes the entry of the channel entry 0 (the others keep their order)
    // and the active channel; key >= 0 becomes its current key.
    void BringChannelToFront(int nChannel, int nKey);

    // The mapping between the client area and time or value.
    int TimeToX(double t) const;
    int XToTime(double x) const;
    int CentreY() const;
    int ValueToY(double v) const;
    double YToValue(int y) const;

    // One whole paint into dc (of the client size).
    void Render(CDC& dc);

    // Virtual-key codes the host hands NudgeSelection.
    static constexpr UINT kVkLeft = 0x25;
    static constexpr UINT kVkUp = 0x26;
    static constexpr UINT kVkRight = 0x27;
    static constexpr UINT kVkDown = 0x28;
    // Arrow-key editing in "KF" mode: left and right move the selected keys
    // by one frame, up and down their values by the nudge step; any other
    // key does nothing. A change sets m_modified for the host's undo point.
    void NudgeSelection(UINT nVirtKey);

    // What lies under a point of "KF" mode: -2 without a motion, 0 nothing,
    // 1 a key (one of another entry brings its channel to the front), 2 or
    // 3 the current key's previous-side or next-side handle.
    int HitTest(CPoint point, UINT nFlags);
    // Moves every selected key of the entries from its saved copy by dt in
    // time and dv in value, held off time 0 and off unselected neighbours;
    // false when nothing was written.
    bool MoveSelectedKeys(int dt, float dv);
    // The current key of entry 0 with the fractions of one side (2
    // previous, 3 next) taken from a point; false when that side has no
    // neighbour.
    bool NewHandleFractions(CPoint point, int nSide, LM3D_KEY_RECORD* pKey);
    void SelectInRect(CPoint a, CPoint b, bool bAdd);
    // Sets the time owner's time from x and tells the host (4).
    void SetTimeFromX(int x);

    void KFPress(UINT nFlags, CPoint point);
    void KFMove(UINT nFlags);
    void KFRelease(CPoint point);
    void KFCancel();
    void KFDoubleClick(UINT nFlags, CPoint point);

    // Filled by the host.
    CMotion* m_motion = nullptr;
    CVyr3DObject* m_timeOwner = nullptr;
    CVyr3DObject* m_editObject = nullptr;
    int m_channelCount = 3;
    float m_hUnit = 1.0f;
    float m_vZoom = 0.0f;
    float m_hScroll = 0.0f;
    float m_vScroll = 0.0f;
    float m_hZoom = 1.0f;
    float m_vScale = 1.0f;
    float m_timeGridStep = 60.0f;
    float m_valueGridStep = 250.0f;
    float m_nudgeStep = 1.0f;
    CString m_unitText;
    float m_valueFactor = 1.0f;
    RECT m_readoutRect{};
    POINT m_downPoint{};
    POINT m_curPoint{};
    int64_t m_downTime = 0;
    uint8_t m_rulerDrag = 0;

    // Curve part.
    CKFChannelEntry m_entries[4];
    uint8_t m_modified = 0;
    int m_dragState = 0;
    int m_axisLock = 0;
    int m_activeChannel = 0;
    LM3D_KEY_RECORD m_savedKey{};

    // Time-line part.
    int m_spanPart = 0;
    CVyr3DObject* m_spanObject = nullptr;
    CExtendTimeInterface* m_spanDrag = nullptr;
    float m_spanStartX = 0.0f;
    float m_spanEndX = 0.0f;
    int m_spanOffset = 0;
    float m_spanScale = 1.0f;
    int m_hoverRowTop = 0;
    CExtendTimeInterface* m_hoverSpan = nullptr;

    // The texts of the last paint with their rectangles, in drawing order.
    struct CDrawnText {
        CString text;
        RECT rc;
    };
    std::vector<CDrawnText> m_drawnTexts;

    // One strip of a visible tree row.
    struct CStrip {
        HTREEITEM hItem = nullptr;
        int top = 0;
        bool shown = true;
        CEditorObject* node = nullptr;
    };
    // The strips of the visible rows from the top of the client area down.
    std::vector<CStrip> CollectStrips(COrgDesignTreeCtrl* pTree, int* pRowHeight);
    // The span of a node: its kind (0 object, 1 motion, 2 key-frame array,
    // 3 collection) and time conversion; null for a node without one.
    static CExtendTimeInterface* SpanOfNode(CEditorObject* pNode, int* pKind);

    void TimePress(CPoint point);
    void TimeMove(CPoint point);
    void TimeRelease(CPoint point);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    class CCanvas;
    COrgDesignTreeCtrl* AskDesignTree();
    void Notify(int nCode, LPARAM lParam);
    void Notify(int nCode) { Notify(nCode, reinterpret_cast<LPARAM>(this)); }
    // The entries in use: the channel count, at most four.
    int EntryCount() const;
    // SelectAll(0) on every entry, only with a motion.
    void DeselectAllKeys();
    // SaveKeys on entry 0 and on every entry taking part in snapshots.
    void SaveIncludedKeys();
    void FocusMainDialog();
    void DrawText(CCanvas& cv, const CString& str, RECT rc, UINT nFormat);
    void DrawGrid(CCanvas& cv, const RECT& rc);
    void DrawValueRuler(CCanvas& cv, const RECT& rc);
    void DrawTimeSeparators(CCanvas& cv, const RECT& rc, int nRows, int nRowHeight);
    void DrawObjectReadout(CCanvas& cv, const RECT& rc);
    void DrawCurve(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e);
    void DrawKeyPoints(CCanvas& cv, const CKFChannelEntry& e, bool bFront);
    void DrawKeyReadout(CCanvas& cv, const RECT& rc, const CKFChannelEntry& e);
    void DrawTimeRuler(CCanvas& cv, const RECT& rc);
    void DrawCursor(CCanvas& cv, const RECT& rc);
    // The strips (TimeLineStrips.cpp).
    void DrawKeyRowBackgrounds(CCanvas& cv, const RECT& rc, const std::vector<CStrip>& strips, int h);
    void DrawKFStrips(CCanvas& cv, const std::vector<CStrip>& strips, int h, COrgDesignTreeCtrl* pTree);
    void DrawTimeStrips(CCanvas& cv, const std::vector<CStrip>& strips, int h, COrgDesignTreeCtrl* pTree);
    void DrawAllTakes(CCanvas& cv, CEditorObject* pTakes, int y, int h, bool bTimeColours);
    void DrawOneTake(CCanvas& cv, CEditorObject* pTakes, int nIndex, int y, int h);
    void DrawSpan(CCanvas& cv, int nKind, CExtendTimeInterface* pSpan, int y, int h, const COLORREF* pRowColour,
                  const CString& strName, int nLiveIn, int nLiveOut);
    void DrawSpanTooltip(CCanvas& cv, const RECT& rc);
    const CStrip* StripAt(const std::vector<CStrip>& strips, int y, int h) const;
    // Whether the hovered span was among this paint's strips: a span whose
    // node left the tree is never read.
    bool m_bHoverSeen = false;
};
