#pragma once
// CSceneAudioCtrl: the sounds of one caption slot. A sound plays on the
// board through the line control of the output's line, on the board audio
// channel of the output's layer, and, when the line has a preview window,
// on the workstation too, so that the preview is heard. Only channel 0 of
// the interface is served; every call into the line control or the
// workstation player passes this object's channel field (the layer).
//
// No lock: the line control and the workstation player guard their own
// state. Deleted through CLogWrite: CVyrAudioCtrl has no virtual
// destructor.

#include <cstdint>
#include <vector>

#include "system/output/LogWrite.h"
#include "system/output/VyrAudioCtrl.h"
#include "system/output/VyrAudioCtrlPC.h"

namespace ovrin::plumo {

class CVacLineCtrl;

class CSceneAudioCtrl : public CVyrAudioCtrl, public CLogWrite {
public:
    CSceneAudioCtrl();
    ~CSceneAudioCtrl() override;
    CSceneAudioCtrl(const CSceneAudioCtrl&) = delete;
    CSceneAudioCtrl& operator=(const CSceneAudioCtrl&) = delete;

    int GetLineCount() override { return 1; }
    int Standby(int nChannel, const char16_t* pszPath) override;
    void ClearAll(int nChannel) override;
    void Clear(int nChannel, int nNumber) override;
    void SetEnable(int nChannel, int bEnable) override;
    int SetVolume(int nChannel, int nVolume) override;
    int Play(int nChannel, int nNumber, uint32_t nStart) override;
    void Stop(int nChannel) override;
    int GetLength(int nChannel, int nNumber) override;
    int GetPlayingIndex(int nChannel) override;
    int GetNowVolume(int nChannel) override;

    void ResetDelay() { m_nDelayFrames = m_nDefaultDelayFrames; }
    int SetMute(int nChannel);
    // While set, Play, Stop, SetMute, SetVolume, SetEnable and Clear only
    // write their entry line with " = skip".
    void SetSkip(bool bSkip) { m_bSkip = bSkip; }
    bool IsSkip() const { return m_bSkip; }

    // Set by the output manager right after construction.
    CVacLineCtrl* m_pBoardLine = nullptr;
    int32_t m_nChannel = -1;
    int32_t m_nDefaultDelayFrames = 0;
    int32_t m_nDelayFrames = 0;
    // The board slot of each stood-by sound and, at the same position, its
    // workstation number (-1 when it has none).
    std::vector<int32_t> m_aBoardSounds;
    std::vector<int32_t> m_aPCSounds;
    bool m_bPCAudio = false;
    CVyrAudioCtrlPC m_PCAudio;

private:
    bool m_bSkip = false;
};

} // namespace ovrin::plumo
