#pragma once
// The kinds of motion: each fixes its type name, display name, the names
// and defaults of its four channels, and how it shows in the editor's
// object tree. The fourth channel of the posture, rotate and size motions
// carries nothing for the object and is hidden.
//
// Posture, rotate, size and diffuse motions name their channels again
// after reading them, so names stored in files never survive a load; the
// rotate motion's fourth channel is unnamed until then.

#include "scene3d/Lumora3DCommon/scenegraph/motion/Motion.h"

class CPostureMotion : public CMotion {
public:
    CPostureMotion();
    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
};

class CRotateMotion : public CMotion {
public:
    CRotateMotion();
    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
};

class CSizeMotion : public CMotion {
public:
    CSizeMotion();
    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
};

class CColorMotion : public CMotion {
public:
    CColorMotion();
};

class CDiffuseMotion : public CColorMotion {
public:
    CDiffuseMotion();
    // The 2D effect shows its colour motion in the object tree.
    int QueryFlag1() override { return m_bQueryFlag1; }
    int QueryFlag2() override { return m_bQueryFlag2; }
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;
    virtual void SetQueryFlag1(int bFlag) { m_bQueryFlag1 = bFlag; }
    virtual void SetQueryFlag2(int bFlag) { m_bQueryFlag2 = bFlag; }

private:
    int m_bQueryFlag1 = 0;
    int m_bQueryFlag2 = 0;
};

class CAmbientMotion : public CColorMotion {
public:
    CAmbientMotion();
};

class CSpecularMotion : public CColorMotion {
public:
    CSpecularMotion();
};

class CShininessMotion : public CColorMotion {
public:
    CShininessMotion();
};

class CEmissionMotion : public CColorMotion {
public:
    CEmissionMotion();
};

class CEffectMotion : public CMotion {
public:
    CEffectMotion();
};
