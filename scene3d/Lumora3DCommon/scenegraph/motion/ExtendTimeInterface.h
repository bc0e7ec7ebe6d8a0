#pragma once
// CExtendTimeInterface: the time mapping of a 3D object, a motion or a
// key-frame array. Levels chain upward through their owner links (array
// to motion to object); for the chain from a level up, S is the product of
// the extend times and O the sum of the waits (waits are added as they
// are, never scaled by the levels above). Keys are stored in local time.

#include <cstdint>

class CExtendTimeInterface {
public:
    virtual int SetWaitFirst(int32_t nWait) = 0;
    virtual int32_t GetEndTime(int bToGlobal) = 0;
    virtual int32_t GetStartTime(int bToGlobal) = 0;
    virtual int ShiftTime(int32_t nDelta, int bConvert) = 0;

    // S and O of the chain that starts here.
    float GetChainScale() const;
    int32_t GetChainOffset() const;
    // S*t + O, or 0 when that is not above 0.
    float ToGlobalTime(float t) const;
    // (t - O) / S, or 0 when that is not above 0.
    float ToLocalTime(float t) const;
    // Integer times go through the float forms and truncate toward zero.
    int32_t ToGlobalFrame(int32_t t) const;
    int32_t ToLocalFrame(int32_t t) const;

    void SetOwnerLink(CExtendTimeInterface* pOwner) { m_pOwnerLink = pOwner; }
    CExtendTimeInterface* GetOwnerLink() const { return m_pOwnerLink; }
    float GetExtendTime() const { return m_fExtendTime; }
    void SetExtendTime(float f) { m_fExtendTime = f; }
    int32_t GetWaitFirst() const { return m_nWaitFirst; }

    float m_fExtendTime = 1.0f;
    int32_t m_nWaitFirst = 0;
    CExtendTimeInterface* m_pOwnerLink = nullptr;

protected:
    ~CExtendTimeInterface() = default;
};

// Truncation toward zero that saturates at the int32 range (and gives 0
// for NaN), so times from a file can never make the conversion undefined.
int32_t Lm3dTruncTime(float f);
int32_t Lm3dTruncTime(double f);
