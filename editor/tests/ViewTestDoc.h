#pragma once
// The caption document as the canvas view's tests, benchmark and picture
// program use it: the editor's document, with the display picture sampled
// from the engine's composite at the zoom in place of the document's own,
// and the undo labels it was given kept for the tests.

#include <utility>
#include <vector>

#include "editor/document/CptDrawDoc.h"
#include "editor/view/CptDrawView.h"
#include "raster/KWFrameBuffer.h"

class CViewTestDoc : public CCptDrawDoc, public ICptDrawViewDoc {
public:
    CCptDrawCommand* GetViewCommand() override { return GetCommand(); }
    double GetZoom() override { return m_dZoom; }
    void SetZoom(double dZoom) override { m_dZoom = dZoom < 0.1 ? 0.1 : dZoom > 4.0 ? 4.0 : dZoom; }
    int GetWorkAreaMode() override { return m_bWorkAreaMode; }
    void SetWorkAreaMode(int n) override { m_bWorkAreaMode = n; }
    int GetGridSizeX() override { return m_nGridX; }
    int GetGridSizeY() override { return m_nGridY; }
    void SetGridSizeX(int n) override { m_nGridX = n; }
    void SetGridSizeY(int n) override { m_nGridY = n; }
    CKWFrameBuffer* GetDisplayImage(int x, int y, int w, int h, int cw, int ch) override;
    void AddUndo(UINT nLabel, const char16_t* pszText) override
    {
        m_undo.emplace_back(nLabel, CString(pszText ? pszText : u""));
        CCptDrawDoc::AddUndo(nLabel, 0, pszText);
    }
    void SetAlign(int n0, int n1) override { CCptDrawDoc::SetAlign(n0, n1); }
    double GetSafeArea(int i) override { return CCptDrawDoc::GetSafeArea(i); }
    void SetSafeArea(int i, double d) override { CCptDrawDoc::SetSafeArea(i, d); }

    CCptDrawCommand& m_cmd = *GetCommand();
    CKWFrameBuffer m_display;
    std::vector<std::pair<UINT, CString>> m_undo;
    // Outside the caption the picture is this colour.
    DWORD m_dwOutside = 0xFF303030;
};
