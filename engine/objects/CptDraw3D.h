#pragma once
// CCptDraw3D (item type 16): the place of a 3D model in a 2D caption. On
// the canvas it is a translucent pink box of the model's size times one
// uniform scale, positioned by its centre; every resize changes only the
// scale, so the model keeps its proportions. The model data (path, texture
// lists, Z turn) is filled by the layer's 3D building.
//
// Until a model is set the base size is 0 and no proportion exists: the
// handle drags and fits that would divide by it leave the box as it is.

#include <vector>

#include "engine/objects/CptDrawObject.h"
#include "platform/CString.h"

class CCptDraw3D : public CCptDrawObject {
public:
    CCptDraw3D();
    ~CCptDraw3D() override;

    int GetPointCnt() override { return 8; }
    tagDBLPOINT GetPoint(int nHandle) override;
    KwCursor GetPointCursor(int nHandle) override;
    int Create() override;
    int Delete() override { return 1; }
    int Move(LONG x, LONG y, int bRelative, int bCheckLock) override;
    int MovePoint(int nHandle, tagDBLPOINT pt, int bFromCenter) override;
    int MovePointRest(int nHandle, tagDBLPOINT pt) override;
    int MovePointAdd(int nKey, int nStep) override;
    int Resize(tagDBLRECT before, tagDBLRECT after, int nFlag) override;
    int MovePosition(int nCode, double dLeft, double dTop, double dRight, double dBottom) override;
    int FitRect(int nAxes, double dLeft, double dTop, double dRight, double dBottom, int bExact) override;
    int OnMouseMovePoint(UINT nFlags, int nHandle, double& x, double& y, int bPixelAspect, int bFromCenter) override;
    tagDBLPOINT GetGridMoveAdd(double dx, double dy, double dGridX, double dGridY) override;
    tagDBLRECT GetBodyRect() override { return GetBox(); }

    // The box's fill: alpha 0xE0, red 0xFF, green and blue 0xE0.
    static constexpr DWORD BoxColor = 0xE0FFE0E0;

    double GetBaseWidth() const { return m_dBaseWidth; }
    void SetBaseWidth(double d) { m_dBaseWidth = d; }
    double GetBaseHeight() const { return m_dBaseHeight; }
    void SetBaseHeight(double d) { m_dBaseHeight = d; }
    double GetCenterX() const { return m_dCenterX; }
    void SetCenterX(double d) { m_dCenterX = d; }
    double GetCenterY() const { return m_dCenterY; }
    void SetCenterY(double d) { m_dCenterY = d; }
    double GetScale() const { return m_dScale; }
    void SetScale(double d) { m_dScale = d; }
    tagDBLRECT GetBox() const;

    int GetTextureRead() const { return m_nTextureRead; }
    void SetTextureRead(int n) { m_nTextureRead = n; }
    CString GetModelPath() const { return m_strModelPath; }
    void SetModelPath(const CString& s) { m_strModelPath = s; }
    std::vector<CString>& GetTextureNames() { return m_aTextureNames; }
    std::vector<UINT>& GetTextureWidths() { return m_aTextureWidths; }
    std::vector<UINT>& GetTextureHeights() { return m_aTextureHeights; }
    std::vector<UINT>& GetTextureAssigns() { return m_aTextureAssigns; }
    double GetModelRotateZ() const { return m_dModelRotateZ; }
    void SetModelRotateZ(double d) { m_dModelRotateZ = d; }
    // 1 for an object the add-3D-object command made; files and copies
    // carry it.
    int GetModelFlag() const { return m_nModelFlag; }
    void SetModelFlag(int n) { m_nModelFlag = n; }

private:
    bool HasBase() const { return m_dBaseWidth != 0 && m_dBaseHeight != 0; }
    // Scale and centre from a box whose proportions already match.
    void TakeBox(const tagDBLRECT& r);

    double m_dBaseWidth = 0, m_dBaseHeight = 0;
    double m_dCenterX = 0, m_dCenterY = 0;
    double m_dScale = 1.0;
    int m_nTextureRead = 0;
    CString m_strModelPath;
    std::vector<CString> m_aTextureNames;
    std::vector<UINT> m_aTextureWidths;
    std::vector<UINT> m_aTextureHeights;
    std::vector<UINT> m_aTextureAssigns;
    double m_dModelRotateZ = 0;
    int m_nModelFlag = 0;
    double m_dReserved = 0;
};
