/*
 * Builds, copies and frees the attribute record and holds the state that records share: the eco
 * switch, the default blur blend and the image cache. Construction goes through Initialize, which
 * ends in Initialize3D; copying goes through CopyFieldsFrom, after which the copy constructor and
 * the assignment each treat the transform fields, the 3D ID, the extra times and the motion
 * buffers in their own way. The record owns its two motion buffers, so they are duplicated on copy
 * and released when replaced. Decoration slots are used from 0 upward, with kind 0 marking an
 * empty one.
 */
#include "engine/objects/DrawInfo.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/scenestore/CashCollection.h"

int CDrawInfo::m_bEcoMode = 0;
float CDrawInfo::m_bDef3DBlurBlend = 0.5f;
CCashCollection CDrawInfo::m_CashCollection;

namespace {

// -1: this thread follows the process-wide switch.
thread_local int t_nThreadEcoMode = -1;

// Both directions of the distort angle conversion use this value, so an angle that is set reads
// back the same apart from rounding. 45 degrees is stored as about 0.9999987, not 1; another
// precision here would change stored distortions slightly.
constexpr double kPi = 3.14159;

void CheckSlot(int nIndex)
{
    if (nIndex < 0 || nIndex >= CDrawInfo::DecorateMax) throw std::invalid_argument("decoration slot out of range");
}

// Writes the highest byte first whatever the machine's byte order: 0x80FF0010 becomes 80, FF, 00,
// 10.
void SetColorBytes(BYTE* p, DWORD dw)
{
    p[0] = BYTE(dw >> 24);
    p[1] = BYTE(dw >> 16);
    p[2] = BYTE(dw >> 8);
    p[3] = BYTE(dw);
}

} // namespace

// An override of 0 counts as an override: it turns eco mode off for this thread even while the
// process-wide switch is on.
int CDrawInfo::GetEcoMode() { return t_nThreadEcoMode >= 0 ? t_nThreadEcoMode : m_bEcoMode; }

// Remembers the value it replaces, so scopes can nest. A negative argument makes the thread follow
// the process-wide switch again until the scope ends.
CDrawInfo::CThreadEcoMode::CThreadEcoMode(int nEcoMode) : m_nPrevious(t_nThreadEcoMode)
{
    t_nThreadEcoMode = nEcoMode;
}

// Restores the thread that runs the destructor, so the object must end on the thread that made it,
// and nested ones in reverse order.
CDrawInfo::CThreadEcoMode::~CThreadEcoMode() { t_nThreadEcoMode = m_nPrevious; }

// Eco mode is sampled here once: on gives 0, off gives 1. Initialize leaves the flag alone, so
// resetting a record does not change it.
CDrawInfo::CDrawInfo() : m_nEnableCreate(!GetEcoMode())
{
    Initialize();
}

CDrawInfo::CDrawInfo(const CDrawInfo& src) : m_nEnableCreate(!GetEcoMode())
{
    // Fields are written directly in this constructor; a virtual setter called from here would not
    // reach a derived class's override.
    CopyFieldsFrom(src);
    m_nVisible = src.m_nVisible;
    m_nLock = src.m_nLock;
    m_nAspectMode = src.m_nAspectMode;
    m_dRotationAngle = src.m_dRotationAngle;
    m_nMirror = src.m_nMirror;
    m_nReflect = src.m_nReflect;
    m_dDistortX = src.m_dDistortX;
    m_dDistortY = src.m_dDistortY;
    // A copy starts with no 3D ID of its own, and takes half of the extra time and delay by
    // integer division, so 5 becomes 2. Assignment takes both values whole.
    m_n3DID = 0;
    m_n3DExtraTime = src.m_n3DExtraTime / 2;
    m_n3DExtraDelay = src.m_n3DExtraDelay / 2;
    m_p3DMotion = CopyMotionBuff(src.m_p3DMotion, src.m_n3DMotionLen);
    m_n3DMotionLen = src.m_n3DMotionLen;
    m_p3DChildMotion = CopyMotionBuff(src.m_p3DChildMotion, src.m_n3DChildMotionLen);
    m_n3DChildMotionLen = src.m_n3DChildMotionLen;
}

CDrawInfo& CDrawInfo::operator=(const CDrawInfo& src)
{
    if (this == &src) return *this;
    // Both buffers are duplicated before this record changes, so a failed allocation leaves its
    // fields as they were.
    BYTE* pMotion = CopyMotionBuff(src.m_p3DMotion, src.m_n3DMotionLen);
    BYTE* pChild = CopyMotionBuff(src.m_p3DChildMotion, src.m_n3DChildMotionLen);
    const uint32_t n3DID = m_n3DID;
    CopyFieldsFrom(src);
    // The target keeps its own ID; an assignment transfers looks, not identity.
    m_n3DID = n3DID;
    m_n3DExtraTime = src.m_n3DExtraTime;
    m_n3DExtraDelay = src.m_n3DExtraDelay;
    // The setter frees the old buffer and takes over the copy made above.
    Set3DMotion(pMotion, src.m_n3DMotionLen);
    Set3DChildMotion(pChild, src.m_n3DChildMotionLen);
    // The transform fields go through the virtual setters so that a derived class can react to the
    // change. They come last, when the plain fields already hold the new values.
    SetVisible(src.m_nVisible);
    SetLock(src.m_nLock);
    SetAspectMode(src.m_nAspectMode);
    SetRotationAngle(src.m_dRotationAngle);
    SetMirror(src.m_nMirror);
    SetReflect(src.m_nReflect);
    SetDistortX(src.m_dDistortX);
    SetDistortY(src.m_dDistortY);
    return *this;
}

CDrawInfo::~CDrawInfo()
{
    delete[] m_p3DMotion;
    delete[] m_p3DChildMotion;
}

// Every field that copy construction and assignment take over unchanged;
// the setter-driven transform fields, the 3D ID, extra time and delay and
// the motion buffers are the callers' business.
void CDrawInfo::CopyFieldsFrom(const CDrawInfo& s)
{
    // A field added to the class needs a line here as well as in Initialize: most members have no
    // initializer, so one left out would be indeterminate in a copy-constructed record.
    m_nCopyMode = s.m_nCopyMode;
    m_nColorMix = s.m_nColorMix;
    m_nAntiScale = s.m_nAntiScale;
    m_nGradDrawMode = s.m_nGradDrawMode;
    m_n3DBugFix = s.m_n3DBugFix;
    m_n3DTexBugFix = s.m_n3DTexBugFix;
    m_nPenSize = s.m_nPenSize;
    m_nPenStyle = s.m_nPenStyle;
    m_nPenDashSize = s.m_nPenDashSize;
    m_nPenSpaceSize = s.m_nPenSpaceSize;
    m_nPenType = s.m_nPenType;
    m_nPenJoint = s.m_nPenJoint;
    m_nFillMode = s.m_nFillMode;
    m_nArrowBeginType = s.m_nArrowBeginType;
    m_nArrowBeginSize = s.m_nArrowBeginSize;
    m_nArrowBeginSize2 = s.m_nArrowBeginSize2;
    m_nArrowBeginSize3 = s.m_nArrowBeginSize3;
    m_nArrowEndType = s.m_nArrowEndType;
    m_nArrowEndSize = s.m_nArrowEndSize;
    m_nArrowEndSize2 = s.m_nArrowEndSize2;
    m_nArrowEndSize3 = s.m_nArrowEndSize3;
    m_nArrowJointType = s.m_nArrowJointType;
    m_nArrowJointSize = s.m_nArrowJointSize;
    m_Face = s.m_Face;
    m_nFaceSort = s.m_nFaceSort;
    // A byte copy of the whole slot array, which needs the slot record to stay trivially copyable;
    // a member with its own copy rules would break it.
    std::memcpy(m_Decorate, s.m_Decorate, sizeof m_Decorate);
    m_FilterAll = s.m_FilterAll;
    m_FilterFace = s.m_FilterFace;
    std::memcpy(m_FilterDecorate, s.m_FilterDecorate, sizeof m_FilterDecorate);
    m_n3DTexture = s.m_n3DTexture;
    m_n3DMaterialType = s.m_n3DMaterialType;
    m_f3DThick = s.m_f3DThick;
    m_f3DBebel = s.m_f3DBebel;
    m_n3DBebelEdge = s.m_n3DBebelEdge;
    m_f3DPosZ = s.m_f3DPosZ;
    m_d3DRotateX = s.m_d3DRotateX;
    m_d3DRotateY = s.m_d3DRotateY;
    m_n3DTextLine = s.m_n3DTextLine;
    m_n3DTextRandom = s.m_n3DTextRandom;
    m_n3DMask = s.m_n3DMask;
    m_n3DNearest = s.m_n3DNearest;
    m_n3DTexMovieStartCut = s.m_n3DTexMovieStartCut;
    m_n3DTexMovieStartWait = s.m_n3DTexMovieStartWait;
    m_n3DTexMovieLoop = s.m_n3DTexMovieLoop;
    m_n3DTexMovieLoopUnit = s.m_n3DTexMovieLoopUnit;
    m_n3DBlurKind = s.m_n3DBlurKind;
    m_f3DBlurBlend = s.m_f3DBlurBlend;
    m_n3DBlurFrame = s.m_n3DBlurFrame;
    m_n3DInType = s.m_n3DInType;
    m_n3DInDir = s.m_n3DInDir;
    m_n3DInSpeed = s.m_n3DInSpeed;
    m_n3DInDelay = s.m_n3DInDelay;
    m_n3DInTake = s.m_n3DInTake;
    m_n3DInFade = s.m_n3DInFade;
    m_n3DOutType = s.m_n3DOutType;
    m_n3DOutDir = s.m_n3DOutDir;
    m_n3DOutSpeed = s.m_n3DOutSpeed;
    m_n3DOutDelay = s.m_n3DOutDelay;
    m_n3DOutTake = s.m_n3DOutTake;
    m_n3DOutFade = s.m_n3DOutFade;
    m_n3DFilterType = s.m_n3DFilterType;
    m_n3DFilterDir = s.m_n3DFilterDir;
    m_n3DFilterSpeed = s.m_n3DFilterSpeed;
    m_n3DFilterFirstDelay = s.m_n3DFilterFirstDelay;
    m_n3DFilterLoopDelay = s.m_n3DFilterLoopDelay;
    m_n3DFilterLoopCount = s.m_n3DFilterLoopCount;
    std::memcpy(m_f3DFilterOpt, s.m_f3DFilterOpt, sizeof m_f3DFilterOpt);
    m_n3DFilterColor1 = s.m_n3DFilterColor1;
    m_n3DFilterColor2 = s.m_n3DFilterColor2;
    m_str3DMotionFile = s.m_str3DMotionFile;
    m_n3DChildDelay = s.m_n3DChildDelay;
    m_nEnableLayered = s.m_nEnableLayered;
    m_LayeredFace = s.m_LayeredFace;
}

void CDrawInfo::Initialize()
{
    m_nVisible = 1;
    m_nLock = 0;
    m_nCopyMode = 1;
    m_nColorMix = 1;
    m_nAntiScale = 3;
    m_nAspectMode = 1;
    m_nGradDrawMode = 0;
    m_n3DBugFix = 2;
    m_n3DTexBugFix = 1;
    m_nPenSize = 1;
    m_nPenStyle = 0;
    m_nPenDashSize = 0;
    m_nPenSpaceSize = 0;
    m_nPenType = 0;
    m_nPenJoint = 0;
    m_nFillMode = 1;
    m_dRotationAngle = 0;
    m_nMirror = 0;
    m_nReflect = 0;
    m_dDistortX = 0;
    m_dDistortY = 0;
    m_nArrowBeginType = m_nArrowBeginSize = m_nArrowBeginSize2 = m_nArrowBeginSize3 = 0;
    m_nArrowEndType = m_nArrowEndSize = m_nArrowEndSize2 = m_nArrowEndSize3 = 0;
    m_nArrowJointType = m_nArrowJointSize = 0;
    InitBrush(&m_Face, 0);
    m_nFaceSort = 0;
    for (auto& d : m_Decorate) InitDecorate(&d);
    InitFilter(&m_FilterAll);
    InitFilter(&m_FilterFace);
    for (auto& f : m_FilterDecorate) InitFilter(&f);
    m_nEnableLayered = 0;
    // Variant 1 fills the brush with zero bytes where m_Face gets 255.
    InitBrush(&m_LayeredFace, 1);
    Initialize3D();
}

void CDrawInfo::Initialize3D()
{
    // Calling this alone on a live record also drops its ID and, further down, frees both motion
    // buffers.
    m_n3DID = 0;
    m_n3DTexture = 1;
    m_n3DMaterialType = 0;
    m_f3DThick = 0;
    m_f3DBebel = 0;
    m_n3DBebelEdge = 0;
    m_f3DPosZ = 0;
    m_d3DRotateX = m_d3DRotateY = 0;
    m_n3DTextLine = 1;
    m_n3DTextRandom = 0;
    m_n3DMask = 0;
    m_n3DNearest = 0;
    m_n3DExtraTime = m_n3DExtraDelay = 0;
    m_n3DTexMovieStartCut = m_n3DTexMovieStartWait = m_n3DTexMovieLoop = m_n3DTexMovieLoopUnit = 0;
    m_n3DBlurKind = 0;
    // The default is read at this moment; a later SetDef3DBlurBlend leaves existing records
    // unchanged.
    m_f3DBlurBlend = m_bDef3DBlurBlend;
    m_n3DBlurFrame = 60;
    m_n3DInType = 0, m_n3DInDir = 0, m_n3DInSpeed = 10, m_n3DInDelay = 0, m_n3DInTake = 0, m_n3DInFade = 0;
    m_n3DOutType = 0, m_n3DOutDir = 0, m_n3DOutSpeed = 10, m_n3DOutDelay = 0, m_n3DOutTake = 1, m_n3DOutFade = 0;
    m_n3DFilterType = 0, m_n3DFilterDir = 4, m_n3DFilterSpeed = 10;
    m_n3DFilterFirstDelay = m_n3DFilterLoopDelay = m_n3DFilterLoopCount = 0;
    m_f3DFilterOpt[0] = 0.2f;
    m_f3DFilterOpt[1] = 0.1f;
    m_f3DFilterOpt[2] = m_f3DFilterOpt[3] = m_f3DFilterOpt[4] = 0;
    m_n3DFilterColor1 = m_n3DFilterColor2 = 0xFFFFFFFF;
    Set3DMotion(nullptr, 0);
    Set3DChildMotion(nullptr, 0);
    m_str3DMotionFile = u"";
    m_n3DChildDelay = 0;
}

void CDrawInfo::InitBrush(_KWK_BRUSH* p, int nVariant)
{
    // Clearing first also zeroes the fields not named below.
    std::memset(p, 0, sizeof *p);
    const BYTE v = nVariant == 1 ? 0 : 255;
    p->nKind = 3;
    p->nColorCnt = 1;
    for (auto& c : p->color) c.a = c.r = c.g = c.b = v;
    p->nGradXper = p->nGradYper = 50;
    p->nKeyCnt = 1;
    for (auto& k : p->key) k.nKey = 255;
    p->nKeyXper = p->nKeyYper = 50;
    p->solid[0] = p->solid[1] = p->solid[2] = p->solid[3] = v;
}

void CDrawInfo::InitDecorate(_KWK_DECORATE* p)
{
    std::memset(p, 0, sizeof *p);
    InitBrush(&p->brush, 0);
    // The first colour and the solid bytes both become 255, 0, 0, 0, while the remaining colours
    // keep the 255 that InitBrush gave them. The slot's nKind stays 0, which marks it empty.
    p->brush.color[0] = {255, 0, 0, 0, 0};
    p->brush.solid[1] = p->brush.solid[2] = p->brush.solid[3] = 0;
}

void CDrawInfo::InitFilter(_KWK_FILTER* p) { std::memset(p, 0, sizeof *p); }

void CDrawInfo::InitFilterData(_KWK_FILTER_DATA* p) { std::memset(p, 0, sizeof *p); }

_KWK_BRUSH CDrawInfo::GetMonoBrush(DWORD dwColor)
{
    _KWK_BRUSH brush;
    InitBrush(&brush, 0);
    SetColorBytes(brush.solid, dwColor);
    return brush;
}

// Changes just the kind and the solid bytes; gradient colours and keys stay for a later switch of
// kind. GetMonoBrush starts from a fresh brush instead.
void CDrawInfo::SetBrushMonochrome(_KWK_BRUSH* p, DWORD dwColor)
{
    p->nKind = 3;
    SetColorBytes(p->solid, dwColor);
}

BYTE* CDrawInfo::CopyMotionBuff(const BYTE* pBuff, LONGLONG nLen)
{
    if (!pBuff || nLen <= 0) return nullptr;
    BYTE* p = new BYTE[size_t(nLen)];
    std::memcpy(p, pBuff, size_t(nLen));
    return p;
}

void CDrawInfo::Set3DMotion(BYTE* pBuff, LONGLONG nLen)
{
    // Handing back the buffer already held must not free it; then just the length changes.
    if (pBuff != m_p3DMotion) delete[] m_p3DMotion;
    m_p3DMotion = pBuff;
    m_n3DMotionLen = nLen;
}

void CDrawInfo::Set3DChildMotion(BYTE* pBuff, LONGLONG nLen)
{
    if (pBuff != m_p3DChildMotion) delete[] m_p3DChildMotion;
    m_p3DChildMotion = pBuff;
    m_n3DChildMotionLen = nLen;
}

CCashCollection* CDrawInfo::GetCashCollection() { return &m_CashCollection; }

int CDrawInfo::GetAntiByte() const
{
    switch (m_nAntiScale) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 8;
    // Code 3 and codes outside the range both read as 16.
    default: return 16;
    }
}

void CDrawInfo::SetAntiByte(int nFactor)
{
    switch (nFactor) {
    case 1: m_nAntiScale = 0; break;
    case 4: m_nAntiScale = 1; break;
    case 8: m_nAntiScale = 2; break;
    case 16: m_nAntiScale = 3; break;
    // An unknown factor is ignored and the old code stays.
    default: break;
    }
}

double CDrawInfo::GetDistortXAngle() const { return std::atan(m_dDistortX) * 180 / kPi; }
// Goes through the virtual SetDistortX, so an override sees angle changes too.
void CDrawInfo::SetDistortXAngle(double d) { SetDistortX(std::tan(d * kPi / 180)); }
double CDrawInfo::GetDistortYAngle() const { return std::atan(m_dDistortY) * 180 / kPi; }
void CDrawInfo::SetDistortYAngle(double d) { SetDistortY(std::tan(d * kPi / 180)); }

_KWK_DECORATE CDrawInfo::GetDecorate(int nIndex) const
{
    CheckSlot(nIndex);
    return m_Decorate[nIndex];
}

void CDrawInfo::SetDecorate(const _KWK_DECORATE* p, int nIndex)
{
    CheckSlot(nIndex);
    m_Decorate[nIndex] = *p;
}

_KWK_FILTER CDrawInfo::GetFilterDecorate(int nIndex) const
{
    CheckSlot(nIndex);
    return m_FilterDecorate[nIndex];
}

void CDrawInfo::SetFilterDecorate(_KWK_FILTER f, int nIndex)
{
    CheckSlot(nIndex);
    m_FilterDecorate[nIndex] = f;
}

// Stops at the first empty slot: with 0, 1 and 3 filled it returns 2. DefragDecorate closes such
// gaps first.
int CDrawInfo::GetDecorateCnt() const
{
    int n = 0;
    while (n < DecorateMax && m_Decorate[n].nKind != 0) ++n;
    return n;
}

void CDrawInfo::ClearDecorate()
{
    // The slots' filters are left as they are.
    for (auto& d : m_Decorate) InitDecorate(&d);
}

void CDrawInfo::DefragDecorate()
{
    for (int i = 0; i < DecorateMax; ++i) {
        if (m_Decorate[i].nKind != 0) continue;
        int j = i + 1;
        while (j < DecorateMax && m_Decorate[j].nKind == 0) ++j;
        // Nothing filled lies beyond i, so the slots are already packed.
        if (j == DecorateMax) return;
        // The slot and its filter move together and the source is emptied, which keeps the order:
        // A, empty, empty, B, C turns into A, B, C in two moves.
        m_Decorate[i] = m_Decorate[j];
        m_FilterDecorate[i] = m_FilterDecorate[j];
        InitDecorate(&m_Decorate[j]);
        InitFilter(&m_FilterDecorate[j]);
    }
}
