/*
 * Supplies the font data behind a replacement table: the names offered as replacements come from
 * the system's font enumeration, the names to replace from the text blocks of the draw files.
 * GetTargetFolders turns the chosen path into the folders that ExtractFontNames scans.
 * ComputeHeightRatio measures both faces of an entry, so a run can scale text sizes and keep
 * glyphs about as tall. Files that do not load and faces that cannot be measured do not stop the
 * work: the former are logged and passed over, the latter give ratio 1.0.
 */
#include "tools/QvoFontChanger/FontExtraction.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "engine/command/ResourceFont.h"
#include "platform/GdiText.h"
#include "platform/WinPath.h"
#include "raster/KWFont.h"
#include "system/base/VyrLog.h"
#include "system/drawfile/QvoConvert.h"
#include "tools/QvoFontChanger/QvoLogger.h"

namespace OVRIN::QvoFontChanger {

const char16_t* const kPrivateFontNames[10] = {
    u"TT-JTCウインM8N",     u"TT-JTCウインM8N_P",     u"TT-JTCナミキPOP-UN", u"TT-JTCナミキPOP-UN_P",
    u"TT-ｳｲﾝｸｽ-L10-S10N", u"TT-ｳｲﾝｸｽ-L10-S10N_P", u"TT-フォーク B",       u"TTG-常改新丸ゴ M",
    u"TT-UD新ゴ DB",       u"----------",
};

const char16_t* const kLineFolderSuffixes[8] = {u".T1A", u".T1B", u".T2A", u".T2B",
                                                u".T3A", u".T3B", u".T4A", u".T4B"};

namespace {

constexpr DWORD kRasterFontType = 0x0001;

int CollectFont(const ENUMLOGFONTW* pelf, const NEWTEXTMETRICW*, DWORD dwFontType, LPARAM lParam)
{
    if ((dwFontType & kRasterFontType) != 0 || pelf->elfLogFont.lfFaceName[0] == u'@') return 1;
    reinterpret_cast<InstalledFontList*>(lParam)->fonts.push_back(*pelf);
    return 1;
}

void CopyFace(LOGFONTW& lf, const CString& strFace)
{
    // A name longer than 31 code units is cut, which leaves room for the terminating zero in the
    // 32-unit array.
    const int n = std::min(strFace.GetLength(), LF_FACESIZE - 1);
    std::copy_n(strFace.GetString(), n, lf.lfFaceName);
    lf.lfFaceName[n] = 0;
}

void Log(int nLevel, int nType, const CString& strMessage, int nDisplay, int nFlush)
{
    GetLogger().Write(nLevel, nType, CString(), strMessage, nDisplay, nFlush);
}

} // namespace

void CollectFaceNames(InstalledFontList& list)
{
    // The zeroed start matches no record, since each lf compared carries DEFAULT_CHARSET, which is
    // 1.
    LOGFONTW previous {};
    for (const ENUMLOGFONTW& record : list.fonts) {
        LOGFONTW lf = record.elfLogFont;
        lf.lfCharSet = DEFAULT_CHARSET;
        static_assert(sizeof(LOGFONTW) == 92);
        // Compares raw bytes, which works because the 92 bytes asserted above leave no padding: 20
        // for the five LONGs, 8 for the byte fields, 64 for the name. Records of one face that
        // differ in weight or height therefore still give a name each.
        if (std::memcmp(&lf, &previous, sizeof lf) == 0) continue;
        previous = lf;
        list.names.emplace_back(lf.lfFaceName);
    }
    std::stable_sort(list.names.begin(), list.names.end(),
                     [](const CString& a, const CString& b) { return a.str() < b.str(); });
}

int BuildInstalledFontList(InstalledFontList& list, HWND hWnd, bool bCommandLine, const CString& strExeFolder)
{
    list.fonts.clear();
    list.names.clear();
    EnumFontFamiliesW(hWnd, nullptr, &CollectFont, reinterpret_cast<LPARAM>(&list));
    CollectFaceNames(list);
    if (!bCommandLine) return 0;
    const int nAdded = CResourceFont::GetInstance().RegisterFonts(strExeFolder);
    // Inserted after CollectFaceNames has sorted, so the private names keep their array order and
    // the separator stands between them and the sorted ones.
    list.names.insert(list.names.begin(), std::begin(kPrivateFontNames), std::end(kPrivateFontNames));
    return nAdded;
}

bool IsValidTarget(const CString& strPath, bool bProgramMode)
{
    std::error_code ec;
    if (!bProgramMode) return !strPath.IsEmpty() && std::filesystem::is_directory(kw::LocalPath(strPath), ec);
    if (strPath.IsEmpty()) return false;
    for (const char16_t* pszSuffix : kLineFolderSuffixes)
        if (std::filesystem::is_directory(kw::LocalPath(strPath + pszSuffix), ec)) return true;
    return false;
}

std::vector<CString> GetTargetFolders(const CString& strPath, bool bProgramMode)
{
    if (!bProgramMode) return {strPath};
    namespace fs = std::filesystem;
    std::vector<CString> folders;
    const int nCut = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
    if (nCut < 0) return folders;
    const CString strPrefix = strPath.Mid(nCut + 1) + u".T";
    std::error_code ec;
    fs::directory_iterator it(kw::LocalPath(strPath.Left(nCut + 1)), ec), end;
    std::vector<CString> names;
    // A parent that cannot be opened gives no folders; an error later on ends the listing with the
    // names found so far.
    for (; !ec && it != end; it.increment(ec)) {
        const CString strName(it->path().filename().string());
        // Kept apart from ec, so an entry whose type cannot be read is skipped without ending the
        // loop.
        std::error_code ecType;
        if (strName.GetLength() < strPrefix.GetLength() || !it->is_directory(ecType)) continue;
        if (strName.Left(strPrefix.GetLength()).CompareNoCase(strPrefix) == 0) names.push_back(strName);
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    // Minus 2 keeps the ".T": for "D:\data\Prog" the prefix "Prog.T" has length 6, so a found
    // "PROG.T1A" gives Mid(4), ".T1A", and the result is "D:\data\Prog.T1A".
    for (const CString& strName : names) folders.push_back(strPath + strName.Mid(strPrefix.GetLength() - 2));
    return folders;
}

std::vector<CString> ExtractFontNames(const std::vector<CString>& folders, bool bProgramMode)
{
    // The set gives both promises of the result: each name once, and ascending code units.
    std::set<std::u16string> found;
    for (const CString& strFolder : folders) {
        std::unique_ptr<QvoFileNameChecker> pChecker;
        if (bProgramMode) pChecker = std::make_unique<ProgramQvoFileNameChecker>();
        else pChecker = std::make_unique<SpecifiedQvoFileNameChecker>();
        std::vector<CString> files;
        ScanQvoFiles(files, strFolder, *pChecker);
        for (const CString& strFile : files) {
            CString s;
            s.Format(u"Processing QVO file: \"%s\"", strFile.GetString());
            Log(0, 0, s, 2, 0);
            CQvoConvert qvo;
            if (!qvo.Load(strFile)) {
                Log(2, 0, CString(u"Error loading QVO file: ") + qvo.GetLastErrorMsg(), 0, 1);
                continue;
            }
            for (int bFound = qvo.FindFirstAllObject(); bFound; bFound = qvo.FindNextAllObject()) {
                if (qvo.GetObjectType() != 1) continue;
                const int nBlocks = qvo.GetTextBlockCount();
                for (int i = 0; i < nBlocks; ++i) {
                    const CString strName = qvo.GetTextBlockFontName(i);
                    if (!strName.IsEmpty()) found.insert(strName.str());
                }
            }
        }
        CVyrLog::FlushGlobalLog();
    }
    return std::vector<CString>(found.begin(), found.end());
}

int MeasureEmHeight(HWND hWnd, const CString& strFace)
{
    CKWFont font;
    LOGFONTW found {};
    if (font.GetFontLogfont(hWnd, strFace, &found) != 0) return 0;
    LOGFONTW lf {};
    // A positive height asks GDI for the cell height, internal leading included, so the em height
    // differs between faces: a tmHeight of 100 with 12 of internal leading gives 88.
    lf.lfHeight = 100;
    lf.lfWeight = FW_NORMAL;
    CopyFace(lf, strFace);
    HFONT hFont = CreateFontIndirectW(&lf);
    if (!hFont) return -1;
    CKwTextDC dc;
    HFONT hOld = dc.SelectObject(hFont);
    TEXTMETRICW tm {};
    const bool bMetrics = dc.GetTextMetricsW(&tm);
    // GDI does not delete a font that is still selected into a device context, so the old one goes
    // back first.
    dc.SelectObject(hOld);
    DeleteObject(hFont);
    return bMetrics ? int(tm.tmHeight - tm.tmInternalLeading) : -1;
}

double ComputeHeightRatio(const FontReplaceEntry& entry, HWND hWnd)
{
    if (entry.to.IsEmpty()) return 1.0;
    const int nFrom = MeasureEmHeight(hWnd, entry.from);
    const int nTo = MeasureEmHeight(hWnd, entry.to);
    if (nFrom <= 0 || nTo <= 0) return 1.0;
    // Em heights of 88 for the old face and 80 for the new give 1.1, so ReplaceFontInObjects turns
    // size 20 into 22.
    return double(nFrom) / double(nTo);
}

FontSample MakeFontSample(HWND hWnd, const CString& strFace)
{
    FontSample sample;
    CKWFont font;
    if (font.GetFontLogfont(hWnd, strFace, &sample.lf) != 0) {
        sample.lf = LOGFONTW {};
        CopyFace(sample.lf, strFace);
        sample.lf.lfCharSet = SHIFTJIS_CHARSET;
    }
    sample.strText = sample.lf.lfCharSet == SHIFTJIS_CHARSET ? u"漢字ひらがなカタカナＡｈｉｊ０１２３Ahij0124"
                                                             : u"ABCMabchijmy0124";
    // The sample font: height 26, the rest the defaults, draft quality.
    LOGFONTW lf {};
    lf.lfHeight = 26;
    lf.lfCharSet = sample.lf.lfCharSet;
    lf.lfQuality = 1;
    std::copy(std::begin(sample.lf.lfFaceName), std::end(sample.lf.lfFaceName), lf.lfFaceName);
    // Only the character set and face name of the font found survive; its own height, weight and
    // style are dropped.
    sample.lf = lf;
    return sample;
}

} // namespace OVRIN::QvoFontChanger
