// The four attribute groups: which fields differ, and applying a whole
// group or only the flagged fields.

#include "engine/objects/DrawInfo.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
int Differs(const T& a, const T& b)
{
    // Unordered values (NaN) count as changed.
    return !(a == b) ? 1 : 0;
}

template <class T>
int DiffersBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) != 0 ? 1 : 0;
}

template <class T>
int AllClear(const T& flags)
{
    static const T zero{};
    return std::memcmp(&flags, &zero, sizeof(T)) == 0 ? 1 : 0;
}

// Transition types in table order, and the direction code each column is
// recognised by; a lookup takes the first match.
constexpr LONGLONG s_transTypes[19] = {0, 1, 3, 5, 7, 12, 14, 16, 18, 20, 22, 31, 24, 26, 28, 1000, 1001, 1002, 1011};
constexpr LONGLONG s_transDirCodes[12] = {0, 4, 3, 2, 1, 12, 11, 14, 13, 4, 2, 0};

constexpr LONGLONG s_dirNone[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr LONGLONG s_dirRoll[12] = {2, 4, 3, 2, 1, 2, 2, 2, 2, 4, 2, 0};
constexpr LONGLONG s_dirTurn[12] = {0, 4, 3, 2, 1, 2, 2, 2, 2, 4, 2, 0};
constexpr LONGLONG s_dirCircle[12] = {4, 4, 3, 4, 4, 4, 4, 4, 4, 4, 4, 0};
constexpr LONGLONG s_dirCentre[12] = {4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 2, 0};
constexpr LONGLONG s_dirAll[12] = {2, 4, 3, 2, 1, 12, 11, 14, 13, 4, 2, 0};

constexpr const LONGLONG* s_transDirMap[19] = {
    s_dirNone,   s_dirNone,   s_dirRoll,  s_dirRoll,   s_dirTurn,   s_dirRoll,  s_dirTurn,
    s_dirNone,   s_dirNone,   s_dirCircle, s_dirRoll,  s_dirRoll,   s_dirRoll,  s_dirCentre,
    s_dirCentre, s_dirNone,   s_dirAll,   s_dirRoll,   s_dirAll,
};

LONGLONG RemapTransitionDir(LONGLONG nType, LONGLONG nDir)
{
    int nRow = 0;
    for (int r = 0; r < 19; ++r) {
        if (s_transTypes[r] == nType) {
            nRow = r;
            break;
        }
    }
    for (int c = 0; c < 12; ++c) {
        if (s_transDirCodes[c] == nDir) return s_transDirMap[nRow][c];
    }
    return -1;
}

} // namespace

int CDrawInfo::CheckProperty(CDrawInfo* s, _KWK_UPDATE_PROPERTY* u)
{
    *u = {};
    u->nVisible = Differs(m_nVisible, s->m_nVisible);
    u->nLock = Differs(m_nLock, s->m_nLock);
    u->nCopyMode = Differs(m_nCopyMode, s->m_nCopyMode);
    u->nColorMix = Differs(m_nColorMix, s->m_nColorMix);
    u->nAntiScale = Differs(m_nAntiScale, s->m_nAntiScale);
    u->nAspectMode = Differs(m_nAspectMode, s->m_nAspectMode);
    u->nGradDrawMode = Differs(m_nGradDrawMode, s->m_nGradDrawMode);
    u->n3DBugFix = Differs(m_n3DBugFix, s->m_n3DBugFix);
    u->n3DTexBugFix = Differs(m_n3DTexBugFix, s->m_n3DTexBugFix);
    return AllClear(*u);
}

void CDrawInfo::SetProperty(CDrawInfo* s)
{
    _KWK_UPDATE_PROPERTY all;
    std::fill_n(reinterpret_cast<int32_t*>(&all), sizeof all / 4, 1);
    SetProperty(s, &all);
}

void CDrawInfo::SetProperty(CDrawInfo* s, const _KWK_UPDATE_PROPERTY* u)
{
    if (u->nVisible) SetVisible(s->m_nVisible);
    if (u->nLock) SetLock(s->m_nLock);
    if (u->nCopyMode) m_nCopyMode = s->m_nCopyMode;
    if (u->nColorMix) m_nColorMix = s->m_nColorMix;
    if (u->nAntiScale) m_nAntiScale = s->m_nAntiScale;
    if (u->nAspectMode) SetAspectMode(s->m_nAspectMode);
    if (u->nGradDrawMode) m_nGradDrawMode = s->m_nGradDrawMode;
    if (u->n3DBugFix) m_n3DBugFix = s->m_n3DBugFix;
    if (u->n3DTexBugFix) m_n3DTexBugFix = s->m_n3DTexBugFix;
}

int CDrawInfo::CheckFigureProperty(CDrawInfo* s, _KWK_UPDATE_FIGURE_PROPERTY* u)
{
    *u = {};
    u->nFillMode = Differs(m_nFillMode, s->m_nFillMode);
    u->nPenStyle = Differs(m_nPenStyle, s->m_nPenStyle);
    u->nPenSize = Differs(m_nPenSize, s->m_nPenSize);
    u->nPenDashSize = Differs(m_nPenDashSize, s->m_nPenDashSize);
    u->nPenSpaceSize = Differs(m_nPenSpaceSize, s->m_nPenSpaceSize);
    u->nPenType = Differs(m_nPenType, s->m_nPenType);
    u->nPenJoint = Differs(m_nPenJoint, s->m_nPenJoint);
    u->nRotationAngle = Differs(m_dRotationAngle, s->m_dRotationAngle);
    u->nArrowBeginType = Differs(m_nArrowBeginType, s->m_nArrowBeginType);
    u->nArrowBeginSize = Differs(m_nArrowBeginSize, s->m_nArrowBeginSize);
    u->nArrowBeginSize2 = Differs(m_nArrowBeginSize2, s->m_nArrowBeginSize2);
    u->nArrowBeginSize3 = Differs(m_nArrowBeginSize3, s->m_nArrowBeginSize3);
    u->nArrowEndType = Differs(m_nArrowEndType, s->m_nArrowEndType);
    u->nArrowEndSize = Differs(m_nArrowEndSize, s->m_nArrowEndSize);
    u->nArrowEndSize2 = Differs(m_nArrowEndSize2, s->m_nArrowEndSize2);
    u->nArrowEndSize3 = Differs(m_nArrowEndSize3, s->m_nArrowEndSize3);
    u->nArrowJointType = Differs(m_nArrowJointType, s->m_nArrowJointType);
    u->nArrowJointSize = Differs(m_nArrowJointSize, s->m_nArrowJointSize);
    return AllClear(*u);
}

void CDrawInfo::SetFigureProperty(CDrawInfo* s)
{
    m_nFillMode = s->m_nFillMode;
    m_nPenStyle = s->m_nPenStyle;
    m_nPenSize = s->m_nPenSize;
    m_nPenDashSize = s->m_nPenDashSize;
    m_nPenSpaceSize = s->m_nPenSpaceSize;
    m_nPenType = s->m_nPenType;
    m_nPenJoint = s->m_nPenJoint;
    m_dRotationAngle = s->m_dRotationAngle;
    m_nArrowBeginType = s->m_nArrowBeginType;
    m_nArrowBeginSize = s->m_nArrowBeginSize;
    m_nArrowBeginSize2 = s->m_nArrowBeginSize2;
    m_nArrowBeginSize3 = s->m_nArrowBeginSize3;
    m_nArrowEndType = s->m_nArrowEndType;
    m_nArrowEndSize = s->m_nArrowEndSize;
    m_nArrowEndSize2 = s->m_nArrowEndSize2;
    m_nArrowEndSize3 = s->m_nArrowEndSize3;
    m_nArrowJointType = s->m_nArrowJointType;
    m_nArrowJointSize = s->m_nArrowJointSize;
}

void CDrawInfo::SetFigureProperty(CDrawInfo* s, const _KWK_UPDATE_FIGURE_PROPERTY* u)
{
    if (u->nFillMode) m_nFillMode = s->m_nFillMode;
    if (u->nPenStyle) m_nPenStyle = s->m_nPenStyle;
    if (u->nPenSize) m_nPenSize = s->m_nPenSize;
    if (u->nPenDashSize) m_nPenDashSize = s->m_nPenDashSize;
    if (u->nPenSpaceSize) m_nPenSpaceSize = s->m_nPenSpaceSize;
    if (u->nPenType) m_nPenType = s->m_nPenType;
    if (u->nPenJoint) m_nPenJoint = s->m_nPenJoint;
    if (u->nRotationAngle) m_dRotationAngle = s->m_dRotationAngle;
    // A head switched on where there was none gets a size that shows at
    // the current pen width.
    if (u->nArrowBeginType) {
        if (m_nArrowBeginType == 0 && s->m_nArrowBeginType != 0 && m_nArrowBeginSize == 0)
            m_nArrowBeginSize = 3 * m_nPenSize;
        m_nArrowBeginType = s->m_nArrowBeginType;
    }
    if (u->nArrowBeginSize) m_nArrowBeginSize = s->m_nArrowBeginSize;
    if (u->nArrowBeginSize2) m_nArrowBeginSize2 = s->m_nArrowBeginSize2;
    if (u->nArrowBeginSize3) m_nArrowBeginSize3 = s->m_nArrowBeginSize3;
    if (u->nArrowEndType) {
        if (m_nArrowEndType == 0 && s->m_nArrowEndType != 0 && m_nArrowEndSize == 0)
            m_nArrowEndSize = 3 * m_nPenSize;
        m_nArrowEndType = s->m_nArrowEndType;
    }
    if (u->nArrowEndSize) m_nArrowEndSize = s->m_nArrowEndSize;
    if (u->nArrowEndSize2) m_nArrowEndSize2 = s->m_nArrowEndSize2;
    if (u->nArrowEndSize3) m_nArrowEndSize3 = s->m_nArrowEndSize3;
    if (u->nArrowJointType) m_nArrowJointType = s->m_nArrowJointType;
    if (u->nArrowJointSize) m_nArrowJointSize = s->m_nArrowJointSize;
}

int CDrawInfo::CheckStyle(CDrawInfo* s, _KWK_UPDATE_STYLE* u)
{
    *u = {};
    u->nFilterAll = DiffersBytes(m_FilterAll, s->m_FilterAll);
    u->nFace = DiffersBytes(m_Face, s->m_Face) | Differs(m_nEnableLayered, s->m_nEnableLayered) |
               DiffersBytes(m_LayeredFace, s->m_LayeredFace);
    u->nFaceSort = Differs(m_nFaceSort, s->m_nFaceSort);
    u->nFilterFace = DiffersBytes(m_FilterFace, s->m_FilterFace);
    for (int k = 0; k < DecorateMax; ++k) {
        const _KWK_DECORATE& a = m_Decorate[k];
        const _KWK_DECORATE& b = s->m_Decorate[k];
        _KWK_UPDATE_DECORATE& f = u->decorate[k];
        f.nKind = Differs(a.nKind, b.nKind);
        f.nBrush = DiffersBytes(a.brush, b.brush);
        f.nType = Differs(a.nType, b.nType);
        f.nSizeX = Differs(a.nSizeX, b.nSizeX);
        f.nSizeY = Differs(a.nSizeY, b.nSizeY);
        f.nSizeOption = Differs(a.nSizeOption, b.nSizeOption);
        f.nRound = Differs(a.nRound, b.nRound);
        f.nSort = Differs(a.nSort, b.nSort);
        f.nSrc = Differs(a.nSrc, b.nSrc);
        f.nOffsetX = Differs(a.nOffsetX, b.nOffsetX);
        f.nOffsetY = Differs(a.nOffsetY, b.nOffsetY);
        u->nFilterDecorate[k] = DiffersBytes(m_FilterDecorate[k], s->m_FilterDecorate[k]);
    }
    return AllClear(*u);
}

void CDrawInfo::SetStyle(CDrawInfo* s)
{
    m_FilterAll = s->m_FilterAll;
    m_Face = s->m_Face;
    m_nFaceSort = s->m_nFaceSort;
    m_FilterFace = s->m_FilterFace;
    std::memcpy(m_Decorate, s->m_Decorate, sizeof m_Decorate);
    std::memcpy(m_FilterDecorate, s->m_FilterDecorate, sizeof m_FilterDecorate);
    m_nEnableLayered = s->m_nEnableLayered;
    m_LayeredFace = s->m_LayeredFace;
    DefragDecorate();
}

void CDrawInfo::SetStyle(CDrawInfo* s, const _KWK_UPDATE_STYLE* u)
{
    if (u->nFilterAll) m_FilterAll = s->m_FilterAll;
    if (u->nFace) {
        m_Face = s->m_Face;
        m_nEnableLayered = s->m_nEnableLayered;
        m_LayeredFace = s->m_LayeredFace;
    }
    if (u->nFaceSort) m_nFaceSort = s->m_nFaceSort;
    if (u->nFilterFace) m_FilterFace = s->m_FilterFace;
    for (int k = 0; k < DecorateMax; ++k) {
        _KWK_DECORATE& a = m_Decorate[k];
        const _KWK_DECORATE& b = s->m_Decorate[k];
        const _KWK_UPDATE_DECORATE& f = u->decorate[k];
        if (f.nKind) a.nKind = b.nKind;
        if (f.nBrush) a.brush = b.brush;
        if (f.nType) a.nType = b.nType;
        if (f.nSizeX) a.nSizeX = b.nSizeX;
        if (f.nSizeY) a.nSizeY = b.nSizeY;
        if (f.nSizeOption) a.nSizeOption = b.nSizeOption;
        if (f.nRound) a.nRound = b.nRound;
        if (f.nSort) a.nSort = b.nSort;
        if (f.nSrc) a.nSrc = b.nSrc;
        if (f.nOffsetX) a.nOffsetX = b.nOffsetX;
        if (f.nOffsetY) a.nOffsetY = b.nOffsetY;
        if (u->nFilterDecorate[k]) m_FilterDecorate[k] = s->m_FilterDecorate[k];
    }
    DefragDecorate();
}

void CDrawInfo::SetStyleUpdate(_KWK_UPDATE_STYLE* u, int nValue)
{
    std::fill_n(reinterpret_cast<int32_t*>(u), sizeof *u / 4, nValue);
}

int CDrawInfo::Check3D(CDrawInfo* s, _KWK_UPDATE_3D* u)
{
    *u = {};
    u->nMaterialType = Differs(m_n3DMaterialType, s->m_n3DMaterialType);
    u->nThick = Differs(m_f3DThick, s->m_f3DThick);
    u->nBebel = Differs(m_f3DBebel, s->m_f3DBebel);
    u->nBebelEdge = Differs(m_n3DBebelEdge, s->m_n3DBebelEdge);
    u->nTexture = Differs(m_n3DTexture, s->m_n3DTexture);
    u->nChildDelay = Differs(m_n3DChildDelay, s->m_n3DChildDelay);
    u->nPosZ = Differs(m_f3DPosZ, s->m_f3DPosZ);
    u->nRotateX = Differs(m_d3DRotateX, s->m_d3DRotateX);
    u->nRotateY = Differs(m_d3DRotateY, s->m_d3DRotateY);
    u->nTextLine = Differs(m_n3DTextLine, s->m_n3DTextLine);
    u->nTextRandom = Differs(m_n3DTextRandom, s->m_n3DTextRandom);
    u->nMask = Differs(m_n3DMask, s->m_n3DMask);
    u->nNearest = Differs(m_n3DNearest, s->m_n3DNearest);
    u->nExtraTime = Differs(m_n3DExtraTime, s->m_n3DExtraTime);
    u->nExtraDelay = Differs(m_n3DExtraDelay, s->m_n3DExtraDelay);
    u->nTexMovieStartCut = Differs(m_n3DTexMovieStartCut, s->m_n3DTexMovieStartCut);
    u->nTexMovieStartWait = Differs(m_n3DTexMovieStartWait, s->m_n3DTexMovieStartWait);
    u->nTexMovieLoop = Differs(m_n3DTexMovieLoop, s->m_n3DTexMovieLoop);
    u->nTexMovieLoopUnit = Differs(m_n3DTexMovieLoopUnit, s->m_n3DTexMovieLoopUnit);
    u->nBlurKind = Differs(m_n3DBlurKind, s->m_n3DBlurKind);
    u->nBlurBlend = Differs(m_f3DBlurBlend, s->m_f3DBlurBlend);
    u->nBlurFrame = Differs(m_n3DBlurFrame, s->m_n3DBlurFrame);
    u->nInType = Differs(m_n3DInType, s->m_n3DInType);
    u->nInDir = Differs(m_n3DInDir, s->m_n3DInDir);
    u->nInSpeed = Differs(m_n3DInSpeed, s->m_n3DInSpeed);
    u->nInDelay = Differs(m_n3DInDelay, s->m_n3DInDelay);
    u->nInTake = Differs(m_n3DInTake, s->m_n3DInTake);
    u->nInFade = Differs(m_n3DInFade, s->m_n3DInFade);
    u->nOutType = Differs(m_n3DOutType, s->m_n3DOutType);
    u->nOutDir = Differs(m_n3DOutDir, s->m_n3DOutDir);
    u->nOutSpeed = Differs(m_n3DOutSpeed, s->m_n3DOutSpeed);
    u->nOutDelay = Differs(m_n3DOutDelay, s->m_n3DOutDelay);
    u->nOutTake = Differs(m_n3DOutTake, s->m_n3DOutTake);
    u->nOutFade = Differs(m_n3DOutFade, s->m_n3DOutFade);
    u->nFilterType = Differs(m_n3DFilterType, s->m_n3DFilterType);
    u->nFilterDir = Differs(m_n3DFilterDir, s->m_n3DFilterDir);
    u->nFilterSpeed = Differs(m_n3DFilterSpeed, s->m_n3DFilterSpeed);
    u->nFilterFirstDelay = Differs(m_n3DFilterFirstDelay, s->m_n3DFilterFirstDelay);
    u->nFilterLoopDelay = Differs(m_n3DFilterLoopDelay, s->m_n3DFilterLoopDelay);
    u->nFilterLoopCount = Differs(m_n3DFilterLoopCount, s->m_n3DFilterLoopCount);
    u->nFilterOpt1 = Differs(m_f3DFilterOpt[0], s->m_f3DFilterOpt[0]);
    u->nFilterOpt2 = Differs(m_f3DFilterOpt[1], s->m_f3DFilterOpt[1]);
    u->nFilterOpt3 = Differs(m_f3DFilterOpt[2], s->m_f3DFilterOpt[2]);
    u->nFilterOpt4 = Differs(m_f3DFilterOpt[3], s->m_f3DFilterOpt[3]);
    u->nFilterOpt5 = Differs(m_f3DFilterOpt[4], s->m_f3DFilterOpt[4]);
    u->nFilterColor1 = Differs(m_n3DFilterColor1, s->m_n3DFilterColor1);
    u->nFilterColor2 = Differs(m_n3DFilterColor2, s->m_n3DFilterColor2);
    return AllClear(*u);
}

void CDrawInfo::Set3D(CDrawInfo* s)
{
    _KWK_UPDATE_3D all;
    std::fill_n(reinterpret_cast<int32_t*>(&all), sizeof all / 4, 1);
    Set3D(s, &all);
    m_str3DMotionFile = s->m_str3DMotionFile;
    Set3DMotion(CopyMotionBuff(s->m_p3DMotion, s->m_n3DMotionLen), s->m_n3DMotionLen);
    Set3DChildMotion(CopyMotionBuff(s->m_p3DChildMotion, s->m_n3DChildMotionLen), s->m_n3DChildMotionLen);
}

void CDrawInfo::Set3D(CDrawInfo* s, const _KWK_UPDATE_3D* u)
{
    if (u->nMaterialType) m_n3DMaterialType = s->m_n3DMaterialType;
    if (u->nThick) m_f3DThick = s->m_f3DThick;
    if (u->nBebel) m_f3DBebel = s->m_f3DBebel;
    if (u->nBebelEdge) m_n3DBebelEdge = s->m_n3DBebelEdge;
    if (u->nTexture) m_n3DTexture = s->m_n3DTexture;
    if (u->nChildDelay) m_n3DChildDelay = s->m_n3DChildDelay;
    if (u->nPosZ) m_f3DPosZ = s->m_f3DPosZ;
    if (u->nRotateX) m_d3DRotateX = s->m_d3DRotateX;
    if (u->nRotateY) m_d3DRotateY = s->m_d3DRotateY;
    if (u->nTextLine) m_n3DTextLine = s->m_n3DTextLine;
    if (u->nTextRandom) m_n3DTextRandom = s->m_n3DTextRandom;
    if (u->nMask) m_n3DMask = s->m_n3DMask;
    if (u->nNearest) m_n3DNearest = s->m_n3DNearest;
    if (u->nExtraTime) m_n3DExtraTime = s->m_n3DExtraTime;
    if (u->nExtraDelay) m_n3DExtraDelay = s->m_n3DExtraDelay;
    if (u->nTexMovieStartCut) m_n3DTexMovieStartCut = s->m_n3DTexMovieStartCut;
    if (u->nTexMovieStartWait) m_n3DTexMovieStartWait = s->m_n3DTexMovieStartWait;
    if (u->nTexMovieLoop) m_n3DTexMovieLoop = s->m_n3DTexMovieLoop;
    if (u->nTexMovieLoopUnit) m_n3DTexMovieLoopUnit = s->m_n3DTexMovieLoopUnit;
    if (u->nBlurKind) m_n3DBlurKind = s->m_n3DBlurKind;
    if (u->nBlurBlend) m_f3DBlurBlend = s->m_f3DBlurBlend;
    if (u->nBlurFrame) m_n3DBlurFrame = s->m_n3DBlurFrame;
    if (u->nInType) {
        m_n3DInType = s->m_n3DInType;
        m_n3DInDir = RemapTransitionDir(m_n3DInType, m_n3DInDir);
    }
    if (u->nInDir) m_n3DInDir = s->m_n3DInDir;
    if (u->nInSpeed) m_n3DInSpeed = s->m_n3DInSpeed;
    if (u->nInDelay) m_n3DInDelay = s->m_n3DInDelay;
    if (u->nInTake) m_n3DInTake = s->m_n3DInTake;
    if (u->nInFade) m_n3DInFade = s->m_n3DInFade;
    if (u->nOutType) {
        m_n3DOutType = s->m_n3DOutType;
        m_n3DOutDir = RemapTransitionDir(m_n3DOutType, m_n3DOutDir);
    }
    if (u->nOutDir) m_n3DOutDir = s->m_n3DOutDir;
    if (u->nOutSpeed) m_n3DOutSpeed = s->m_n3DOutSpeed;
    if (u->nOutDelay) m_n3DOutDelay = s->m_n3DOutDelay;
    if (u->nOutTake) m_n3DOutTake = s->m_n3DOutTake;
    if (u->nOutFade) m_n3DOutFade = s->m_n3DOutFade;
    if (u->nFilterType) m_n3DFilterType = s->m_n3DFilterType;
    if (u->nFilterDir) m_n3DFilterDir = s->m_n3DFilterDir;
    if (u->nFilterSpeed) m_n3DFilterSpeed = s->m_n3DFilterSpeed;
    if (u->nFilterFirstDelay) m_n3DFilterFirstDelay = s->m_n3DFilterFirstDelay;
    if (u->nFilterLoopDelay) m_n3DFilterLoopDelay = s->m_n3DFilterLoopDelay;
    if (u->nFilterLoopCount) m_n3DFilterLoopCount = s->m_n3DFilterLoopCount;
    if (u->nFilterOpt1) m_f3DFilterOpt[0] = s->m_f3DFilterOpt[0];
    if (u->nFilterOpt2) m_f3DFilterOpt[1] = s->m_f3DFilterOpt[1];
    if (u->nFilterOpt3) m_f3DFilterOpt[2] = s->m_f3DFilterOpt[2];
    if (u->nFilterOpt4) m_f3DFilterOpt[3] = s->m_f3DFilterOpt[3];
    if (u->nFilterOpt5) m_f3DFilterOpt[4] = s->m_f3DFilterOpt[4];
    if (u->nFilterColor1) m_n3DFilterColor1 = s->m_n3DFilterColor1;
    if (u->nFilterColor2) m_n3DFilterColor2 = s->m_n3DFilterColor2;
}

void CDrawInfo::SetInfo(CDrawInfo* s, int bProperty, int bFace, int bDecorate)
{
    if (bProperty) {
        SetVisible(s->m_nVisible);
        SetLock(s->m_nLock);
        SetAspectMode(s->m_nAspectMode);
        m_nCopyMode = s->m_nCopyMode;
        m_nColorMix = s->m_nColorMix;
        m_nAntiScale = s->m_nAntiScale;
        m_nGradDrawMode = s->m_nGradDrawMode;
        m_n3DBugFix = s->m_n3DBugFix;
        m_n3DTexBugFix = s->m_n3DTexBugFix;
        // A negative pen size marks a source without a pen of its own.
        if (s->m_nPenSize >= 0) {
            m_nFillMode = s->m_nFillMode;
            m_nPenStyle = s->m_nPenStyle;
            m_nPenDashSize = s->m_nPenDashSize;
            m_nPenSpaceSize = s->m_nPenSpaceSize;
            m_nPenSize = s->m_nPenSize;
            m_nPenType = s->m_nPenType;
            m_nPenJoint = s->m_nPenJoint;
        }
        SetRotationAngle(s->m_dRotationAngle);
        m_nArrowBeginType = s->m_nArrowBeginType;
        m_nArrowBeginSize = s->m_nArrowBeginSize;
        m_nArrowBeginSize2 = s->m_nArrowBeginSize2;
        m_nArrowBeginSize3 = s->m_nArrowBeginSize3;
        m_nArrowEndType = s->m_nArrowEndType;
        m_nArrowEndSize = s->m_nArrowEndSize;
        m_nArrowEndSize2 = s->m_nArrowEndSize2;
        m_nArrowEndSize3 = s->m_nArrowEndSize3;
        m_nArrowJointType = s->m_nArrowJointType;
        m_nArrowJointSize = s->m_nArrowJointSize;
        m_FilterAll = s->m_FilterAll;
    }
    if (bFace) {
        m_FilterFace = s->m_FilterFace;
        m_Face = s->m_Face;
        m_nFaceSort = s->m_nFaceSort;
        m_nEnableLayered = s->m_nEnableLayered;
        m_LayeredFace = s->m_LayeredFace;
    }
    if (bDecorate) {
        std::memcpy(m_Decorate, s->m_Decorate, sizeof m_Decorate);
        std::memcpy(m_FilterDecorate, s->m_FilterDecorate, sizeof m_FilterDecorate);
    }
}
