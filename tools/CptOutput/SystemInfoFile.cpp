/*
 * Turns the lines of two ".Env" files and the entries of one ini file into the members of one
 * object. Single values are found through a key table whose index also addresses three equally
 * long vectors, for texts, whole numbers and reals. Read drives the run: ReadLines hands the first
 * file's lines to AnalyzeLine, which fills the vectors and appends to the lists. The second file
 * then takes the same path, limited to the drawing keys, and ReadIni comes last. The order
 * matters, because a later line overwrites what an earlier one stored under the same key.
 */
#include "tools/CptOutput/SystemInfoFile.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/ProfileIni.h"
#include "system/base/KwTextFile.h"

namespace {

// Decides how a value is converted and which vector receives it. Text and Raw both land in
// m_texts, but Raw keeps quotes and everything else after the key as written.
enum class EKind { Text, Raw, Number, Real };

// The position of an entry in s_keys is also its slot in m_texts, m_numbers and m_reals, so
// entries can be added or moved without touching the readers.
struct CKey {
    const char16_t* pszKey;
    EKind kind;
    bool bDrawing;   // read again from "CptDraw.Env"
};

// The keys of single values, in the order they are tested. Two of them
// are matched without an equals sign, so their value keeps it.
constexpr CKey s_keys[] = {
    {u"SetInitialFolder=", EKind::Text, false},
    {u"SetFileInformation=", EKind::Text, false},
    {u"SetCommFile=", EKind::Text, false},
    {u"SetCommTCPIP=", EKind::Number, false},
    {u"SetCommNamePipe=", EKind::Number, false},
    {u"SetCommIPX=", EKind::Number, false},
    {u"SetCommRS232C=", EKind::Number, false},
    {u"SetQvsMode=", EKind::Number, false},
    {u"SetWebMode=", EKind::Number, false},
    {u"SetAutoCaptoMode=", EKind::Number, false},
    {u"SetQvsScInitialFolder=", EKind::Text, false},
    {u"SetQvsInitialFolder=", EKind::Text, false},
    {u"SetQvsTransFolder=", EKind::Text, false},
    {u"SetQvsNGFolder=", EKind::Text, false},
    {u"SetQvsOADataFolder=", EKind::Text, false},
    {u"SetQvsWorkDataFolder=", EKind::Text, false},
    {u"SetVFWatchFolder=", EKind::Text, false},
    {u"SetCptDrawFolderForm=", EKind::Text, true},
    {u"SetCptDrawFolderFile=", EKind::Text, true},
    {u"SetCptDrawFolderPictSave=", EKind::Text, true},
    {u"SetCptDrawFolderPictLoad=", EKind::Text, true},
    {u"SetCptDrawFolderTexture=", EKind::Text, true},
    {u"SetCptDrawFolderMovie=", EKind::Text, true},
    {u"SetCptDrawFolderCapture=", EKind::Text, true},
    {u"SetCptDrawFolderGraAtt=", EKind::Text, true},
    {u"SetCptDrawFolderTxtAtt=", EKind::Text, true},
    {u"SetCptDrawFolderScroll=", EKind::Text, true},
    {u"SetCptDrawFolderAnime=", EKind::Text, true},
    {u"SetCptDrawFolder2ddve=", EKind::Text, true},
    {u"SetCptDrawFolder3ddve=", EKind::Text, true},
    {u"SetCptDrawFolderQvsBackup=", EKind::Text, true},
    {u"SetCptDrawFolderQvsTemp=", EKind::Text, true},
    {u"SetCptDrawCutPicArea=", EKind::Text, true},
    {u"SetCptDrawEffPicArea=", EKind::Text, true},
    {u"SetCptDrawGrafFile=", EKind::Text, true},
    {u"SetCptDrawComboHight=", EKind::Raw, true},
    {u"SetCptDrawComboWidth=", EKind::Raw, true},
    {u"SetCptDrawComboSpace=", EKind::Raw, true},
    {u"SetCptDrawDispMode=", EKind::Number, true},
    {u"SetCptDrawDispKey=", EKind::Number, true},
    {u"SetCptDrawDispGrid=", EKind::Number, true},
    {u"SetCptDrawDispSafety=", EKind::Number, true},
    {u"SetCptDrawDispAspect=", EKind::Number, true},
    {u"SetCptDrawDispWide=", EKind::Number, true},
    {u"SetCptDrawDispGridSw=", EKind::Number, true},
    {u"SetCptDrawDispOut=", EKind::Number, true},
    {u"SetCptDrawDispSuper=", EKind::Number, true},
    {u"SetCptDrawInputMode=", EKind::Number, true},
    {u"SetCptDrawInputFep=", EKind::Number, true},
    {u"SetCptDrawInputEventAuto=", EKind::Number, true},
    {u"SetCptDrawInputEffIn=", EKind::Number, true},
    {u"SetCptDrawInputEffOut=", EKind::Number, true},
    {u"SetCptDrawInputEffInSpd=", EKind::Number, true},
    {u"SetCptDrawInputEffOutSpd=", EKind::Number, true},
    {u"SetCptDrawPrintMode=", EKind::Number, true},
    {u"SetCptDrawDispStrEria=", EKind::Number, true},
    {u"SetCptDrawEffectSetSw=", EKind::Number, true},
    {u"SetCptDrawEffectSpeed=", EKind::Number, true},
    {u"SetCptDrawMaskLock=", EKind::Number, true},
    {u"SetCptDrawDispSldEria=", EKind::Number, true},
    {u"SetCptDrawNtscCgFlag=", EKind::Number, true},
    {u"SetCptDrawNtscFlag=", EKind::Number, true},
    {u"SetCptDrawNtscRgb100=", EKind::Number, true},
    {u"SetCptDrawNtscRgb0=", EKind::Number, true},
    {u"SetCptDrawNtscUplevel=", EKind::Number, true},
    {u"SetCptDrawNtscLolevel=", EKind::Number, true},
    {u"SetCptDrawGrafMode=", EKind::Number, true},
    {u"SetCptDrawQvsTitle=", EKind::Number, true},
    {u"SetCptDrawSafetyEriaFlag=", EKind::Number, true},
    {u"SetCptDrawSafetySelectHDX=", EKind::Number, true},
    {u"SetCptDrawSafetySelectHDY=", EKind::Number, true},
    {u"SetCptDrawSafetySelectSDX=", EKind::Number, true},
    {u"SetCptDrawSafetySelectSDY=", EKind::Number, true},
    {u"SetCptDrawDispSafetyHDFrame=", EKind::Number, true},
    {u"SetCptDrawDispSafetyHDCenter=", EKind::Number, true},
    {u"SetCptDrawDispSafetyHDVLine=", EKind::Number, true},
    {u"SetCptDrawDispSafetyHDHLine=", EKind::Number, true},
    {u"SetCptDrawDispSafetySDFrame=", EKind::Number, true},
    {u"SetCptDrawDispSafetySDCenter=", EKind::Number, true},
    {u"SetCptDrawDispSafetySDVLine=", EKind::Number, true},
    {u"SetCptDrawDispSafetySDHLine=", EKind::Number, true},
    {u"SetCptDrawOpenSelect=", EKind::Number, true},
    {u"SetCptDrawOpenDefault=", EKind::Number, true},
    {u"SetCptDrawSafetyEriaXsiz=", EKind::Real, true},
    {u"SetCptDrawSafetyEriaYsiz=", EKind::Real, true},
    {u"SetCptDrawSafetyEriaX2siz=", EKind::Real, true},
    {u"SetCptDrawSafetyEriaY2siz=", EKind::Real, true},
    {u"SetCptDrawSafetyEriaWsiz=", EKind::Real, true},
    {u"SetCptDrawSafetyEriaHsiz=", EKind::Real, true},
    {u"Set3DFlag=", EKind::Number, false},
    {u"Set3DPluginFolder", EKind::Text, false},
    {u"Set3DTransitionFolder", EKind::Text, false},
};
// Reset sizes the three vectors with this count, which keeps every index from KeyIndex within
// them.
constexpr size_t s_nKeys = std::size(s_keys);

// Compares the whole key, upper and lower case apart, so a caller must pass it as the table spells
// it: "SetQvsMode" without its "=" gives -1.
int KeyIndex(const char16_t* pszKey)
{
    // A string view must not be built from a null pointer, hence the replacement.
    const std::u16string_view key(pszKey ? pszKey : u"");
    for (size_t i = 0; i < s_nKeys; ++i)
        if (key == s_keys[i].pszKey) return static_cast<int>(i);
    return -1;
}

// The value after the key when the line begins with it exactly.
bool MatchKey(const std::u16string& line, std::u16string_view key, CString& strValue)
{
    // The key has to start at the first character, so an indented line matches nothing. On a
    // mismatch strValue keeps its former content; callers may use it only after a true result.
    if (line.size() < key.size() || line.compare(0, key.size(), key) != 0) return false;
    strValue = CString(line.substr(key.size()));
    return true;
}

// Between the first two double quotes; an opening quote without a closing
// one gives the rest, a value without quotes the whole.
CString TextValue(const CString& strValue)
{
    const std::u16string& s = strValue.str();
    const size_t nOpen = s.find(u'"');
    if (nOpen == std::u16string::npos) return strValue;
    const size_t nClose = s.find(u'"', nOpen + 1);
    // nOpen + 1 is at most the length, so substr stays in range even when the quote is the last
    // character; the result is then empty. Text behind the closing quote is dropped: "C:\a"
    // followed by a remark gives C:\a.
    return CString(s.substr(nOpen + 1, nClose == std::u16string::npos ? std::u16string::npos : nClose - nOpen - 1));
}

// The text after the n-th comma up to the next one; empty when missing.
CString Column(const CString& strValue, int n)
{
    const std::u16string& s = strValue.str();
    size_t nStart = 0;
    // Each round moves nStart behind one more comma. For "10,20,30" and n = 1 the comma is at 2,
    // nStart becomes 3, the next comma is at 5, and the result is "20".
    for (int i = 0; i < n; ++i) {
        const size_t nComma = s.find(u',', nStart);
        if (nComma == std::u16string::npos) return CString();
        nStart = nComma + 1;
    }
    const size_t nEnd = s.find(u',', nStart);
    return CString(s.substr(nStart, nEnd == std::u16string::npos ? std::u16string::npos : nEnd - nStart));
}

// The column is cut first and its quotes are removed afterwards, so commas separate columns inside
// quotes as well.
CString TextColumn(const CString& strValue, int n) { return TextValue(Column(strValue, n)); }

// Zero for a foreign character lets the callers build their values without checking the digits.
DWORD HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return 0;
}

// Eight digits into 32 bits, the first in the highest place; a missing or
// foreign character counts as a zero digit.
DWORD HexValue(const CString& strValue)
{
    DWORD dw = 0;
    // The digits fill the value from the left and their places are fixed, so a prefix uses up
    // places: "0xFF0000" is read as the digits 0, 0, F, F, 0, 0, 0, 0 and gives 0x00FF0000.
    for (int i = 0; i < 8; ++i) dw = (dw << 4) | HexDigit(strValue.GetAt(i));
    return dw;
}

// "hh.hh.hh.hh": pairs at 0, 3, 6 and 9, the first in the highest byte.
DWORD AddressValue(const CString& strValue)
{
    DWORD dw = 0;
    // The characters at 2, 5 and 8 are not looked at, so any separator will do, but each pair
    // needs both its digits. "0A.0B.0C.0D" gives 0x0A0B0C0D.
    for (int i = 0; i < 4; ++i)
        dw = (dw << 8) | (HexDigit(strValue.GetAt(3 * i)) << 4) | HexDigit(strValue.GetAt(3 * i + 1));
    return dw;
}

// An empty folder gives the bare name, not a path beginning with a backslash, which would point at
// the root of the drive. Either kind of slash at the end of the folder is accepted as it is.
CString JoinFolder(const CString& strFolder, const char16_t* pszName)
{
    if (strFolder.IsEmpty()) return CString(pszName);
    const char16_t chLast = strFolder[strFolder.GetLength() - 1];
    if (chLast == u'\\' || chLast == u'/') return strFolder + pszName;
    return strFolder + u"\\" + pszName;
}

// Calls onLine(empty, true) once the file is open, then onLine(line,
// false) for every non-empty line; false when it did not open or is too
// large to be a settings file.
template <class F> bool ReadLines(const CString& strPath, F onLine)
{
    CKwTextFile file;
    // Read, sharing all access, in the system's code page unless the file
    // is marked or valid UTF-8.
    if (!file.Open(strPath, 1 | 0x100)) return false;
    CFileStatus status;
    // Checked before the first callback, so a file refused here does not make Read clear its
    // members. A size that cannot be determined counts as a refusal too.
    if (!file.GetStatus(status) || status.m_size > CSystemInfoFile::kMaxFileBytes) {
        file.Abort();
        return false;
    }
    // Sent before any line is read, so a file that opens but holds no lines still clears the old
    // values.
    onLine(CString(), true);
    try {
        CString strLine;
        while (file.ReadString(strLine))
            if (!strLine.IsEmpty()) onLine(strLine, false);
    } catch (CFileException* pError) {
        // A read error keeps what was read so far.
        delete pError;
    }
    // Reached after a read error as well; the file then counts as opened, and Read reports 1 with
    // the values it got.
    file.Abort();
    return true;
}

} // namespace

// Needed before any getter runs: it gives the three vectors their length, and it replaces the
// zeros the header gives the print colours and the "DmmySave" pair with the marks for "not set".
CSystemInfoFile::CSystemInfoFile() { Reset(); }

// Covers what AnalyzeLine fills. The members from the ini file are left out because ReadIni
// assigns each of them, with a default, on every run.
void CSystemInfoFile::Reset()
{
    m_texts.assign(s_nKeys, CString());
    // -1 stays in place for a key that no line names. A key that is present without a number
    // becomes 0, so the two cases can be told apart.
    m_numbers.assign(s_nKeys, -1);
    m_reals.assign(s_nKeys, -1.0);
    m_WatchFolder.clear();
    m_HardInfo.clear();
    m_SoftInfo.clear();
    m_QvsFolder.clear();
    m_QvsScFolder.clear();
    for (auto& list : m_arrWatchFolder) list.clear();
    for (auto& list : m_arrQvsFolder) list.clear();
    for (auto& list : m_arrQvsScFolder) list.clear();
    std::fill(std::begin(m_dwPrintColor), std::end(m_dwPrintColor), DWORD(0xFFFFFFFF));
    m_dwDmmySave = 0xFFFFFFFF;
    m_nDmmySave = -1;
}

// The kind of the key is not checked: asking here for a Number or Real key gives an empty text,
// since its slot in m_texts is never written.
CString CSystemInfoFile::GetText(const char16_t* pszKey) const
{
    const int i = KeyIndex(pszKey);
    return i < 0 ? CString() : m_texts[i];
}

// -1 can mean an unknown key, a key missing from the files, a key of another kind, or a stored -1.
int CSystemInfoFile::GetNumber(const char16_t* pszKey) const
{
    const int i = KeyIndex(pszKey);
    return i < 0 ? -1 : m_numbers[i];
}

double CSystemInfoFile::GetReal(const char16_t* pszKey) const
{
    const int i = KeyIndex(pszKey);
    return i < 0 ? -1.0 : m_reals[i];
}

// A line runs through all the tests without an early exit. No table key is the beginning of
// another, so at most one entry takes it.
void CSystemInfoFile::AnalyzeLine(const CString& strLine, bool bDrawingOnly)
{
    const std::u16string& line = strLine.str();
    CString strValue;
    for (size_t i = 0; i < s_nKeys; ++i) {
        const CKey& key = s_keys[i];
        if ((bDrawingOnly && !key.bDrawing) || !MatchKey(line, key.pszKey, strValue)) continue;
        switch (key.kind) {
        // For the two keys without "=" the quotes matter: Set3DPluginFolder="C:\p" leaves ="C:\p"
        // after the key, and cutting at the quotes gives C:\p. Without quotes the "=" stays in the
        // text.
        case EKind::Text: m_texts[i] = TextValue(strValue); break;
        case EKind::Raw: m_texts[i] = strValue; break;
        // Takes the leading number and ignores the rest: "12abc" gives 12.
        case EKind::Number: m_numbers[i] = _wtoi(strValue); break;
        case EKind::Real: m_reals[i] = _wtof(strValue); break;
        }
    }
    // Stands before the return below, so both files can set it. A matching line replaces all three
    // colours, even if it names fewer.
    if (MatchKey(line, u"SetCptDrawPrintColor=", strValue))
        for (int n = 0; n < 3; ++n) m_dwPrintColor[n] = HexValue(Column(strValue, n));
    if (MatchKey(line, u"SetCptDrawDmmySave=", strValue)) {
        m_dwDmmySave = HexValue(Column(strValue, 0));
        m_nDmmySave = _wtoi(Column(strValue, 1));
    }
    // The lists are appended to, not overwritten; without this return, list lines in the second
    // file would add to those of the first.
    if (bDrawingOnly) return;

    // Once the list is full further lines are dropped, so the first 64 entries stay.
    if (MatchKey(line, u"SetWatchFolder=", strValue) && m_WatchFolder.size() < WATCHFOLDER_MAX) {
        WATCH_FOLDER entry{TextColumn(strValue, 0), TextColumn(strValue, 1)};
        // The column lists take their copies before the entry is moved from. They grow under the
        // same condition as m_WatchFolder, so equal indexes belong to the same line.
        m_arrWatchFolder[0].push_back(entry.strFolder);
        m_arrWatchFolder[1].push_back(entry.strSecond);
        m_WatchFolder.push_back(std::move(entry));
    }
    if (MatchKey(line, u"SetHardInformation=", strValue) && m_HardInfo.size() < HARDINFO_MAX) {
        HARD_INFO entry;
        entry.dwIP = AddressValue(Column(strValue, 0));
        entry.dwIP2 = AddressValue(Column(strValue, 1));
        // Columns 0 and 1 hold the two addresses, so the texts start at column 2.
        for (int n = 0; n < 3; ++n) entry.strText[n] = TextColumn(strValue, 2 + n);
        m_HardInfo.push_back(std::move(entry));
    }
    if (MatchKey(line, u"SetSoftInformation=", strValue) && m_SoftInfo.size() < SOFTINFO_MAX) {
        SOFT_INFO entry;
        // No column has to be cut out here, because the conversion stops at the first comma:
        // "5,..." gives 5.
        entry.nNumber = _wtoi(strValue);
        for (int n = 0; n < 3; ++n) entry.strText[n] = TextColumn(strValue, 1 + n);
        m_SoftInfo.push_back(std::move(entry));
    }
    if (MatchKey(line, u"SetQvsScFolder=", strValue) && m_QvsScFolder.size() < QVSSCFOLDER_MAX) {
        QVSSC_FOLDER entry;
        // The inner assignment fills the entry and its result is what the column list receives, so
        // both hold the same text.
        for (int n = 0; n < 2; ++n) m_arrQvsScFolder[n].push_back(entry.strColumn[n] = TextColumn(strValue, n));
        m_QvsScFolder.push_back(std::move(entry));
    }
    if (MatchKey(line, u"SetQvsFolder=", strValue) && m_QvsFolder.size() < QVSFOLDER_MAX) {
        QVS_FOLDER entry;
        for (int n = 0; n < 3; ++n) m_arrQvsFolder[n].push_back(entry.strColumn[n] = TextColumn(strValue, n));
        m_QvsFolder.push_back(std::move(entry));
    }
}

// The result depends on the first file alone. If that one does not open, drawing keys from the
// second are laid over whatever the object held before.
int CSystemInfoFile::Read(const CString& strFolder)
{
    // The members are reset once the file is open: a missing file leaves
    // them as they were.
    const bool bOpened = ReadLines(JoinFolder(strFolder, u"CptSystem.Env"), [&](const CString& strLine, bool bOpen) {
        if (bOpen) Reset();
        else AnalyzeLine(strLine, false);
    });
    ReadLines(JoinFolder(strFolder, u"CptDraw.Env"), [&](const CString& strLine, bool bOpen) {
        if (!bOpen) AnalyzeLine(strLine, true);
    });
    ReadIni(strFolder);
    return bOpened ? 1 : 0;
}

// Runs whether or not the other files opened. An entry missing from the ini file gets its default
// here, so nothing from an earlier Read survives.
void CSystemInfoFile::ReadIni(const CString& strFolder)
{
    const kw::CProfileText ini(JoinFolder(strFolder, u"CptSystem.ini"));
    auto number = [&](const char16_t* pszSection, const char16_t* pszKey, int nDefault) {
        return static_cast<int>(ini.GetInt(pszSection, pszKey, nDefault));
    };
    // RGB written as 0xRRGGBB; the colour value keeps red in the low byte.
    auto colour = [&](const char16_t* pszSection, DWORD dwDefault) {
        const DWORD dw = ini.GetInt(pszSection, u"BgColor", static_cast<INT>(dwDefault));
        // Swaps the first and third byte and drops the highest. The default goes the same way:
        // 0x99CCFF is stored as 0xFFCC99.
        return ((dw & 0xFF) << 16) | (dw & 0xFF00) | ((dw >> 16) & 0xFF);
    };
    m_nProgManagementFlag = number(u"CommonSet", u"ProgManagementFlag", 0);
    // Values outside the range are pulled to its ends: 0 becomes 40 and 300 becomes 260.
    m_nDivMax = std::clamp(number(u"CommonSet", u"DivMax", 40), 40, 260);
    m_nScPageMaxFlag = number(u"CommonSet", u"ScPageMaxFlag", 0);
    m_nEditCheckFlag = number(u"CommonSet", u"EditCheckFlag", 0);
    m_nCptOrderOutputFlag = number(u"CommonSet", u"CptOrderOutputFlag", 0);
    m_strCptOrderOutputPath = ini.GetString(u"CommonSet", u"CptOrderOutputPath", u"", 254);
    m_dwHDBgColor = colour(u"HD", 0x99CCFF);
    m_dwSDBgColor = colour(u"SD", 0xFFCCFF);
    m_nSaveCheck = number(u"Save", u"Check", 0);
    m_nSaveBackCopy = number(u"Save", u"BackCopy", 0);
    m_nVideoLevel = number(u"Initial", u"VideoLevel", 0);
    m_nKey0Clear = number(u"Initial", u"Key0Clear", 0);
    m_nCGLockEnd = number(u"Initial", u"CGLockEnd", 0);
    m_nQvsCopyUsedFlag = number(u"QvsPrgMent", u"QvsCopyUsedFlag", 0);
    m_strQvsCopyAddress = ini.GetString(u"QvsPrgMent", u"QvsCopyAddress", u"Z950", 4);
    m_nStartWaitMode = number(u"Anime", u"StartWaitMode", 0);
    m_nStartWaitMode2 = number(u"Anime", u"StartWaitMode2", 0);
    // Unlike the two colours above, this one is stored as read, without the swap and with its
    // highest byte.
    m_dwPrOutBgColor = ini.GetInt(u"CptQvsPrOut", u"BgColor", static_cast<INT>(0xFF000000u));
    m_nCptQvsPrgMent = number(u"CptQvs", u"QvsPrgMent", 0);
    for (int i = 0; i < 6; ++i) {
        CString strKey;
        // Builds the keys EditCheckFlag0 to EditCheckFlag5. They sit in a section of their own,
        // apart from the single EditCheckFlag entry in "CommonSet".
        strKey.Format(u"EditCheckFlag%d", i);
        m_strEditCheckFlag[i] = ini.GetString(u"EditCheckFlag", strKey, u"", 254);
        strKey.Format(u"EditCheckFlagComment%d", i);
        m_strEditCheckFlagComment[i] = ini.GetString(u"EditCheckFlagComment", strKey, u"", 254);
    }
}
