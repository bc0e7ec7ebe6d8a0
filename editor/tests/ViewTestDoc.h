#pragma once
// A caption document for the canvas view's tests, benchmark and picture
// program: it owns an engine command object and answers what the view asks
// of its document, with the display picture sampled from the engine's
// composite at the zoom.

#include <utility>
#include <vector>

#include "editor/document/CptDrawDoc.h"
#include "editor/view/CptDrawView.h"
#include "engine/command/CptDrawCommand.h"
#include "raster/KWFrameBuffer.h"

class CViewTestDoc : public CCptDrawDoc, public ICptDrawViewDoc {
public:
    BOOL OnNewDocument() override { return m_cmd.OpenNew() != 0; }
    BOOL OnOpenDocument(const char16_t* pszPath) override { return m_cmd.OpenQvo(pszPath, 0) != 0; }

    CCptDrawCommand* GetViewCommand() override { return &m_cmd; }
    double GetZoom() override { return m_dZoom; }
    void SetZoom(double dZoom) override { m_dZoom = dZoom < 0.1 ? 0.1 : dZoom > 4.0 ? 4.0 : dZoom; }
    int GetWorkAreaMode() override { return m_nWorkArea; }
    void SetWorkAreaMode(int n) override { m_nWorkArea = n; }
    int GetGridSizeX() override { return m_nGridX; }
    int GetGridSizeY() override { return m_nGridY; }
    void SetGridSizeX(int n) override { m_nGridX = n; }
    void SetGridSizeY(int n) override { m_nGridY = n; }
    CKWFrameBuffer* GetDisplayImage(int x, int y, int w, int h, int cw, int ch) override;
    int GetDraft4K8K() override { return m_nDraft; }
    void AddUndo(UINT nLabel, const char16_t* pszText) override
    {
        m_undo.emplace_back(nLabel, CString(pszText ? pszText : u""));
    }
    void SetAlign(int, int) override {}
    double GetSafeArea(int) override { return 0; }
    void SetSafeArea(int, double) override {}

    CCptDrawCommand m_cmd;
    double m_dZoom = 1.0;
    int m_nWorkArea = 0;
    int m_nGridX = 20, m_nGridY = 20;
    int m_nDraft = 0;
    CKWFrameBuffer m_display;
    std::vector<std::pair<UINT, CString>> m_undo;
    // Outside the caption the picture is this colour.
    DWORD m_dwOutside = 0xFF303030;
};
