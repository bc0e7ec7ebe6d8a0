#pragma once
// The AES/EBU and embedded-audio output settings a channel's movie and
// sound players answer. The board's audio is wired when the channel's
// compositor is made and by the players' own output, so the settings
// change and read nothing: each answers true and leaves its out argument
// as the caller had it.

#include <cstdint>

// X(name, (arguments), parameters...) for each setting, the channel left
// out.
#define KW_MIO_AUDIO_OUTPUT_SETTINGS(X)                                                                              \
    X(GetAesEbuOutputPair, (nOutput, pPair), int32_t nOutput, int32_t* pPair)                                        \
    X(SetAesEbuOutputPair, (nOutput, nPair), int32_t nOutput, int32_t nPair)                                         \
    X(GetAesEbuOutputMute, (nOutput, pMute), int32_t nOutput, bool* pMute)                                           \
    X(SetAesEbuOutputMute, (nOutput, bMute), int32_t nOutput, bool bMute)                                            \
    X(GetEmbeddedAudioOutputBitsPerSample, (pBits), int32_t* pBits)                                                  \
    X(SetEmbeddedAudioOutputBitsPerSample, (nBits), int32_t nBits)                                                   \
    X(GetEmbeddedAudioOutputInsertAll, (pAll), bool* pAll)                                                           \
    X(SetEmbeddedAudioOutputInsertAll, (bAll), bool bAll)                                                            \
    X(GetEmbeddedAudioOutputMute, (pMute), bool* pMute)                                                              \
    X(SetEmbeddedAudioOutputMute, (bMute), bool bMute)

class CAudioOutputSettings {
public:
#define KW_MIO_SETTING_STUB(name, args, ...)                                                                         \
    bool name(__VA_ARGS__) { return Answered args; }
    KW_MIO_AUDIO_OUTPUT_SETTINGS(KW_MIO_SETTING_STUB)
#undef KW_MIO_SETTING_STUB

private:
    template <class... A>
    static bool Answered(const A&...)
    {
        return true;
    }
};
