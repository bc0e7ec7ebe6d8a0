#pragma once
// CVyr3DGroupWithColor: a group with an animated colour that every mesh
// below it mixes into its parts' colours. The colour is a modifier per
// channel in -1 to 1: 0 leaves a colour as it is, positive values move it
// toward 1, negative ones toward 0; nested colour groups compose.
//
// The colour motion is a fixed member registered in the object's motion
// collection, so it is saved and loaded with the object's other motions.
// Records from version 8 on store its values shifted by +1 (the offset
// flag), older records and new groups unshifted.
//
// The virtual operations keep their slot order: text lines add theirs
// behind them.

#include "scene3d/Lumora3DCommon/scenegraph/group/Vyr3DGroup.h"

class CVyr3DGroupWithColor : public CVyr3DGroup {
public:
    explicit CVyr3DGroupWithColor(int32_t nID = 0);
    ~CVyr3DGroupWithColor() override;

    int UpdateObject() override;
    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    int SetWaitFirst(int32_t nWait) override;
    int EvaluatePose() override;
    // pArg: 4 floats, the colour a mesh below mixes into its parts.
    void GetInheritedColour(void* pArg) override;
    // pArg: an int32, always 0.
    void GetInheritedColourFlags(void* pArg) override;
    int32_t GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne) override;
    int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal) override;
    int HasKeys(int bRecurse) override;
    int InitMotion(int bRecurse) override;
    int AttachMotion(FilePackBase* pPack, int bRecurse) override;
    int WriteExtraMotionSection(CFile* pFile, const CString& strIndent) override;
    int ApplyExtraPackNode(FilePackBase* pNode) override;
    int AdjustExtendTime(float fFactor, int bRecurse, int bAll) override;
    int AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert) override;
    int32_t ApplyTimeMapping(int32_t nEvenOnly) override;
    int32_t MoveStartToWait() override;

    virtual void SetColourOwner(CExtendTimeInterface* pOwner);
    virtual int GetColourOffsetFlag();

    CDiffuseMotion& GetColourMotion() { return m_colourMotion; }
    const float* GetGroupColour() const { return m_groupColour; }
    float GetColourValueOffset() const { return m_fValueOffset; }

protected:
    CDiffuseMotion m_colourMotion;
    float m_groupColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_bOffsetFlag = 0;
    // What the motion's stored values are shifted by: 1.0 with the offset
    // flag, else 0.0.
    float m_fValueOffset = 0.0f;
};
