#pragma once
// The sound-file part that the movie's sound and the sound player share: a
// 48 kHz file opened into a one-element audio play list, given a reader
// sized for the channel's video mode, and the samples buffers a slot holds
// between its read and its output.

#include <cstdint>

#include "platform/CString.h"
#include "outside/vboard/MvFileReader.h"

class CEngineManager;
class CMioThread;

struct CSoundFileSlot {
    bool bEnable = false;
    TMvSmartPtr<IMvFlexReaderControl> m_pJReader;
    TMvSmartPtr<IMvPlayList> pPlayList;
    CString strFile;
    SMvFileInformation info {};
    SMvWaveFormatInfo format {};
    uint64_t nLength = 0;
    uint64_t nPosition = 0;
    uint64_t nReadPosition = 0;
    uint64_t nElapsed = 0;
    TMvSmartPtr<IMvAudioSamples> pFirst;
    TMvSmartPtr<IMvAudioSamples> pSecond;
};

// What opening a sound needs of its player; bLog writes the failures'
// lines (the sound player opens its files without them).
struct CSoundFileTools {
    IMvFlexFileInformation3* pInformation;
    IMvPlayListCreator* pCreator;
    IMvFlexFileEngine* pEngine;
    CEngineManager* pEngineManager;
    bool bLog;
};

// The file into the slot's play list: MV_E_INVALID_PARAMETER for a path
// longer than 259 units or missing tools, 0x8999803A for a rate other
// than 48 kHz, else the engine's failure or the append's result.
HRESULT OpenSoundFile(CSoundFileSlot& slot, const char16_t* pszPath, const CSoundFileTools& tools);
// The reader over the slot's play list, and the sound's length in frames.
HRESULT MakeSoundReader(CSoundFileSlot& slot, const CSoundFileTools& tools);
// Both samples buffers back to their pool.
void ReleaseSoundSamples(CEngineManager* pEngineManager, CSoundFileSlot& slot);
// A mixed buffer out on the channel's audio output with the picture's
// clock; on a failure it goes back to its pool and pszError is logged
// with the board, the channel and the error's name.
bool SendChannelAudio(CMioThread* pThread, CEngineManager* pEngineManager, uint64_t nTime, int32_t nKind,
                      IMvAudioSamples* pMux, const char16_t* pszError);
