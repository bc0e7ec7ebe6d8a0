/*
 * Turns calls on a flat line number into clip calls on a board channel and sound line, and keeps
 * beside the board what later calls need. Initialize sizes the tables and Finalize empties them;
 * LineOk depends on the playing table, so outside that span the line operations return early.
 * Standby fills a slot by naming it, and Play and GetLength accept only a named slot. A volume set
 * while a line is muted is stored, and reaches the board when SetVolumeTemp lifts the mute.
 */
#include "system/output/VyrAudioCtrlVac.h"

#include <cmath>
#include <cstdarg>

#include "board/front/KwVac.h"
#include "platform/Format.h"
#include "system/output/KwOutputInterface.h"

CVyrAudioCtrlVac::~CVyrAudioCtrlVac() { Finalize(); }

void CVyrAudioCtrlVac::Trace(const char16_t* pszFormat, ...) const
{
    // The level is tested before any formatting, so a quiet log costs no string building. The
    // owner is null until Initialize.
    if (!m_pOwner || m_pOwner->m_nLogLevel < 3) return;
    va_list args;
    va_start(args, pszFormat);
    const std::u16string str = KwFormatV(pszFormat, args);
    va_end(args);
    m_pOwner->AddLogTrace(str.c_str());
}

void CVyrAudioCtrlVac::Initialize(CKwOutputInterface* pOwner, CKwVac* pVac, int nChannels, int nLinesPerChannel)
{
    m_pOwner = pOwner;
    m_pVac = pVac;
    m_nChannels = nChannels;
    m_nLinesPerChannel = nLinesPerChannel;
    Trace(u"CVyrAudioCtrlVac::Initialize( %d, %d )", nChannels, nLinesPerChannel);
    // Two negative counts would multiply to lines that map to no channel.
    if (nChannels < 1 || nLinesPerChannel < 1) return;
    const size_t nLines = size_t(nChannels) * size_t(nLinesPerChannel);
    m_names.assign(nLines * kAudioSlotCount, CString());
    m_playing.assign(nLines, -1);
    m_scale.assign(nLines, 1.0f);
    m_mute.assign(nLines, 0);
}

int CVyrAudioCtrlVac::GetLineCount() { return GetLines(); }

void CVyrAudioCtrlVac::Finalize()
{
    if (m_pOwner) m_pOwner->AddLogTrace(u"CVyrAudioCtrlVac::Finalize( %d, %d )");
    // Must run before the tables are emptied: ClearAll passes LineOk only while they stand. A
    // second Finalize, as from the destructor, finds no lines and loops zero times.
    for (int l = 0, n = GetLines(); l < n; ++l) ClearAll(l);
    if (m_pVac && !m_playing.empty()) {
        if (m_nChannels >= 1) m_pVac->AudioEnable(0, 0, false);
        if (m_nChannels >= 2) m_pVac->AudioEnable(1, 0, false);
    }
    // The pointers and the delay stay set; the emptied m_playing is what makes LineOk fail from
    // here on.
    m_names.clear();
    m_playing.clear();
    m_scale.clear();
    m_mute.clear();
    m_nChannels = 0;
    m_nLinesPerChannel = 0;
}

int CVyrAudioCtrlVac::Standby(int nLine, const char16_t* pszPath)
{
    const char16_t* pszShown = pszPath ? pszPath : u"";
    Trace(u"CVyrAudioCtrlVac::Standby(%d,%s)", nLine, pszShown);
    if (!LineOk(nLine) || *pszShown == u'\0') return -1;
    // Takes the lowest free slot: with 0 and 1 named, the clip goes to 2. A load the board refuses
    // ends the search instead of trying the next slot, and the name is written only after success,
    // so the refused slot stays free.
    for (int i = 0; i < kAudioSlotCount; ++i) {
        if (!Name(nLine, i).IsEmpty()) continue;
        if (m_pVac->Sound_AudioSet(BoardChannel(nLine), SoundLine(nLine), i, pszPath, uint32_t(m_nDelayFrames), 1) !=
            0)
            break;
        Name(nLine, i) = pszPath;
        Trace(u"CVyrAudioCtrlVac::Standby(%d,%s) = %d", nLine, pszShown, i);
        return i;
    }
    Trace(u"CVyrAudioCtrlVac::Standby(%d,%s) Error", nLine, pszShown);
    return -1;
}

void CVyrAudioCtrlVac::ClearAll(int nLine)
{
    Trace(u"CVyrAudioCtrlVac::ClearAll(%d)", nLine);
    if (!LineOk(nLine)) return;
    // Stop comes first because it needs the playing index, which it then resets to -1.
    Stop(nLine);
    for (int i = 0; i < kAudioSlotCount; ++i) {
        m_pVac->Sound_AudioClear(BoardChannel(nLine), SoundLine(nLine), i);
        Name(nLine, i).Empty();
    }
}

void CVyrAudioCtrlVac::Clear(int nLine, int nIndex)
{
    Trace(u"CVyrAudioCtrlVac::Clear(%d,%d)", nLine, nIndex);
    if (!LineOk(nLine) || nIndex < 0 || nIndex >= kAudioSlotCount) return;
    m_pVac->Sound_AudioClear(BoardChannel(nLine), SoundLine(nLine), nIndex);
    Name(nLine, nIndex).Empty();
}

void CVyrAudioCtrlVac::SendScale(int nLine, float fScale)
{
    m_pVac->Sound_SetAudioVolume(BoardChannel(nLine), SoundLine(nLine), fScale);
}

void CVyrAudioCtrlVac::SetEnable(int nLine, int bEnable)
{
    Trace(u"CVyrAudioCtrlVac::SetEnable(%d,%d)", nLine, bEnable);
    if (!LineOk(nLine) || bEnable != 0) return;
    // Disabling is a stored scale of zero, so lifting a mute later keeps the line silent until
    // SetVolume or SetVolumeScale stores another. A nonzero bEnable changes nothing.
    m_scale[nLine] = 0.0f;
    if (m_mute[nLine] == 0) SendScale(nLine, 0.0f);
}

int CVyrAudioCtrlVac::SetVolume(int nLine, int nVolume)
{
    Trace(u"CVyrAudioCtrlVac::SetVolume(%d,%d)", nLine, nVolume);
    if (!LineOk(nLine)) return 0;
    m_scale[nLine] = float(VolumeToGain(nVolume));
    if (m_mute[nLine] == 0) SendScale(nLine, m_scale[nLine]);
    return 0;
}

int CVyrAudioCtrlVac::SetVolumeScale(int nLine, float fScale)
{
    Trace(u"CVyrAudioCtrlVac::SetVolumeScale(%d,%f)", nLine, double(fScale));
    if (!LineOk(nLine)) return 0;
    m_scale[nLine] = fScale;
    if (m_mute[nLine] == 0) SendScale(nLine, fScale);
    return 0;
}

int CVyrAudioCtrlVac::SetVolumeTemp(int nLine, int bOn)
{
    Trace(u"CVyrAudioCtrlVac::SetVolumeTemp(%d,%d)", nLine, bOn);
    if (!LineOk(nLine)) return 0;
    m_mute[nLine] = bOn == 0 ? 1 : 0;
    // Muting sends zero but leaves m_scale alone: a line at 0.5 gets 0.0 for bOn 0 and 0.5 again
    // for bOn 1.
    SendScale(nLine, bOn == 0 ? 0.0f : m_scale[nLine]);
    return 1;
}

int CVyrAudioCtrlVac::Play(int nLine, int nIndex, uint32_t nStart)
{
    Trace(u"CVyrAudioCtrlVac::Play(%d,%d,%d)\n", nLine, nIndex, int(nStart));
    if (!LineOk(nLine) || nIndex < 0 || nIndex >= kAudioSlotCount || Name(nLine, nIndex).IsEmpty()) return 0;
    if (!m_pVac->Sound_AudioPlay(BoardChannel(nLine), SoundLine(nLine), nIndex)) return 0;
    // Recorded only once the board has started the clip; a refused Play keeps the earlier index,
    // which Stop still uses.
    m_playing[nLine] = nIndex;
    return 1;
}

void CVyrAudioCtrlVac::Stop(int nLine)
{
    if (!LineOk(nLine)) return;
    if (m_playing[nLine] >= 0) m_pVac->Sound_AudioStop(BoardChannel(nLine), SoundLine(nLine), m_playing[nLine]);
    m_playing[nLine] = -1;
}

int CVyrAudioCtrlVac::GetLength(int nLine, int nIndex)
{
    Trace(u"CVyrAudioCtrlVac::GetLength(%d,%d)", nLine, nIndex);
    if (!LineOk(nLine) || nIndex < 0 || nIndex >= kAudioSlotCount || Name(nLine, nIndex).IsEmpty()) return 0;
    const uint64_t nFrames = m_pVac->Sound_GetAudioDuration(BoardChannel(nLine), SoundLine(nLine), nIndex);
    // A failure comes back as a negative code widened to 64 bits, not a
    // length; such a value or one past any whole millisecond count is none.
    if (nFrames == 0 || nFrames > uint64_t(INT32_MAX) / 1000) return 0;
    // The delay is the count Standby handed to the board with the clip, read here at its present
    // value.
    const double fFrames = double(nFrames) + double(m_nDelayFrames);
    // Frames at 29.97 a second, rounded up to a whole millisecond: 100 frames and a delay of 5
    // give 3503.5, so 3504.
    const double fMs = std::ceil(fFrames / 29.97 * 1000.0);
    // A negative delay can bring the sum to zero or below, which gives 0; the upper bound keeps
    // the cast within int.
    const int nMs = fMs > 0.0 && fMs < double(INT32_MAX) ? int(fMs) : 0;
    Trace(u"CVyrAudioCtrlVac::GetLength(%d,%d) = %dms", nLine, nIndex, nMs);
    return nMs;
}

int CVyrAudioCtrlVac::GetPlayingIndex(int nLine)
{
    if (!LineOk(nLine)) return -1;
    const int nSlot = m_playing[nLine];
    // The board decides whether the clip still runs. m_playing is not reset when it has ended, so
    // it means the last slot started, not one surely sounding.
    if (nSlot >= 0 && m_pVac->Sound_GetAudioPlayMode(BoardChannel(nLine), SoundLine(nLine), nSlot) == 1) return nSlot;
    return -1;
}

int CVyrAudioCtrlVac::GetNowVolume(int nLine)
{
    Trace(u"CVyrAudioCtrlVac::GetNowVolume(%d)", nLine);
    return 0;
}
