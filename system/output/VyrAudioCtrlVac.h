#pragma once
// CVyrAudioCtrlVac: the audio control of the board outputs. Its lines are
// the sound lines of the board's channels: line l is sound line
// l % (lines per channel) of board channel l / (lines per channel). The
// sounds are the board's clips, loaded, played and measured through the
// board front; the control keeps only the slot names, the playing slot,
// the volume scale and a temporary mute per line. Every operation fails
// until Initialize and after Finalize.
//
// Each operation writes its debug line through the owning output
// interface's trace log (kept at log level 3 and above). No lock: the
// board guards its clip player.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "system/output/VyrAudioCtrl.h"

class CKwOutputInterface;
class CKwVac;

class CVyrAudioCtrlVac : public CVyrAudioCtrl {
public:
    CVyrAudioCtrlVac() = default;
    ~CVyrAudioCtrlVac();
    CVyrAudioCtrlVac(const CVyrAudioCtrlVac&) = delete;
    CVyrAudioCtrlVac& operator=(const CVyrAudioCtrlVac&) = delete;

    // For a control that is new or finalised. Neither pointer is owned.
    void Initialize(CKwOutputInterface* pOwner, CKwVac* pVac, int nChannels, int nLinesPerChannel);
    void Finalize();

    int GetLineCount() override;
    int Standby(int nLine, const char16_t* pszPath) override;
    void ClearAll(int nLine) override;
    void Clear(int nLine, int nIndex) override;
    void SetEnable(int nLine, int bEnable) override;
    // Always 0.
    int SetVolume(int nLine, int nVolume) override;
    // The start position goes to the debug line only.
    int Play(int nLine, int nIndex, uint32_t nStart) override;
    void Stop(int nLine) override;
    int GetLength(int nLine, int nIndex) override;
    int GetPlayingIndex(int nLine) override;
    // 0: the board gives no level.
    int GetNowVolume(int nLine) override;

    // on 0 mutes the line, otherwise sends its scale again; 1 (0 for a bad
    // line).
    int SetVolumeTemp(int nLine, int bOn);
    // Always 0.
    int SetVolumeScale(int nLine, float fScale);
    void SetDelayFrames(int nFrames) { m_nDelayFrames = nFrames; }
    int GetDelayFrames() const { return m_nDelayFrames; }

private:
    bool LineOk(int nLine) const { return m_pVac && nLine >= 0 && nLine < GetLines(); }
    int GetLines() const { return m_playing.empty() ? 0 : m_nChannels * m_nLinesPerChannel; }
    int BoardChannel(int nLine) const { return nLine / m_nLinesPerChannel; }
    int SoundLine(int nLine) const { return nLine % m_nLinesPerChannel; }
    CString& Name(int nLine, int nIndex) { return m_names[size_t(nLine) * kAudioSlotCount + size_t(nIndex)]; }
    void SendScale(int nLine, float fScale);
    void Trace(const char16_t* pszFormat, ...) const;

    CKwOutputInterface* m_pOwner = nullptr;
    CKwVac* m_pVac = nullptr;
    int32_t m_nChannels = 0;
    int32_t m_nLinesPerChannel = 0;
    std::vector<CString> m_names;       // lines × 100, empty when free
    std::vector<int32_t> m_playing;     // per line, -1 when none
    std::vector<float> m_scale;         // per line
    std::vector<int32_t> m_mute;        // per line, the temporary mute
    int32_t m_nDelayFrames = 0;
};
