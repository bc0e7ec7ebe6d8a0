/*
 * Gives access to the settings of a decoration's body, edge and shadow, where each part has a
 * colour, a gradient, a texture and a mode. The colour setters also reset the part's mode, the
 * gradient setters pass mode and gradient to shared code, and textures are written straight into
 * the record. Getters read that same record, so a value written through GetInfo is seen at once.
 */
#pragma once
// CBwDrawInfo owns one decoration settings record together with its three
// texture names: heap arrays (new char16_t[]) that it copies with the record
// and frees with delete[] when destroyed, whoever put them there.

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "raster/KWBwDrawInfo.h"

// The virtual destructor lets a derived object be deleted through a CBwDrawInfo pointer and still
// free the names.
class CBwDrawInfo {
public:
    CBwDrawInfo();
    CBwDrawInfo(const CBwDrawInfo& src);
    CBwDrawInfo& operator=(const CBwDrawInfo& src);
    virtual ~CBwDrawInfo();

    // Position and texture fields have no setters: holders write them here.
    tagKWBWDRAWINFO* GetInfo() { return &m_Info; }

    // Stores 1, 4, 8 or 16, so GetAntiScale can differ from the argument: 3 is read back as 4.
    void SetAntiScale(LONG s);
    // Sets the part's mode to 0 along with the colour. Gradient and texture fields keep their
    // earlier values.
    void SetBodyCol(DWORD col) { m_Info.lBodyMode = 0; m_Info.dwBodyCol = col; }
    void SetEdgeCol(DWORD col) { m_Info.lEdgeMode = 0; m_Info.dwEdgeCol = col; }
    void SetShadCol(DWORD col) { m_Info.lShadMode = 0; m_Info.dwShadCol = col; }
    void SetBodyGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2);
    void SetEdgeGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2);
    void SetShadGrad(LONG mode, LONG patern, LONG x, LONG y, DWORD col1, DWORD col2);
    void SetEdgeType(LONG type, LONG size, LONG softPen);
    void SetShadType(LONG type, LONG size, LONG softSize, LONG softPen);

    LONG GetAntiScale() const { return m_Info.lAntiScale; }
    // The mode of the whole part, a field apart from BodyGrad.lMode and BodyText.lMode, which have
    // getters of their own.
    LONG GetBodyMode() const { return m_Info.lBodyMode; }
    LONG GetEdgeMode() const { return m_Info.lEdgeMode; }
    LONG GetShadMode() const { return m_Info.lShadMode; }
    DWORD GetBodyCol() const { return m_Info.dwBodyCol; }
    DWORD GetEdgeCol() const { return m_Info.dwEdgeCol; }
    DWORD GetShadCol() const { return m_Info.dwShadCol; }

    void GetEdgeType(LONG* pType, LONG* pSize, LONG* pSoftPen) const;
    LONG GetEdgeType_Type() const { return m_Info.lEdgeType; }
    LONG GetEdgeType_Size() const { return m_Info.lEdgeSize; }
    LONG GetEdgeType_SoftPen() const { return m_Info.lEdgeSoftPen; }
    void GetShadType(LONG* pType, LONG* pSize, LONG* pSoftSize, LONG* pSoftPen) const;
    LONG GetShadType_Type() const { return m_Info.lShadType; }
    LONG GetShadType_Size() const { return m_Info.lShadSize; }
    LONG GetShadType_SoftSize() const { return m_Info.lShadSoftSize; }
    LONG GetShadType_SoftPen() const { return m_Info.lShadSoftPen; }

    // Reads the gradient record, not lBodyMode: after SetBodyCol, GetBodyMode gives 0 while the
    // gradient set earlier can still be read here.
    void GetBodyGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const;
    void GetEdgeGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const;
    void GetShadGrad(LONG* pMode, LONG* pPatern, LONG* pX, LONG* pY, DWORD* pCol1, DWORD* pCol2) const;
    LONG GetBodyGrad_Mode() const { return m_Info.BodyGrad.lMode; }
    LONG GetBodyGrad_Patern() const { return m_Info.BodyGrad.lPatern; }
    LONG GetBodyGrad_x() const { return m_Info.BodyGrad.x; }
    LONG GetBodyGrad_y() const { return m_Info.BodyGrad.y; }
    DWORD GetBodyGrad_Col1() const { return m_Info.BodyGrad.dwCol1; }
    DWORD GetBodyGrad_Col2() const { return m_Info.BodyGrad.dwCol2; }
    LONG GetEdgeGrad_Mode() const { return m_Info.EdgeGrad.lMode; }
    LONG GetEdgeGrad_Patern() const { return m_Info.EdgeGrad.lPatern; }
    LONG GetEdgeGrad_x() const { return m_Info.EdgeGrad.x; }
    LONG GetEdgeGrad_y() const { return m_Info.EdgeGrad.y; }
    DWORD GetEdgeGrad_Col1() const { return m_Info.EdgeGrad.dwCol1; }
    DWORD GetEdgeGrad_Col2() const { return m_Info.EdgeGrad.dwCol2; }
    LONG GetShadGrad_Mode() const { return m_Info.ShadGrad.lMode; }
    LONG GetShadGrad_Patern() const { return m_Info.ShadGrad.lPatern; }
    LONG GetShadGrad_x() const { return m_Info.ShadGrad.x; }
    LONG GetShadGrad_y() const { return m_Info.ShadGrad.y; }
    DWORD GetShadGrad_Col1() const { return m_Info.ShadGrad.dwCol1; }
    DWORD GetShadGrad_Col2() const { return m_Info.ShadGrad.dwCol2; }

    // The name is copied into the string (empty for no name).
    void GetBodyText(LONG* pMode, CString& strFile) const;
    void GetEdgeText(LONG* pMode, CString& strFile) const;
    void GetShadText(LONG* pMode, CString& strFile) const;
    // The name reference itself.
    char16_t* GetBodyText(LONG* pMode) const;
    // The object keeps ownership. The pointer may be null, must not be deleted by the caller and
    // is stale once the object is assigned to or destroyed.
    char16_t* GetEdgeText(LONG* pMode) const;
    char16_t* GetShadText(LONG* pMode) const;
    char16_t* GetBodyText_File() const { return m_Info.BodyText.lpFile; }
    char16_t* GetEdgeText_File() const { return m_Info.EdgeText.lpFile; }
    char16_t* GetShadText_File() const { return m_Info.ShadText.lpFile; }
    LONG GetBodyText_Mode() const { return m_Info.BodyText.lMode; }
    LONG GetEdgeText_Mode() const { return m_Info.EdgeText.lMode; }
    LONG GetShadText_Mode() const { return m_Info.ShadText.lMode; }

    // Code that replaces a texture name must delete[] the old array and store null or an array
    // made with new char16_t[].
    tagKWBWDRAWINFO m_Info;

private:
    // Expects that no names are held, since it overwrites the pointers.
    void CopyFrom(const CBwDrawInfo& src);
    void FreeNames();
};
