/*
 * Serves the sound calls of channel 0 by passing them to the board line when one is set and to the
 * workstation player when m_bPCAudio is on. With a board line the caller's sound number is the
 * board slot, and the workstation number is found at the same position of the second list; without
 * one it is the workstation number itself. Standby adds to the lists, and Clear and ClearAll take
 * entries out. Calls for another channel change no sound.
 */
#include "system/output/SceneAudioCtrl.h"

#include <algorithm>

#include "system/output/VacLineCtrl.h"

namespace ovrin::plumo {

namespace {

// The first position holding n, or -1.
int PositionOf(const std::vector<int32_t>& a, int32_t n)
{
    const auto it = std::find(a.begin(), a.end(), n);
    return it == a.end() ? -1 : int(it - a.begin());
}

} // namespace

CSceneAudioCtrl::CSceneAudioCtrl() : CLogWrite(u"CSceneAudioCtrl", kLogSceneAudio) {}

CSceneAudioCtrl::~CSceneAudioCtrl() = default;

// Returns the number the caller uses from then on, or -1. If the board gives slot 2 and the
// workstation 5, the lists receive 2 and 5 and the result is 2; a later Play of 2 starts 5 on the
// workstation. The skip flag does not hold back this method or ClearAll.
int CSceneAudioCtrl::Standby(int nChannel, const char16_t* pszPath)
{
    const char16_t* pszShown = pszPath ? pszPath : u"";
    AddFuncLogFormat(u"Standby(%d, %s)", nChannel, pszShown);
    int nResult = -1;
    if (nChannel == 0) {
        const int nBoard = m_pBoardLine ? m_pBoardLine->AudioStandby(m_nChannel, pszPath, m_nDelayFrames) : -1;
        const int nPC = m_bPCAudio ? m_PCAudio.Standby(m_nChannel, pszPath) : -1;
        if (m_pBoardLine) {
            if (nBoard != -1) {
                m_aBoardSounds.push_back(nBoard);
                // Stored even when it is -1: the entry keeps both lists the same length, so that
                // later positions still match.
                m_aPCSounds.push_back(nPC);
                nResult = nBoard;
            } else if (nPC != -1) {
                // A sound the board refused must not play on the workstation alone.
                m_PCAudio.Clear(m_nChannel, nPC);
            }
        } else if (nPC != -1) {
            m_aPCSounds.push_back(nPC);
            nResult = nPC;
        }
    }
    AddFuncEndLogFormat(nResult != -1, u"Standby(%d, %s) = %d", nChannel, pszShown, nResult);
    return nResult;
}

void CSceneAudioCtrl::ClearAll(int nChannel)
{
    AddFuncLogFormat(u"ClearAll(%d)", nChannel);
    if (nChannel != 0) return;
    if (m_pBoardLine) {
        for (int32_t n : m_aBoardSounds) m_pBoardLine->AudioClear(m_nChannel, n);
        m_aBoardSounds.clear();
        // The two lists stay in step, also without workstation sound.
        m_aPCSounds.clear();
    }
    if (m_bPCAudio) {
        m_PCAudio.ClearAll(m_nChannel);
        m_aPCSounds.clear();
    }
}

// A number that is not in the list is ignored, so clearing a sound twice does no harm.
void CSceneAudioCtrl::Clear(int nChannel, int nNumber)
{
    if (m_bSkip) return AddFuncLogFormat(u"Clear(%d, %d) = skip", nChannel, nNumber);
    AddFuncLogFormat(u"Clear(%d, %d)", nChannel, nNumber);
    if (nChannel != 0) return;
    if (m_pBoardLine) {
        const int k = PositionOf(m_aBoardSounds, nNumber);
        if (k < 0) return;
        m_pBoardLine->AudioClear(m_nChannel, nNumber);
        // With board slots 0, 1, 2 and workstation numbers 4, -1, 6, clearing slot 1 removes
        // position 1 from both lists and leaves 0, 2 and 4, 6. Erasing from one list alone would
        // pair slot 2 with the wrong sound.
        if (size_t(k) < m_aPCSounds.size()) {
            if (m_bPCAudio) m_PCAudio.Clear(m_nChannel, m_aPCSounds[k]);
            m_aPCSounds.erase(m_aPCSounds.begin() + k);
        }
        m_aBoardSounds.erase(m_aBoardSounds.begin() + k);
    } else if (m_bPCAudio) {
        const int k = PositionOf(m_aPCSounds, nNumber);
        if (k < 0) return;
        m_PCAudio.Clear(m_nChannel, nNumber);
        m_aPCSounds.erase(m_aPCSounds.begin() + k);
    }
}

void CSceneAudioCtrl::SetEnable(int nChannel, int bEnable)
{
    if (m_bSkip) return AddFuncLogFormat(u"SetEnable(%d, %s) = skip", nChannel, GetBooleanText(bEnable));
    AddFuncLogFormat(u"SetEnable(%d, %s)", nChannel, GetBooleanText(bEnable));
    if (nChannel != 0) return;
    // The board is enabled by the value 1 alone, while the workstation player receives the number
    // unchanged.
    if (m_pBoardLine) m_pBoardLine->AudioSetEnable(m_nChannel, bEnable == 1);
    if (m_bPCAudio) m_PCAudio.SetEnable(m_nChannel, bEnable);
}

// With a board line the result is 1 whatever the workstation player answers; its own result counts
// only when it plays alone.
int CSceneAudioCtrl::SetVolume(int nChannel, int nVolume)
{
    if (m_bSkip) {
        AddFuncLogFormat(u"SetVolume(%d, %d) = skip", nChannel, nVolume);
        return 0;
    }
    AddFuncLogFormat(u"SetVolume(%d, %d)", nChannel, nVolume);
    if (nChannel != 0) return 0;
    if (m_pBoardLine) {
        m_pBoardLine->AudioSetVolume(m_nChannel, nVolume);
        if (m_bPCAudio) m_PCAudio.SetVolume(m_nChannel, nVolume);
        return 1;
    }
    return m_bPCAudio ? m_PCAudio.SetVolume(m_nChannel, nVolume) : 0;
}

// The board decides: if it refuses the sound, the workstation stays silent too and the result is
// 0. The start value reaches only the workstation player, as the board call has no parameter for
// it.
int CSceneAudioCtrl::Play(int nChannel, int nNumber, uint32_t nStart)
{
    if (m_bSkip) {
        AddFuncLogFormat(u"Play(%d, %d, %d) = skip", nChannel, nNumber, int(nStart));
        return 0;
    }
    AddFuncLogFormat(u"Play(%d, %d, %d)", nChannel, nNumber, int(nStart));
    if (nChannel != 0) return 0;
    if (!m_pBoardLine) return m_bPCAudio ? m_PCAudio.Play(m_nChannel, nNumber, nStart) : 0;
    const bool bBoard = m_pBoardLine->AudioPlay(m_nChannel, nNumber);
    if (!bBoard || !m_bPCAudio) return bBoard ? 1 : 0;
    const int k = PositionOf(m_aBoardSounds, nNumber);
    if (k >= 0 && size_t(k) < m_aPCSounds.size()) m_PCAudio.Play(m_nChannel, m_aPCSounds[k], nStart);
    return 1;
}

void CSceneAudioCtrl::Stop(int nChannel)
{
    if (m_bSkip) return AddFuncLogFormat(u"Stop(%d) = skip", nChannel);
    AddFuncLogFormat(u"Stop(%d)", nChannel);
    if (nChannel != 0) return;
    if (m_pBoardLine) m_pBoardLine->AudioStop(m_nChannel);
    if (m_bPCAudio) m_PCAudio.Stop(m_nChannel);
}

int CSceneAudioCtrl::GetLength(int nChannel, int nNumber)
{
    AddFuncLogFormat(u"GetLength(%d, %d)", nChannel, nNumber);
    if (nChannel != 0) return 0;
    if (m_pBoardLine) return m_pBoardLine->AudioGetLength(m_nChannel, nNumber);
    return m_bPCAudio ? m_PCAudio.GetLength(m_nChannel, nNumber) : 0;
}

// The answer is in the caller's numbering, a board slot with a board line and a workstation number
// without.
int CSceneAudioCtrl::GetPlayingIndex(int nChannel)
{
    if (nChannel != 0) return -1;
    return m_pBoardLine ? m_pBoardLine->AudioGetPlayNo(m_nChannel) : m_PCAudio.GetPlayingIndex(m_nChannel);
}

int CSceneAudioCtrl::GetNowVolume(int nChannel)
{
    if (nChannel != 0 || m_pBoardLine || !m_bPCAudio) return 0;
    return m_PCAudio.GetNowVolume(m_nChannel);
}

// The two sides are muted differently. AudioMute sets the line's stored gain to 0, so a later
// SetEnable leaves the board silent until SetVolume gives a new gain; the workstation player is
// switched off through its enable flag.
int CSceneAudioCtrl::SetMute(int nChannel)
{
    if (m_bSkip) {
        AddFuncLogFormat(u"SetMute(%d) = skip", nChannel);
        return 0;
    }
    AddFuncLogFormat(u"SetMute(%d)", nChannel);
    if (nChannel != 0) return 0;
    if (m_pBoardLine) {
        m_pBoardLine->AudioMute(m_nChannel);
        if (m_bPCAudio) m_PCAudio.SetEnable(m_nChannel, 0);
        return 1;
    }
    if (!m_bPCAudio) return 0;
    m_PCAudio.SetEnable(m_nChannel, 0);
    return 1;
}

} // namespace ovrin::plumo
