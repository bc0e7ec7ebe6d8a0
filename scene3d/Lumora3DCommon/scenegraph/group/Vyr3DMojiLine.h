#pragma once
// CVyr3DMojiLine: a text line, a colour group whose children are the
// characters of one line (character objects, or 2D effects when the text
// is drawn as pictures). It spreads textures, materials and motions over
// its characters: the first character's motion is copied to the others,
// each waiting one character delay more than the one before, optionally
// in a fixed pseudo-random order. The line never places its characters;
// each carries its own layout offset.
//
// The virtual operations keep their slot order: the line with surface
// parts adds nothing behind them.

#include <cstdint>

#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"
#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroupWithColor.h"

class CVyr3DMojiLine : public CVyr3DGroupWithColor, public ILm3dEffectLine {
public:
    enum { kRandomOrderSize = 100 };
    // A permutation of 0 to 99: the order in which characters 1 to 99 get
    // their delays when the random order flag is set.
    static const int64_t s_RandomOrder[kRandomOrderSize];
    // The child that receives the delay of character position i
    // (1 <= i < nCount).
    static int32_t MapPosition(int32_t i, int32_t nCount, int bRandom);

    explicit CVyr3DMojiLine(int32_t nID = 0);

    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    int SpreadLineMotion(int a, int b) override;
    int SpreadEffectDelays(int a, int b) override;

    // Mesh children in order: the first gets the caller's data and
    // ownership, every later one a copy of the record with ownership 0 and,
    // for pixels in memory (kinds 0 and 3), no data and the no-data flag,
    // so only the first character holds the pixels. The and of the results.
    virtual int SetLineTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership);
    virtual int SetLinePartTexture(int nPart, const TextureSourceInfo* pInfo, void* pData, int nOwnership);
    virtual int SetLineMaterialInfo(int nPart, const VYR3D_MATERIAL_INFO* pInfo);
    // The first character takes the pack (when given) and the first wait;
    // the others follow it through SpreadLineMotion. 0 without children.
    virtual int AttachLineMotion(FilePackBase* pPack, int a, int32_t nDelay, int32_t nFirstWait);
    virtual int InitLineMotion();
    // 0 without children or with a negative first wait.
    virtual int SetMotionDelay(int a, int b, int32_t nDelay, int32_t nFirstWait);
    // The child count when the first child is a 2D effect, else 0.
    virtual int SelectEffectAll(int nWhich);
    virtual int32_t GetMotionDelay();
    virtual int32_t GetFirstWait();
    virtual void SetRandomMotion(int bFlag);
    virtual int GetRandomMotion();
    // Every child of pTarget takes pSource's motions with the delay of
    // position nPosition, and so on down both subtrees level by level.
    virtual void SpreadToSubChildren(int a, int b, int32_t nPosition, CVyr3DObject* pTarget, CVyr3DObject* pSource);

    // A 2D effect of the line chose a record: the others follow.
    void SelectLineEffect(int nWhich) override;

protected:
    // The time rules of taking over a source's motions: its extend time
    // when above 0, its first wait when the start stays non-negative.
    static void TakeTiming(CVyr3DObject* pTarget, CVyr3DObject* pSource);

    int32_t m_nDelay = 0;
    int32_t m_nFirstWait = 0;
    int32_t m_bRandom = 0;
};
