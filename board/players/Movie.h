#pragma once
// The channel's movie player: movies 0 and 1, each played through its own
// file reader on a one-element play list, and their sounds (CAudio,
// MovieAudio.h). Once per output frame the step decides which file frame
// each movie shows; the frame state reads that frame and composes it as
// layer 11 or 12.
//
// Locks. The slot lock guards every slot field against the step; the frame
// state's layer-preparation lock is taken before it where both are held
// (enable changes, and the reset at the end of a clear). The step takes
// the slot lock alone.
//
// A player whose construction stopped early (no reader could be made) has
// no file information, play-list creator or sound: every operation of its
// export family answers its fail value.

#include <cstdint>
#include <memory>

#include "board/players/AudioOutputSettings.h"
#include "platform/CString.h"
#include "platform/CriticalSection.h"
#include "outside/vboard/MvFileReader.h"

class CAudio;
class CKWFrameBuffer;
class CMioThread;
class IMvSurface;

class CMovie : public CAudioOutputSettings {
public:
    // The longest path a movie or sound may have, in UTF-16 units without
    // the terminator.
    static constexpr int kMaxPath = 259;

    struct CMovieSlot {
        int32_t nPlayState = 0;
        uint32_t nCurrentFrame = 0;
        uint32_t nFrameCount = 0;
        uint32_t nStartDelay = 0;
        uint32_t nStartFrame = 0;
        int32_t nLastReadFrame = -1;
        int32_t nFollowMode = 0;
        int32_t nFrameRead = 0;
        int32_t nLoopCount = 1;
        int32_t nStopMode = 1;
        int32_t nStopRequest = 0;
        int32_t nArmed = 1;
        bool m_bEnable = false;
        TMvSmartPtr<IMvFlexReaderControl> pReader;
        TMvSmartPtr<IMvPlayList> pPlayList;
        bool bReadError = false;
        CString strFile;
        uint8_t info[992] = {};
        uint32_t nLoopIn = 0;
        uint32_t nLoopOut = 0;
        uint32_t nLoopPhase = 0;
        uint32_t nTailBase = 0;
    };

    explicit CMovie(CMioThread* pThread);
    CMovie(const CMovie&) = delete;
    CMovie& operator=(const CMovie&) = delete;
    virtual ~CMovie();

    // False when construction stopped early.
    bool IsReady() const { return m_pAudio != nullptr; }

    // The exports, movie already 0 or 1.
    bool MovieSet(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow);
    bool MovieSetLoop(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nLoopCount,
                      int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut);
    bool MovieSet_Audio(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                        const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce);
    bool MovieSetLoop_Audio(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow,
                            int32_t nLoopCount, int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut,
                            const char16_t* pszSound, uint32_t nSoundDelay, int32_t nOnce);
    bool MovieClear(int32_t nMovie) { return Clear(nMovie); }
    bool MovieEnable(int32_t nMovie, bool bEnable);
    bool MovieGetEnable(int32_t nMovie);
    bool MoviePlay(int32_t nMovie);
    bool MovieNowPlay(int32_t nMovie, int32_t nOffset);
    bool MoviePlayFrameCount(int32_t nMovie, uint32_t nFrame);
    bool MovieStop(int32_t nMovie);
    bool MovieChangeStartDeley(int32_t nMovie, int32_t nDelay);
    uint32_t MovieGetFrameCount(int32_t nMovie);
    uint32_t MovieGetStartFrameTime(int32_t nMovie);
    int32_t MovieGetPlayMode(int32_t nMovie);
    uint32_t MovieGetFrameTime(int32_t nMovie);
    bool MovieGetImage(int32_t nMovie, CKWFrameBuffer* pFrame, uint32_t nFrame);
    bool AudioEnable(int32_t nMovie, bool bEnable);
    bool AudioGetEnable(int32_t nMovie);
    float SetAudioVolume(float fVolume);
    float GetAudioVolume();
    float SetAudioVolumeDefault();
    float SetAudioVolumeMute();

    // The frame state's and the tick's side.
    bool Step(uint32_t nFrame);
    bool IsOpen(int32_t nMovie) const;
    IMvFlexReader* GetReader(int32_t nMovie) const;
    uint32_t GetCurrentFrame(int32_t nMovie) const;
    // The movie's sound of the frame just read, at the field (or frame)
    // times; false without.
    bool ReadFrameAudio(int32_t nMovie, uint64_t nTime1, uint64_t nTime2);
    // Playing: the sound goes out for the field or frame nKind; otherwise
    // its buffer is dropped.
    bool OutputAudio(int32_t nMovie, bool bPlaying, uint64_t nTime, int32_t nKind);
    void SetReadError(int32_t nMovie);
    bool Clear(int32_t nMovie);

    int32_t GetFollowFlag() const { return m_nFollow; }
    CAudio* GetAudio() const { return m_pAudio.get(); }

    // Shared with the effect movie. A file into a new one-element play
    // list (its information into info; the fallback description when
    // the file information fails, else the first failure).
    static HRESULT OpenVideo(IMvFlexFileInformation3* pInformation, IMvPlayListCreator* pCreator,
                             const CString& strPath, SMvFileInformation& info, TMvSmartPtr<IMvPlayList>& pList);
    // The reader settings of a file's own resolution.
    static SMvReaderSettings FileReaderSettings(const SMvFileInformation& info);
    // Points the reader at a new empty list with the parking settings.
    static void ParkReader(IMvFlexReaderControl* pReader, IMvPlayListCreator* pCreator, const SMvResolutionInfo& r);
    // The file frame of elapsed frame e by the loop section, its phases
    // and the stop request; false when the movie ends now.
    static bool LoopFrame(CMovieSlot& slot, uint32_t e, uint64_t* pFrame);
    // Armed, no stop request, before the loop section.
    static void Arm(CMovieSlot& slot);

private:
    bool Load(int32_t nMovie, const char16_t* pszFile, uint32_t nDelay, int32_t nFollow, int32_t nLoopCount,
              int32_t nStopMode, int32_t nLoopIn, int32_t nLoopOut, bool bLoop);
    bool StepSlot(int32_t nMovie, uint32_t nFrame);
    void EndSlot(int32_t nMovie, uint32_t nFrame);

    CMioThread* m_pThread;
    CMovieSlot m_slots[2];
    int32_t m_nFollow = 0;
    TMvSmartPtr<IMvFlexFileInformation3> m_pFileInformation;
    SMvFileInformation m_info {};
    TMvSmartPtr<IMvPlayListCreator> m_pCreator;
    std::unique_ptr<CAudio> m_pAudio;
    mutable CCriticalSection m_csSlots;
};
