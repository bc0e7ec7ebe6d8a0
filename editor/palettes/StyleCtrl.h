#pragma once
// The style control (template 239): the scrolling stack of the style
// pane's editors. It keeps the one working copy of the selected objects'
// style; every editor of the stack, the pane's commands and the colour
// palette write their change into that copy and push it to the active
// document through ApplyStyleToActiveObject, the only road by which a
// style edit reaches the objects. GUI thread only.

#include <functional>

#include "editor/controls/CptDrawScrollBar.h"
#include "editor/styles/DecorateCtrl.h"
#include "editor/styles/FaceCtrl.h"
#include "editor/styles/FilterCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "platform/qt/Dialog.h"

class CCptDrawDoc;

class CStyleCtrl : public CDialogEx, public IStyleEditorHost {
public:
    explicit CStyleCtrl(QWidget* pParent = nullptr);
    ~CStyleCtrl() override;

    // ---- IStyleEditorHost ----
    CDrawInfo& GetStyleDrawInfo() override { return m_info; }
    // 0 and nothing else without an active caption; otherwise 1 whatever
    // the engine answered, since the snapshot and the refresh must follow
    // every push that reached a document.
    int ApplyStyleToActiveObject(_KWK_UPDATE_STYLE* pUpdate) override;
    // -1 the face, 0..11 a decoration slot, -2 none.
    void SelectPage(int nIndex) override;
    void RecalcLayout() override;

    // Every editor shows the record, which becomes the working copy.
    void ShowStyle(CDrawInfo* pInfo);
    // Every editor empty, the working copy reset, no page.
    void ClearStyle();

    int HasStyle() const { return m_bStyle; }
    // -1 none, 0 the face, 1..12 decoration slot 0..11.
    int GetCurrentPage() const { return m_nCurrentPage; }
    // The height of the whole stack as last laid out.
    int GetTotalHeight() const { return m_nTotalHeight; }
    // Told whenever the has-style flag or the current page is set, so the
    // owner's command states follow at once.
    void SetStyleStateHook(std::function<void()> fn) { m_fnStyleState = std::move(fn); }
    // The caption a push goes to: the frame's active one, or null.
    static CCptDrawDoc* GetActiveDocument();

    // A scroll-bar message; only the stack's own bar (4301) moves it.
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point) override;

    // ---- members, in order ----
    CCptDrawScrollBar m_sbScroll;                 // 4301
    CFaceCtrl m_wndFace;                          // 240
    CDecorateCtrl m_wndDecorate[12];              // 241
    CFilterCtrl m_wndFilterAll;                   // 243, slot id 99
    CFilterCtrl m_wndFilterFace;                  // 243, slot id 0
    CFilterCtrl m_wndFilterDecorate[12];          // 243, slot ids 1..12
    CDrawInfo m_info;
    int m_bStyle = 0;
    int m_nCurrentPage = -1;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void SetHasStyle(int bStyle);
    int m_nTotalHeight = 0;
    BOOL m_bCreated = FALSE;
    std::function<void()> m_fnStyleState;
};
