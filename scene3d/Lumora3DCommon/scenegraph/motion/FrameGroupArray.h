#pragma once
// CFrameGroupArray: the take list of a 3D object. A take is a stretch of
// the object's local time with an in point, an out point (negative: open)
// and an action at the out point: hold, loop back, hold for a number of
// steps, or a skip entry. NextTime is the per-frame step of playback
// within one take; the repeat counter and finished flag are its state and
// are never stored. The list also carries the object's live range.
//
// Own data read from a file is outside input: the take count and record
// size are checked against the block before any take is allocated.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

class CExtendTimeInterface;

struct LM3D_TAKE_RECORD {
    int32_t inTime;                     // local time of the object
    int32_t outTime;                    // negative: the take never ends
    int32_t actionType;                 // 0 hold, 1 loop, 2 hold for actionCount steps, 65535 skip
    int32_t actionParam;                // type 1: frame to jump back to (<= 0: inTime); type 2: frames
    int32_t actionCount;                // type 1: further repeats (<= 0: endless); type 2: steps to hold
    uint8_t reserved[40];
};
static_assert(sizeof(LM3D_TAKE_RECORD) == 60);
static_assert(offsetof(LM3D_TAKE_RECORD, actionCount) == 16);

class CFrameGroupArray : public CEditorObject {
public:
    enum { kRecordBytes = 60, kSkipEntry = 65535 };

    CFrameGroupArray();
    ~CFrameGroupArray() override;

    int QueryFlag1() override { return 1; }
    int QueryFlag2() override { return 1; }
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // Replaces strOut with the count, the live range and one line per take.
    void DumpOwnInfo(CString& strOut, const CString& strIndent) override;

    // The owning object's time mapping, not owned.
    virtual void SetTimeMapping(CExtendTimeInterface* pMapping);
    virtual int32_t GetTakeCount();
    virtual int32_t IsFinished();
    virtual void SetFinished();
    virtual int AppendTakes(const LM3D_TAKE_RECORD* pTakes, int32_t nCount, int bFromGlobal);
    virtual int AddTake(const LM3D_TAKE_RECORD& take, int bFromGlobal);
    // nIndex = count appends.
    virtual int InsertTake(const LM3D_TAKE_RECORD& take, int32_t nIndex, int bFromGlobal);
    virtual int DeleteTake(int32_t nIndex);
    // An invalid index gives inTime -1 and zeros.
    virtual LM3D_TAKE_RECORD GetTake(int32_t nIndex, int bToGlobal);
    virtual int SetTake(int32_t nIndex, const LM3D_TAKE_RECORD& take, int bFromGlobal);
    // The takes and names only; live range and play state stay.
    virtual int CopyFrom(CFrameGroupArray* pSource);
    virtual void SetLive(int32_t nIn, int32_t nOut);
    virtual int32_t GetLiveIn();
    virtual int32_t GetLiveOut();
    virtual int IsLive(int32_t nFrame);
    virtual void ResetPlay(int32_t nTake);
    virtual float NextTime(int32_t nTake, float t, int bToGlobal);
    virtual float ClampTime(int32_t nTake, float t, int bToGlobal);
    virtual int ScaleTimes(float f);
    virtual int ShiftTimes(int32_t nDelta, int bConvert);
    // Replaces strOut with the take-list block of the motion text format.
    virtual int WriteText(CString& strOut, const CString& strIndent);

    LM3D_TAKE_RECORD TakeToGlobal(const LM3D_TAKE_RECORD& take) const;
    LM3D_TAKE_RECORD TakeToLocal(const LM3D_TAKE_RECORD& take) const;

private:
    LM3D_TAKE_RECORD FromGlobalIfAsked(const LM3D_TAKE_RECORD& take, int bFromGlobal) const
    {
        return bFromGlobal && m_pMapping ? TakeToLocal(take) : take;
    }

    std::vector<LM3D_TAKE_RECORD> m_takes;
    int32_t m_nRepeat = -2;             // -2 not armed, -1 endless, n > 0 left
    int32_t m_bFinished = 0;
    int32_t m_nLiveIn = 0;
    int32_t m_nLiveOut = 0;             // not above mLiveIn: open
    CExtendTimeInterface* m_pMapping = nullptr;
};
