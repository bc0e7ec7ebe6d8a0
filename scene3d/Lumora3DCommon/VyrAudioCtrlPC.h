#pragma once
// The scene root's own WAV player: one line (line 0) of 100 slots, each
// holding a whole 48 kHz 16- or 24-bit mono or stereo PCM WAV in memory,
// so that playing and the level meter need no file access. One sound
// plays at a time on the computer's sound output, opened by Play and
// closed by Stop, by the next Play, or when GetPlayingIndex notices that
// the last byte was heard.
//
// The volume (-100 to 100) is kept and enables the player, but the sound
// always plays as stored.
//
// The lock guards the output, the playing slot and the queued length
// (Play, Stop, GetPlayingIndex, GetNowVolume take it). Standby, Clear,
// ClearAll and GetLength do not: they run on the thread that owns the
// scene.
//
// The system library has a player of the same name for its window
// outputs; this one stays in its namespace so neither binds to the other.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/CString.h"
#include "platform/WaveFormat.h"
#include "scene3d/Lumora3DCommon/VyrAudioCtrl.h"

class IKwAudioSink;

namespace kw::lumora3d {

class CVyrAudioCtrlPC final : public CVyrAudioCtrl {
public:
    CVyrAudioCtrlPC();
    ~CVyrAudioCtrlPC();
    CVyrAudioCtrlPC(const CVyrAudioCtrlPC&) = delete;
    CVyrAudioCtrlPC& operator=(const CVyrAudioCtrlPC&) = delete;

    int GetLineCount() override { return 1; }
    // The first free slot, or -1: the file must be integer PCM (tag 1, or
    // the extensible tag with the PCM sub-format) with a byte rate and a
    // block size, and every chunk must lie inside its parent and the file.
    int Standby(int nLine, const char16_t* pszPath) override;
    void ClearAll(int nLine) override;
    void Clear(int nLine, int nIndex) override;
    void SetEnable(int nLine, int bEnable) override;
    int SetVolume(int nLine, int nVolume) override;
    // Disabled, it answers 1 and plays nothing. A start past the data: 0.
    int Play(int nLine, int nIndex, uint32_t nStart) override;
    void Stop(int nLine) override;
    int GetLength(int nLine, int nIndex) override;
    int GetPlayingIndex(int nLine) override;
    // The peak of the next sixtieth of a second from what is heard now.
    int GetNowVolume(int nLine) override;

    int GetVolume() const { return m_nVolume; }

private:
    struct CEntry {
        CString strPath;                  // empty when free
        std::unique_ptr<uint8_t[]> pData;
        uint32_t nLength = 0;
        WAVEFORMATEX format {};
    };
    void FreeEntry(CEntry& entry);
    void StopLocked();

    CEntry m_entries[kAudioSlotCount];
    std::mutex m_lock;
    int32_t m_nPlaying = -1;
    uint32_t m_nQueued = 0;               // bytes handed to the output by the last Play
    uint32_t m_nStartOffset = 0;          // where in the entry's data that Play began
    std::unique_ptr<IKwAudioSink> m_pOutput;
    int32_t m_nVolume = 0;
    int32_t m_bEnabled = 1;
};

} // namespace kw::lumora3d
