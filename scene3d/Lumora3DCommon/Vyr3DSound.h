#pragma once
// CVyr3D_Sound: the sound object of a scene root ("Object_Plain_Sound",
// "サウンド"). It holds one WAV file per take (takes 0 to 98) with a delay
// and the sound's length, both in frames at 60 a second, and lays the
// takes out one after another in its take list. While the scene plays,
// the root calls UpdateSoundPlay once per rendered frame and the object
// starts, pauses, resumes and stops the takes' sounds on the scene's
// audio control in use; ClearSounds always clears the root's own player.
//
// Its take table is saved as its own data (after the base object's): a
// block of 110092 bytes, 99 records of 1112 bytes. A take number outside
// 0 to 98 is ignored (setters do nothing, getters answer 0 or an empty
// path), and a path is kept to at most 519 units.
//
// The virtual operations keep their slot order after the base's.

#include <cstddef>
#include <cstdint>

#include "scene3d/Lumora3DCommon/scenegraph/tree/Vyr3DObject.h"

class CVyrAudioCtrl;

// One take of the sound object, as stored in the scene file.
struct LM3D_SOUND_TAKE {
    char16_t szPath[520];               // UTF-16LE, zero-padded; empty: no sound
    float fDelay;                       // frames from the take's start to the sound's
    float fLength;                      // frames, measured from the file
    uint8_t reserved[64];
};
static_assert(sizeof(LM3D_SOUND_TAKE) == 1112);
static_assert(offsetof(LM3D_SOUND_TAKE, fDelay) == 1040 && offsetof(LM3D_SOUND_TAKE, fLength) == 1044);
static_assert(offsetof(LM3D_SOUND_TAKE, reserved) == 1048);

class CVyr3D_Sound : public CVyr3DObject {
public:
    enum { kTakes = 99, kPathUnits = 520, kTableBytes = kTakes * 1112, kBlockBytes = 4 + kTableBytes };

    explicit CVyr3D_Sound(int32_t nID = 0);
    ~CVyr3D_Sound() override;

    int WriteOwnData(CChunkCtrl* pStream) override;
    int ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion) override;
    // "no:%03d, Path:%s" per take with a sound.
    void DumpOwnInfo(CString& strOut, const CString& strIndent) override;
    // Loads the takes' sounds onto the audio control in use.
    int MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext) override;
    int DestroyMesh() override;
    // Back to take 0, the sounds loaded again.
    void ResetTake(int bRecurse) override;
    // Playing starts with no take started; stopping stops the sound.
    void SetPlayState(int nState, int bRecurse) override;
    // The object's length: every take's delay and length, in frames.
    int32_t GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal) override;

    virtual void SetChannel(int nChannel);
    virtual int GetChannel();
    // Stores the path and measures the sound (1 frame when unreadable).
    virtual void SetSoundPath(int nTake, const char16_t* pszPath);
    // 1 when the path (cut to the buffer) was copied.
    virtual int GetSoundPath(int nTake, char16_t* pszBuffer, int nSize);
    virtual void SetSoundDelay(int nTake, float fDelay);
    virtual float GetSoundDelay(int nTake);
    virtual float GetSoundLength(int nTake);
    virtual int IsExistSound(int nTake);
    // Each take of this object that has no path, or every take with
    // bOverwrite, takes the other's path; the delays stay.
    virtual int CopySounds(CVyr3D_Sound* pOther, int bOverwrite);
    virtual int ReloadSounds();
    virtual int ClearSounds();
    virtual int UpdateSoundPlay(int bSoundOn);
    virtual void RebuildSoundTakes();

    const LM3D_SOUND_TAKE& GetTakeEntry(int nTake) const { return m_takes[nTake]; }
    int32_t GetAudioEntry(int nTake) const { return m_anEntry[nTake]; }

private:
    static bool InTakes(int nTake) { return nTake >= 0 && nTake < kTakes; }
    CVyrAudioCtrl* AudioInUse();
    void ClearStarted();

    LM3D_SOUND_TAKE m_takes[kTakes];
    int32_t m_anEntry[kTakes];          // audio entry of each take, -1 none
    int32_t m_abStarted[kTakes];
    int32_t m_nChannel = 0;
    float m_fPreviousFrame = 0.0f;
    int32_t m_nStillCount = 0;
};

// Registers the sound object with the object factory, the root's own WAV
// player and the scene's sound seams; every root made afterwards has both.
void Lm3dRegisterSoundObject();
