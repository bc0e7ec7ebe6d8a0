#pragma once
// 3D text: one display list per character, each an extruded glyph outline
// (front face at z = 0, back face at z = -depth, sides between) followed by
// the move to the next character, drawn as a shape's plug-in.

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene3d/QGLSys4_6_64/render/QglVirtualShape.h"

class CqglRendCtrl;
class CKwTextDC;

class CqglFont3D final : public CqglVirtualShape {
public:
    explicit CqglFont3D(CqglRendCtrl* pCtrl) : m_pCtrl(pCtrl) {}
    CqglFont3D(const CqglFont3D&) = delete;
    CqglFont3D& operator=(const CqglFont3D&) = delete;

    void Release() override;
    void Draw(CqglVirtualScene* pScene, CqglVirtualEffect* pEffect) override;
    void GetBoundingBox(float* pMin, float* pMax) override;
    int SetPlugin(CqglVirtualShape* pPlugin, intptr_t nA, intptr_t nB) override;
    void GetWorldMatrix(CqglVirtualScene* pScene, float* pMatrix) override;

    // The glyph lists of the text in the face (CP932 bytes, a lead and a
    // trail byte one character); nAlign 1 right, -1 left, else centred.
    // -1 when there are no characters or the font cannot be made; a glyph
    // without an outline leaves no lists (the text draws nothing) and 0.
    int BuildGlyphLists(const char* pszFace, int nAlign, float fDepth, int bItalic, const char* pszText);

    CqglVirtualObject* m_pNode = nullptr;
    CqglVirtualShape* m_pPlugin = nullptr;
    uint32_t m_nFirstList = 0;
    int32_t m_nLists = 0;
    float m_scale[3] = {1.0f, 1.0f, 1.0f};
    float m_offset[3] = {};
    float m_min[3] = {}, m_max[3] = {};
    CqglRendCtrl* m_pCtrl;

private:
    ~CqglFont3D() = default;
};

// The glyph of one character (UTF-16) as polygons into the open display
// list list: the outline at 2048 units per em scaled to em = 1, curves
// flattened within fDeviation, extruded by fDepth; then the move by the
// cell increment. False when the glyph has no outline to read.
bool QglUseFontOutlinesPolygons(const CKwTextDC& dc, char16_t ch, uint32_t nList, float fDeviation, float fDepth,
                                float* pCellIncX, float* pCellIncY);

// The same from an outline buffer in that format (coordinates at 2048
// units per em); false when a record does not fit the buffer.
bool QglBuildOutlineList(const uint8_t* pOutline, size_t cbOutline, uint32_t nList, float fDeviation, float fDepth,
                         float fCellIncX, float fCellIncY);

// The LOGFONT face and character set of a CP932 face name: at most 31
// bytes (a double-byte character never split), SHIFTJIS_CHARSET when it
// holds a double-byte character.
std::u16string QglFont3DFace(const char* pszFace, uint8_t* pCharSet);
