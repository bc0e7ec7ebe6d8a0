// The board object's genlock and resolution family, the audio output
// settings of its channels' players and the buffered DVI input it does
// not carry out.
#include "board/core/MioBase.h"

#include "board/core/MioSession.h"
#include "board/players/Movie.h"
#include "board/players/Sound.h"

namespace {

// The delay ranges the board answers without a genlock control.
constexpr int32_t kNoRange = -1;

// Pairs of (export code, record code); anything else converts to 0.
struct CCodePair {
    int32_t nExport;
    uint32_t nRecord;
};
constexpr CCodePair kAspects[] = {{1, 1}, {2, 2}, {3, 6}};
constexpr CCodePair kRates[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {7, 9}, {8, 10}, {9, 11}, {10, 13}};
constexpr CCodePair kScans[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}};

template <size_t N>
uint32_t ToRecord(const CCodePair (&pairs)[N], int32_t n)
{
    for (const CCodePair& p : pairs)
        if (p.nExport == n) return p.nRecord;
    return 0;
}

template <size_t N>
int32_t FromRecord(const CCodePair (&pairs)[N], uint32_t n)
{
    for (const CCodePair& p : pairs)
        if (p.nRecord == n) return p.nExport;
    return 0;
}

} // namespace

uint32_t CMioBase::AspectToRecord(int32_t n) { return ToRecord(kAspects, n); }
uint32_t CMioBase::RateToRecord(int32_t n) { return ToRecord(kRates, n); }
uint32_t CMioBase::ScanToRecord(int32_t n) { return ToRecord(kScans, n); }
int32_t CMioBase::AspectFromRecord(uint32_t n) { return FromRecord(kAspects, n); }
int32_t CMioBase::RateFromRecord(uint32_t n) { return FromRecord(kRates, n); }
int32_t CMioBase::ScanFromRecord(uint32_t n) { return FromRecord(kScans, n); }

// ---- Genlock and resolution -----------------------------------------------

int32_t CMioBase::GetResolutionType(LONG nWidth, LONG nHeight, int32_t nScan)
{
    switch (nWidth) {
    case 720: return nHeight == 486 ? 1 : 2;
    case 1280: return 3;
    case 1920: return nScan == 1 ? 4 : nScan == 3 ? 5 : nScan == 4 ? 6 : 0;
    case 3840: return 7;
    default: return 0;
    }
}

bool CMioBase::SetGenlockResolutionInfo(LONG nBitDepth, LONG nWidth, LONG nHeight, int32_t /*nIgnored*/,
                                        int32_t nAspect, int32_t nRate, int32_t nScan)
{
    m_genlockResolution.size = sizeof(SMvResolutionInfo);
    m_genlockResolution.ulComponentBitCount = static_cast<uint32_t>(nBitDepth);
    m_genlockResolution.ulWidth = static_cast<uint32_t>(nWidth);
    m_genlockResolution.ulHeight = static_cast<uint32_t>(nHeight);
    m_genlockResolution.eAspectRatio = AspectToRecord(nAspect);
    m_genlockResolution.eFrameRate = RateToRecord(nRate);
    m_genlockResolution.eScanMode = ScanToRecord(nScan);
    // The store stays even when the card's settings cannot be read: the
    // front reads the record back whatever this answers.
    CBoardConfigManager* pManager = m_cards.empty() ? nullptr : m_cards[0].pManager.p();
    return pManager && SUCCEEDED(pManager->ProbeGenlockResolution(&m_genlockResolution));
}

bool CMioBase::GetGenlockResolutionInfo(LONG* pBitDepth, LONG* pWidth, LONG* pHeight, int32_t* pSize,
                                        int32_t* pAspect, int32_t* pRate, int32_t* pScan)
{
    const SMvResolutionInfo& r = m_genlockResolution;
    if (r.size == 0) return false;
    if (pBitDepth) *pBitDepth = static_cast<LONG>(r.ulComponentBitCount);
    if (pWidth) *pWidth = static_cast<LONG>(r.ulWidth);
    if (pHeight) *pHeight = static_cast<LONG>(r.ulHeight);
    if (pSize) *pSize = static_cast<int32_t>(r.size);
    if (pAspect) *pAspect = AspectFromRecord(r.eAspectRatio);
    if (pRate) *pRate = RateFromRecord(r.eFrameRate);
    if (pScan) *pScan = ScanFromRecord(r.eScanMode);
    return true;
}

bool CMioBase::GetGenlockResolution()
{
    CBoardConfigManager* pManager = m_cards.empty() ? nullptr : m_cards[0].pManager.p();
    if (!pManager) return false;
    SMvResolutionInfo read = m_genlockResolution;
    if (FAILED(pManager->ReadGenlockResolution(&read))) return false;
    m_genlockResolution = read;
    return true;
}

bool CMioBase::IsCurrentGenlockSourceLocked()
{
    CBoardConfigManager* pManager = m_cards.empty() ? nullptr : m_cards[0].pManager.p();
    if (!pManager) return false;
    TMvSmartPtr<IMvIODeviceControl> pControl;
    if (FAILED(pManager->GetIoDeviceControl(&pControl)) || !pControl) return false;
    m_genlockState = SMvIoGenlockState {};
    m_genlockState.size = sizeof(SMvIoGenlockState);
    if (FAILED(pControl->AccessGenlockState(2, &m_genlockState))) return false;
    return m_genlockState.eState == keMvGenlockStateLocked;
}

// The source and delay operations would act through the genlock control,
// which the configuration manager never hands out (the virtual card has no
// genlock source to choose), so they answer what a refused control gives.

int32_t CMioBase::GetCurrentGenlockSource() { return 0; }
LONG CMioBase::SetCurrentGenlockSource(int32_t /*nSource*/) { return MV_E_FAIL; }
LONG CMioBase::SetDefVtDelay(int32_t /*nValue*/) { return MV_E_FAIL; }
LONG CMioBase::SetDefHzDelay(int32_t /*nValue*/) { return MV_E_FAIL; }
LONG CMioBase::SetCurVtDelay(int32_t /*nValue*/) { return MV_E_FAIL; }
LONG CMioBase::SetCurHzDelay(int32_t /*nValue*/) { return MV_E_FAIL; }
int32_t CMioBase::GetVtDelayRangeDef() { return kNoRange; }
int32_t CMioBase::GetHzDelayRangeDef() { return kNoRange; }
int32_t CMioBase::GetVtDelayRangeCur() { return kNoRange; }
int32_t CMioBase::GetHzDelayRangeCur() { return kNoRange; }

// ---- Audio output settings ------------------------------------------------

CMovie* CMioBase::ReadyMovie(int32_t nChannel)
{
    CMioSession* pSession = CheckedSession(nChannel);
    return pSession ? pSession->WaitMovie() : nullptr;
}

#define KW_MIO_SETTING_DEFINE(name, args, ...)                                                                       \
    bool CMioBase::name(int32_t nChannel, __VA_ARGS__)                                                               \
    {                                                                                                                \
        CMovie* pMovie = ReadyMovie(nChannel);                                                                       \
        return pMovie && pMovie->name args;                                                                          \
    }                                                                                                                \
    bool CMioBase::Sound_##name(int32_t nChannel, __VA_ARGS__)                                                       \
    {                                                                                                                \
        CMioSession* pSession = CheckedSession(nChannel);                                                            \
        CSound* pSound = pSession ? pSession->GetSound() : nullptr;                                                  \
        return pSound && pSound->name args;                                                                          \
    }
KW_MIO_AUDIO_OUTPUT_SETTINGS(KW_MIO_SETTING_DEFINE)
#undef KW_MIO_SETTING_DEFINE

// ---- Buffered DVI input ---------------------------------------------------

int32_t CMioBase::DviBufInpThread_GetBufferSize(int32_t nChannel)
{
    CheckedSession(nChannel);
    return 0;
}

bool CMioBase::DviBufInpThread_SetBufferSize(int32_t nChannel, int32_t /*nSize*/)
{
    CheckedSession(nChannel);
    return false;
}

bool CMioBase::DviBufInpThread_LoopStart(int32_t nChannel) { return DviBufInpThread_SetBufferSize(nChannel, 0); }
bool CMioBase::DviBufInpThread_LoopStop(int32_t nChannel) { return DviBufInpThread_SetBufferSize(nChannel, 0); }
int32_t CMioBase::Dvi_AddRenderCount(int32_t nChannel) { return DviBufInpThread_GetBufferSize(nChannel); }
int32_t CMioBase::Dvi_DecRenderCount(int32_t nChannel) { return DviBufInpThread_GetBufferSize(nChannel); }
int32_t CMioBase::Dvi_GetRenderCount(int32_t nChannel) { return DviBufInpThread_GetBufferSize(nChannel); }
