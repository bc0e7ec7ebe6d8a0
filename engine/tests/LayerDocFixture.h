#pragma once
// Small documents for the controller's selection and picture tests: blocks
// of one colour at a frame position that count their renders and draws,
// and a group whose member selection a test can set directly.

#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawGroup.h"

class CTestBlock : public CCptDrawObject {
public:
    CTestBlock(LONG nType, LONG x, LONG y, LONG w, LONG h, DWORD dwColor = 0xFF204080) : m_dwColor(dwColor)
    {
        m_nType = nType;
        m_nX = x, m_nY = y, m_nWidth = w, m_nHeight = h;
    }
    int Create() override
    {
        ++m_nCreates;
        m_nCreated = 1;
        m_FrameBuffer.DeleteFrameBuffer();
        if (m_nWidth > 0 && m_nHeight > 0) {
            m_FrameBuffer.CreateFrameBuffer(m_nWidth, m_nHeight, 1);
            m_FrameBuffer.ClearCol(m_dwColor);
        }
        return 1;
    }
    void Draw(CKWFrameBuffer* pTarget, LONG nOffsetX, LONG nOffsetY) override
    {
        ++m_nDraws;
        CCptDrawObject::Draw(pTarget, nOffsetX, nOffsetY);
    }
    int GetPointCnt() override { return 8; }
    tagDBLPOINT GetPoint(int nHandle) override
    {
        const double l = m_nX, t = m_nY, r = m_nX + m_nWidth, b = m_nY + m_nHeight;
        const double mx = (l + r) / 2, my = (t + b) / 2;
        const tagDBLPOINT pts[8] = {{l, t}, {l, b}, {r, t}, {r, b}, {l, my}, {mx, t}, {r, my}, {mx, b}};
        return nHandle >= 1 && nHandle <= 8 ? pts[nHandle - 1] : tagDBLPOINT{0, 0};
    }
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override
    {
        if (bCheckLock && m_nLock) return 0;
        if (bRelative) m_nX += x, m_nY += y;
        else m_nX = x, m_nY = y;
        return 1;
    }
    tagDBLPOINT GetGridMoveAdd(double, double, double, double) override { return m_grid; }
    tagDBLRECT GetBodyRect() override { return m_body; }
    RECT GetBodyFBRect() override { return m_bodyFb; }
    void OnKillActive() override { ++m_nKills; }

    DWORD m_dwColor;
    int m_nCreates = 0;
    int m_nDraws = 0;
    int m_nKills = 0;
    tagDBLPOINT m_grid = {99999, 99999};
    tagDBLRECT m_body = {0, 0, 0, 0};
    RECT m_bodyFb = {0, 0, 0, 0};
};

// A group whose member selection the test sets.
class CTestGroup : public CCptDrawGroup {
public:
    void Pick(std::initializer_list<UINT> members)
    {
        SetOpen(1);
        m_aActiveObject.assign(members);
    }
};

inline CTestBlock* Block(LONG nType, LONG x, LONG y, LONG w, LONG h, DWORD dwColor = 0xFF204080)
{
    auto* p = new CTestBlock(nType, x, y, w, h, dwColor);
    p->Create();
    return p;
}

// A document of nLayers layers on a canvas, the first layer active.
inline void MakeDocument(CLayerCtrl& doc, int nLayers, double w = 1920, double h = 1080)
{
    doc.Create(w, h, nullptr, 1);
    for (int i = 1; i < nLayers; ++i) doc.AddLayer(u"");
    doc.SetActiveLayer(0);
}
