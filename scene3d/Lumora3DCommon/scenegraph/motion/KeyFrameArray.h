#pragma once
// CKeyFrameArray: one animated channel, a list of keys kept sorted by time
// with strictly increasing times after every change. A value query at a
// frame answers from a per-frame table built from the keys on first use
// (linear or cubic Bezier segments); every change of keys discards it.
//
// Keys are in the array's local time; operations with a toGlobal, toLocal
// or convert flag map times through the chain of time mappings above the
// array (CExtendTimeInterface).
//
// Own data read from a file is outside input: the key count and record
// size are checked against the block before any key is allocated, and a
// truncated block leaves the array without keys.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

// A key as it is stored in scene files and handed to callers.
struct LM3D_KEY_RECORD {
    int32_t time;                       // frame, local time of the array
    float value;
    float prevSpline[2];                // handle toward the previous key: x of the interval, y of the value step
    float nextSpline[2];                // handle toward the next key
    int32_t sequence;                   // 0 at rest; used only while a re-sort places an edited key
    uint8_t reserved[40];
};
static_assert(sizeof(LM3D_KEY_RECORD) == 68);
static_assert(offsetof(LM3D_KEY_RECORD, sequence) == 24);

// An entry of the edit selection: the flag and a saved copy of the key.
struct LM3D_KEY_SELECTION {
    int32_t selected;
    LM3D_KEY_RECORD saved;
};
static_assert(sizeof(LM3D_KEY_SELECTION) == 72);

class CKeyFrameArray : public CEditorObject, public CExtendTimeInterface {
public:
    enum { kRecordBytes = 68 };
    // A table is kept only where it stays small beside the keys it comes
    // from: up to this many frames (1 MiB, 72 minutes at 60 frames) and at
    // most kTableFramesPerKey frames a key (1 KiB for a 68-byte record), so
    // the tables of a whole scene grow with its file, not with the times
    // its keys name. Any other channel answers each frame from its segment
    // directly (a binary search and at most 17 curve evaluations), with the
    // same values.
    enum : int32_t { kMaxTableFrames = 1 << 18, kTableFramesPerKey = 256 };

    CKeyFrameArray();
    ~CKeyFrameArray() override;

    int QueryFlag1() override { return m_bShown; }
    int QueryFlag2() override { return 0; }
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;

    // Refused (0) when the first key would fall before frame 0.
    int SetWaitFirst(int32_t nWait) override;
    int32_t GetEndTime(int bToGlobal) override { return GetLastKeyTime(bToGlobal); }
    int32_t GetStartTime(int bToGlobal) override;
    int ShiftTime(int32_t nDelta, int bConvert) override { return ShiftKeyTimes(nDelta, bConvert); }

    virtual void SetDefaultValue(float fValue);
    virtual float GetDefaultValue();
    virtual void SetShown(int bShown);
    virtual int32_t GetKeyCount();
    virtual int CopyFrom(CKeyFrameArray* pSource);
    virtual int AppendKeys(const LM3D_KEY_RECORD* pKeys, int32_t nCount, int bToLocal);
    // The new key's index; -1 when memory runs out.
    virtual int32_t InsertKey(const LM3D_KEY_RECORD& key, int32_t nEvenOnly, int bToLocal);
    // A negative index removes every key.
    virtual int DeleteKey(int32_t nIndex);
    // The replaced key's new index, or -1 when refused.
    virtual int32_t SetKey(int32_t nIndex, const LM3D_KEY_RECORD& key, int32_t nEvenOnly, int bToLocal);
    virtual void SetEditMode(int32_t bOn);
    virtual void SetSelected(int32_t nIndex, int32_t bFlag);
    virtual int32_t IsSelected(int32_t nIndex);
    virtual int32_t GetSavedTime(int32_t nIndex, int bToGlobal);
    virtual float GetSavedValue(int32_t nIndex);
    virtual float* GetSavedNextSpline(int32_t nIndex);
    virtual float* GetSavedPrevSpline(int32_t nIndex);
    virtual void SelectAll(int32_t bFlag);
    virtual int32_t GetSelectedCount();
    virtual int DeleteSelected();
    virtual void SaveKeys();
    virtual void RestoreSelected();
    virtual int32_t GetLastKeyTime(int bToGlobal);
    virtual float GetMaxValue(int bWithHandles);
    virtual float GetMinValue(int bWithHandles);
    virtual void SortKeys();
    virtual LM3D_KEY_RECORD GetKeyAt(float t, int bToLocal);
    virtual int32_t FindKey(float t, int bExact, int32_t nEvenOnly, int bToLocal);
    virtual float GetValue(float t, int bToLocal);
    virtual LM3D_KEY_RECORD GetKey(int32_t nIndex, int bToGlobal);
    // Valid until the next change or the next call; null without keys.
    virtual LM3D_KEY_RECORD* GetKeys(int bToGlobal);
    virtual int SetKeyValue(int32_t nIndex, float fValue);
    virtual int SetPrevSpline(int32_t nIndex, float fx, float fy);
    virtual int SetNextSpline(int32_t nIndex, float fx, float fy);
    virtual int ScaleKeyTimes(float f);
    virtual int ShiftKeyTimes(int32_t nDelta, int bConvert);
    virtual int ApplyTimeMapping(int32_t nEvenOnly);

    // The Bezier solve of one segment: control points as x, y pairs.
    static float SolveBezierSegment(float x, const float (&p)[4][2]);

private:
    friend class CMotion;
    // The motion's move of a channel's start into its wait: the first key's
    // time leaves every key and joins the wait.
    void MoveStartToWait();
    void DiscardTable() { m_bTableValid = false; }
    void RebuildSelection();
    // The value table's entry for one frame; also the answer for frames of
    // channels too long to keep a table.
    float FrameValue(int32_t i);
    // The last key at or before frame b (-1 before the first), found in the
    // sorted keys by halving: FindKey's answer without its linear walk.
    int32_t SegmentAt(int32_t b) const;
    void BuildValueTable();
    // Each key not later than its predecessor moves to predecessor + nStep.
    void SpreadTimes(int32_t nStep);
    // The sequence-word re-sort: the marked key's index afterwards.
    int32_t SortMarked(size_t nMarked);
    int32_t ToLocalIfAsked(int32_t t, int bToLocal) const { return bToLocal ? ToLocalFrame(t) : t; }
    int32_t ToGlobalIfAsked(int32_t t, int bToGlobal) const { return bToGlobal ? ToGlobalFrame(t) : t; }
    static LM3D_KEY_RECORD NoKey();
    // The start value and every key's value (and handle heights), the one
    // that is better than all others.
    template <class Better> float Extreme(float fStart, int bWithHandles, Better better) const;

    std::vector<LM3D_KEY_RECORD> m_keys;
    int32_t m_nEditMode = 0;
    std::vector<LM3D_KEY_SELECTION> m_selection;
    std::vector<LM3D_KEY_RECORD> m_globalCopy;
    float m_fDefaultValue = 0.0f;
    std::vector<float> m_table;
    bool m_bTableValid = false;
    int32_t m_bShown = 1;
};
