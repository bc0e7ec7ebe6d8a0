// What the operator sets on the monitor: the background and the foreground
// of the picture, the scope, skip when late, the meters; and the sound
// table read at start.
#include "tools/CptMonitor/CptMonitorCore.h"

#include <algorithm>
#include <cmath>

#include "platform/CrtNumbers.h"
#include "platform/WinPath.h"
#include "raster/ImgFile.h"
#include "raster/ImgFileLT.h"
#include "system/base/KwTextFile.h"

using ovrin::plumo::BackgroundType;

namespace {

constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;
constexpr int kMeterSegments = 40;

// On failure it returns early and leaves fb without pixels; callers test this with IsBuffer(),
// which is true when there is no buffer.
void Fill(CKWFrameBuffer& fb, DWORD dwColor)
{
    if (fb.CreateFrameBuffer(kPictureWidth, kPictureHeight, 0) != 0 || fb.IsBuffer()) return;
    std::fill_n(fb.GetBufferDWord(), static_cast<size_t>(kPictureWidth) * kPictureHeight, dwColor);
}

} // namespace

// Maps a level in thousandths of full scale to a position on a 60 dB scale, where 1000 is 0 dB.
// Level 100 is -20 dB, so (-20 + 60) * 1000 / 60 gives 666. Zero is answered first because its
// logarithm is minus infinity, and the faintest non-zero level still gives 1, so position 0 means
// silence alone.
int MonitorMeterPosition(int nLevel)
{
    if (nLevel == 0) return 0;
    const int n = static_cast<int>((20.0 * std::log10(nLevel / 1000.0) + 60.0) * 1000.0 / 60.0);
    return n <= 0 ? 1 : n;
}

// Adding 0.9 before the cut rounds nearly every fraction up. With a range of 1000, position 3
// gives 0.12 + 0.9 and lights one segment, while position 1 gives 0.94 and lights none. Equal
// bounds would divide by zero.
int MonitorMeterLitSegments(int nPosition, int nLower, int nUpper)
{
    if (nUpper == nLower) return 0;
    return static_cast<int>(static_cast<double>(nPosition) * kMeterSegments / (nUpper - nLower) + 0.9);
}

// Of the 40 segments the first 28 are green, the next 6 yellow and the last 6 red. On the scale of
// MonitorMeterPosition yellow starts at 700, which is -18 dB, and red at 850, which is -9 dB.
COLORREF MonitorMeterColor(int nSegment, bool bLit)
{
    const BYTE on = bLit ? 255 : 128;
    if (nSegment < 28) return RGB(0, on, 0);
    if (nSegment < 34) return RGB(on, on, 0);
    return RGB(on, 0, 0);
}

void CCptMonitorCore::LoadSoundTable()
{
    // Cleared before anything can fail, so an empty path or a file that does not open leaves an
    // empty table, not the old one.
    m_soundTable.clear();
    if (m_strAudioPath.IsEmpty()) return;
    const CString strPath(kw::LocalPath(m_strAudioPath).c_str());
    CKwTextFile file;
    if (file.Open(strPath.GetString(), 1 | 0x100) != 1) return;
    try {
        CString strLine;
        while (file.ReadString(strLine)) {
            const int nNumber = _wtoi(CKwTextFile::GetCsvData(strLine.GetString(), 0).GetString());
            const CString strSound = CKwTextFile::GetCsvData(strLine.GetString(), 1);
            // _wtoi answers 0 for text that is no number, so headings and blank lines drop out
            // here together with number 0.
            if (nNumber != 0 && !strSound.IsEmpty()) m_soundTable.emplace_back(nNumber, strSound);
        }
    } catch (CFileException* pError) {
        // The exception comes as a pointer and must be deleted here. Rows read before it stay in
        // the table.
        pError->Delete();
    }
    file.Abort();
}

void CCptMonitorCore::ApplyBackground(int nType, DWORD dwColor, const CString& strPath)
{
    if (nType == m_nBackgroundType) {
        // Types 0 to 3 are fixed pictures, so the same type means the same picture. Types 4 and 5
        // must also match in colour or path, and a file is loaded again while a caption is
        // previewed.
        if (nType >= 0 && nType <= 3) return;
        if (nType == 4 && dwColor == m_dwBackgroundColor) return;
        if (nType == 5 && strPath.CompareNoCase(m_strBackgroundPath) == 0 && !m_caption.bPreview) return;
    }
    CKWFrameBuffer fb;
    switch (nType) {
    case 0: MakeCheckerboard(fb, kPictureWidth, kPictureHeight); break;
    case 2: Fill(fb, 0xFF808080); break;
    case 3: Fill(fb, 0xFFFFFFFF); break;
    case 4: Fill(fb, dwColor); break;
    case 5: {
        // Black goes in first and is overwritten only when the file both loads and resizes, so an
        // unreadable file shows black.
        Fill(fb, 0xFF000000);
        CImgFileLT file;
        CKWFrameBuffer resized;
        if (!fb.IsBuffer() && file.LoadImg(strPath.GetString()) == 0 &&
            file.ResizeImage(&resized, kPictureWidth, kPictureHeight) == 1)
            fb.FbCopy(&resized, 0, 0, kPictureWidth, kPictureHeight, 0, 0, 1);
        break;
    }
    default: Fill(fb, 0xFF000000); break;
    }
    m_output.ChangeBackground(0, 0, BackgroundType::Image, 0, &fb);
    m_nBackgroundType = nType;
    m_dwBackgroundColor = dwColor;
    m_strBackgroundPath = strPath;
    // A type outside 0 to 5 is drawn black like type 1, but the combo keeps its item.
    if (nType >= 0 && nType <= 5) m_nBackgroundCombo = nType;
}

void CCptMonitorCore::ApplyForeground(const CString& strPath)
{
    // Returns only when path, combo and shown state agree. After a failed load the combo is 1 with
    // m_bForeground false, so the same path is tried again.
    if (strPath.CompareNoCase(m_strForegroundPath) == 0 &&
        ((m_nForegroundCombo == 0 && !m_bForeground) || (m_nForegroundCombo == 1 && m_bForeground && !m_caption.bPreview)))
        return;
    m_strForegroundPath = strPath;
    if (m_nForegroundCombo != 0 && strPath.IsEmpty()) m_nForegroundCombo = 0;
    else if (m_nForegroundCombo != 1 && !strPath.IsEmpty()) m_nForegroundCombo = 1;
    CKWFrameBuffer fb;
    if (!strPath.IsEmpty()) CImgFile::LoadImg(strPath.GetString(), &fb, nullptr);
    m_bForeground = !fb.IsBuffer();
    if (m_bForeground) m_output.ChangePvForeground(0, true, &fb);
    else m_output.ChangePvForeground(0, false, nullptr);
}

void CCptMonitorCore::OnBackgroundSelected(int nItem, const std::function<bool(DWORD&)>& fnAskColor,
                                           const std::function<bool(CString&)>& fnAskFile)
{
    if (nItem == m_nBackgroundType) return;
    DWORD dwColor = m_dwBackgroundColor;
    CString strPath = m_strBackgroundPath;
    if (nItem == 4) {
        // The dialog speaks red, green and blue; the monitor 0xAARRGGBB.
        DWORD rgb = RGB((dwColor >> 16) & 0xFF, (dwColor >> 8) & 0xFF, dwColor & 0xFF);
        if (!fnAskColor || !fnAskColor(rgb)) {
            // A refused dialog puts the combo back on the type still shown and leaves
            // bBackgroundChosen as it was.
            m_nBackgroundCombo = m_nBackgroundType;
            return;
        }
        // COLORREF holds red in its low byte, so red and blue change places on the way back:
        // 0x00302010 becomes 0xFF102030, with alpha always full.
        dwColor = 0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    } else if (nItem == 5) {
        if (!fnAskFile || !fnAskFile(strPath)) {
            m_nBackgroundCombo = m_nBackgroundType;
            return;
        }
    }
    ApplyBackground(nItem, dwColor, strPath);
    m_caption.bBackgroundChosen = true;
}

void CCptMonitorCore::OnForegroundSelected(int nItem, const std::function<bool(CString&)>& fnAskFile)
{
    if ((nItem == 0 && !m_bForeground) || (nItem == 1 && m_bForeground)) return;
    CString strPath;
    if (nItem != 0) {
        strPath = m_strForegroundPath;
        if (!fnAskFile || !fnAskFile(strPath)) {
            // For item 1 this is reached only while no foreground is shown, so 0 is the state to
            // return to.
            m_nForegroundCombo = 0;
            return;
        }
    }
    // For item 0 the path is still empty, which makes ApplyForeground hide the picture and forget
    // the old path.
    ApplyForeground(strPath);
    m_caption.bForegroundChosen = true;
}

void CCptMonitorCore::SetScopeType(int nType)
{
    // Anything but 1 becomes 0, and the graticule is chosen by this settled value so that it fits
    // the scope.
    m_profile.nScopeType = nType == 1 ? 1 : 0;
    m_output.ChangePvWaveformInfo(0, m_profile.nScopeType, MONITOR_SCOPE_DRAW_STEP, m_pictures.Graticule(m_profile.nScopeType));
}

void CCptMonitorCore::SetBrightness(int nBright)
{
    m_profile.nBright = nBright;
    m_output.ChangePvWaveformBright(0, nBright);
}

void CCptMonitorCore::SetSkip(bool bSkip)
{
    m_profile.bSkip = bSkip;
    m_output.ChangeFixedSpeed(0, bSkip);
}

bool CCptMonitorCore::RefreshMeters()
{
    if (!m_output.HasOutputCtrl()) return false;
    const int v = m_output.GetNowVolume(0);
    // One number carries both levels, the first in its lower three digits: 500100 splits into 100
    // and 500, giving positions 666 and 899. The result is true only when a position moved, so
    // unchanged meters need no repaint.
    const int levels[2] = {MonitorMeterPosition(v % 1000), MonitorMeterPosition(v / 1000)};
    bool bChanged = false;
    for (int i = 0; i < 2; ++i)
        if (levels[i] != m_nMeter[i]) {
            m_nMeter[i] = levels[i];
            bChanged = true;
        }
    return bChanged;
}
