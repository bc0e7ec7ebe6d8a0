#pragma once
// CMotion: four key-frame channels and a time mapping of their own, which
// animate one aspect of an object or a mesh part (position, rotation,
// scale, a colour, effect parameters). The channels are embedded nodes of
// the motion (types "keyframe_0" to "keyframe_3") whose time mappings link
// to the motion's, so a motion is never moved once built.
//
// The optional edit history keeps text snapshots for the motion editor;
// it is the one part of a motion another thread may touch, and a mutex
// guards each push and step.

#include <cstdint>
#include <memory>

#include "scene3d/Lumora3DCommon/scenegraph/motion/ExtendTimeInterface.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/EditorObject.h"

class CMotion : public CEditorObject, public CExtendTimeInterface {
public:
    enum { kChannels = 4 };

    CMotion();
    ~CMotion() override;

    int QueryFlag1() override { return 0; }
    int QueryFlag2() override { return 0; }
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // Each record goes to the first channel of its exact type name; others
    // are skipped.
    int ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                     int nVersion) override;

    // Sets each channel's wait; 1 only when all four accepted. The
    // motion's own wait stays.
    int SetWaitFirst(int32_t nWait) override;
    int32_t GetEndTime(int bToGlobal) override { return GetLastKeyTime(bToGlobal); }
    int32_t GetStartTime(int bToGlobal) override { return GetFirstKeyTime(bToGlobal); }
    int ShiftTime(int32_t nDelta, int bConvert) override { return ShiftKeyTimes(nDelta, bConvert); }

    virtual void SetDefaultValues(float fValue);
    virtual void SetChannelDefault(int32_t nChannel, float fValue);
    virtual float GetChannelDefault(int32_t nChannel);
    virtual int HasKeys();
    virtual int CopyFrom(CMotion* pSource);
    // Null for a channel outside 0 to 3.
    virtual CKeyFrameArray* GetChannel(int32_t nChannel);
    virtual void CreateHistory();
    virtual void DeleteHistory();
    virtual int PushHistory(const CString& strText);
    virtual void HistoryBack(CString& strOut);
    virtual void HistoryForward(CString& strOut);
    virtual int32_t GetHistorySize();
    virtual int32_t GetHistoryPosition();
    virtual float GetChannelValue(float t, int32_t nChannel, int bToLocal);
    virtual float GetChannelValueOr(float t, int32_t nChannel, float fBase, int bToLocal);
    // -1 when no channel has keys.
    virtual int32_t GetFirstKeyTime(int bToGlobal);
    virtual int32_t GetLastKeyTime(int bToGlobal);
    // The second slot that holds HasKeys.
    virtual int HasKeys2() { return HasKeys(); }
    virtual float GetMaxValue(int bWithHandles);
    virtual float GetMinValue(int bWithHandles);
    virtual int ScaleKeyTimes(float f);
    virtual int ShiftKeyTimes(int32_t nDelta, int bConvert);
    // Appends the motion's block of the motion text format.
    virtual int WriteText(CString& strOut, const CString& strIndent, int bSelectedOnly, int bToGlobal);
    // The start time afterwards.
    virtual int32_t ApplyTimeMapping(int32_t nEvenOnly);

    // Each channel's keys start at frame 0, its wait carrying the offset.
    void MoveStartToWait();
    // Colour motions switch between absolute colours and offsets from the
    // material colour.
    void ToAbsoluteValues();
    void ToRelativeValues();

protected:
    // The channel names of the table of each kind, given again after a
    // read so names stored in files do not survive a load.
    void NameChannels(const char16_t* const (&names)[kChannels]);
    // ReadChildren, then the names again.
    int ReadChildrenNamed(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                          int nVersion, const char16_t* const (&names)[kChannels]);

private:
    struct CHistory;
    // The wait rule of SetWaitFirst, applied to the motion's own wait.
    void TakeOwnWait(int32_t nWait);
    // Every key's value through fnMap, written back with SetKey.
    void MapKeyValues(float (*fnMap)(float));

    std::unique_ptr<CHistory> m_pHistory;
    CKeyFrameArray m_channels[kChannels];
};
