/*
 * Reads and writes a programme's settings as key=value lines in QVS.MST. Load needs the engine; it
 * resets the values, passes each line to ParseLine, sorts the area shortcuts and takes page
 * settings the file lacks from the engine. BuildText writes the values in a fixed order, and
 * m_nLoadedTail tells it which of the later lines the file had, so that they are written again.
 * Save retries the write of the whole text, and CopyMaster runs Load and Save with a new title,
 * template path and folder in between. Load puts a backslash before the file name itself, whereas
 * Save needs m_strFolder to end with one.
 */
#include "programme/data/QVSProgramDataEnv.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/CrtNumbers.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/data/QvsTextFiles.h"
#include "system/base/CptEnvFile.h"
#include "system/base/KwTextFile.h"

namespace {

// The wait comes before each try except the first, 400 ms in all when every write fails.
constexpr int kAttempts = 5;
constexpr DWORD kRetryWaitMs = 100;
constexpr int kEffectMax = 998;
constexpr int kSoundDelayMax = 600;
constexpr int kPageMax = 600;
constexpr int kPageMaxLarge = 300;   // pages of 200 entries

// Each kind's keys, in the order its lines are written: "No" and "Dir"
// for the kinds chosen by number, "File" for those chosen by file, then
// "Speed" for every kind.
struct CEffectKind {
    const char16_t* pszNo;     // null for a kind chosen by file
    const char16_t* pszDir;    // null for a kind chosen by file
    const char16_t* pszFile;   // null for a kind chosen by number
    const char16_t* pszSpeed;
};

// The row number is also the first index into m_effects and the index of s_effectKindNames, so the
// three must keep one order. A row has either both "No" and "Dir" or "File"; BuildText tests only
// pszNo to tell them apart.
constexpr CEffectKind s_effectKinds[CQVSProgramDataEnv::kEffectKinds] = {
    {u"QvsCutNo", u"QvsCutDir", nullptr, u"QvsCutSpeed"},
    {u"QvsWipeNo", u"QvsWipeDir", nullptr, u"QvsWipeSpeed"},
    {u"QvsRollNo", u"QvsRollDir", nullptr, u"QvsRollSpeed"},
    {u"QvsPushNo", u"QvsPushDir", nullptr, u"QvsPushSpeed"},
    {u"QvsFadeNo", u"QvsFadeDir", nullptr, u"QvsFadeSpeed"},
    {nullptr, nullptr, u"QvsSlideFile", u"QvsSlideSpeed"},
    {u"Qvs2DDVENo", u"Qvs2DDVEDir", nullptr, u"Qvs2DDVESpeed"},
    {u"Qvs3DDVENo", u"Qvs3DDVEDir", nullptr, u"Qvs3DDVESpeed"},
    {nullptr, nullptr, u"QvsCus2DDVEFile", u"QvsCus2DDVESpeed"},
    {nullptr, nullptr, u"QvsCus3DDVEFile", u"QvsCus3DDVESpeed"},
};

// The lines after "TouchConnectFlag", in the order written; the bit of
// each in the tail masks.
enum : unsigned {
    kTailSystemFlag = 1u << 0,
    kTailPageMaxFlag = 1u << 1,
    kTailPageMax = 1u << 2,
    kTailTemplate = 1u << 3,
    kTailVisible = 1u << 4,
    kTailBackImage = 1u << 5,
    kTailForwardImage = 1u << 6,
    kTailNextTitle = 1u << 7,
    // Covers the eight bits above and must grow with any new one.
    kTailAll = 0xFFu,
    // Leaves out the system flag, the template and the visible flag, which are then written only
    // if they were loaded or set.
    kTailDataCtrl = kTailPageMaxFlag | kTailPageMax | kTailBackImage | kTailForwardImage | kTailNextTitle,
};

// Colon and backslash are not in the list, since drive paths need them.
bool HasPathForbidden(const CString& s) { return s.FindOneOf(u"/;*?<>|") >= 0; }

int Number(const std::vector<CString>& fields, size_t n)
{
    // A missing field counts as 0, so a short list is filled up with zeros before the range check.
    return n < fields.size() ? _wtoi(fields[n]) : 0;
}

CString Text(const std::vector<CString>& fields, size_t n)
{
    return n < fields.size() ? fields[n] : CString();
}

// A value out of range is replaced and not moved to the nearest limit: 700 in 0 to 600 with 0 as
// the other value gives 0.
int InRange(int n, int nMin, int nMax, int nOther) { return n >= nMin && n <= nMax ? n : nOther; }

// Takes off one backslash at most; an empty text stays empty.
CString WithoutTrailingBackslash(const CString& s)
{
    const int n = s.GetLength();
    return n > 0 && s[n - 1] == u'\\' ? s.Left(n - 1) : s;
}

CString Join(const int* p, int n)
{
    CString s;
    for (int i = 0; i < n; ++i) {
        if (i > 0) s += u',';
        qvs::AppendDecimal(s, p[i]);
    }
    return s;
}

// "key=value" lines of this file's own texts and numbers, put together
// without the formatter: a save writes some fifty of them.
void AppendLine(CString& s, const char16_t* pszKey, const CString& strValue)
{
    s += pszKey;
    s += u'=';
    s += strValue;
    s += u'\n';
}

void AppendLine(CString& s, const char16_t* pszKey, int n)
{
    s += pszKey;
    s += u'=';
    qvs::AppendDecimal(s, n);
    s += u'\n';
}

} // namespace

const char16_t* const CQVSProgramDataEnv::s_effectKindNames[kEffectKinds] = {
    u"カット", u"ワイプ", u"ロール", u"プッシュ", u"フェード", u"スライド",
    u"２ＤＤＶＥ", u"３ＤＤＶＥ", u"カスタム２Ｄ", u"カスタム３Ｄ",
};

CQVSProgramDataEnv::CQVSProgramDataEnv()
{
    ResetValues();
}

CQVSProgramDataEnv::~CQVSProgramDataEnv() = default;

void CQVSProgramDataEnv::ResetValues()
{
    m_strProgramTitle.Empty();
    std::fill(std::begin(m_nAreaShortcut), std::end(m_nAreaShortcut), 0);
    for (auto& kind : m_effects)
        for (auto& e : kind) e = QVS_EFFECT_ENTRY();
    m_nSoundDefault = 1;
    for (auto& s : m_sounds) s = QVS_SOUND_ENTRY();
    m_nHD2SD = 3;
    m_nSD2HD = 3;
    // Lies just outside the 1 to 259 that ParseLine accepts and is also what it puts for anything
    // else, so 260 survives a save and a load unchanged.
    m_nUxlCount = 260;
    m_nCurrenderFlag = 1;
    m_nTouchConnectFlag = 0;
    std::fill(std::begin(m_nLineFlagA), std::end(m_nLineFlagA), 0);
    std::fill(std::begin(m_nLineFlagB), std::end(m_nLineFlagB), 0);
    // -1 marks a page setting that no line has given; Load looks for it afterwards to put the
    // engine's value in.
    m_nPageMaxFlag = -1;
    m_nPageMax = -1;
    m_strTemplate.Empty();
    m_nProgramVisible = 0;
    m_strBackImagePath.Empty();
    m_strForwardImagePath.Empty();
    m_strNextTitleFlag.Empty();
    // Bits left from an earlier file would make BuildText write lines that the new one never had.
    m_nLoadedTail = 0;
}

void CQVSProgramDataEnv::SetTemplate(const CString& strTemplate)
{
    m_strTemplate = strTemplate;
    // Marks the line as present, so that the template is saved even if the file had none. Load
    // resets both, so a call must come after it.
    m_nLoadedTail |= kTailTemplate;
}

void CQVSProgramDataEnv::SetPaths(const CString& strLocation, const CString& strFolder)
{
    // A refused path becomes empty, each of the two on its own; with an empty folder Save fails
    // before it writes.
    m_strLocation = HasPathForbidden(strLocation) ? CString() : strLocation;
    m_strFolder = HasPathForbidden(strFolder) ? CString() : strFolder;
}

// Takes one line into the members. When a key comes twice the later line wins, and a line with an
// unknown key changes nothing and is not written back by BuildText.
void CQVSProgramDataEnv::ParseLine(const CString& strLine)
{
    const CString strName = CCptEnvFile::GetEnvName(strLine);
    const CString strValue = qvs::GetValueText(strLine);
    // Names of another length are passed over without folding: each line
    // is tried against some forty keys.
    const auto is = [&](const char16_t* pszKey) {
        return static_cast<size_t>(strName.GetLength()) == std::char_traits<char16_t>::length(pszKey) &&
               strName.CompareNoCase(pszKey) == 0;
    };
    // Splits only when called, so the value is taken apart just in the branch whose key matched.
    const auto fields = [&](size_t nMax) { return qvs::SplitCsvFields(strValue.str(), nMax); };

    if (is(u"QvsProgramTitle")) {
        m_strProgramTitle = Text(fields(1), 0);
    } else if (is(u"QvsAreaSC")) {
        const auto f = fields(kAreaCount);
        for (int i = 0; i < kAreaCount; ++i) m_nAreaShortcut[i] = InRange(Number(f, i), 0, kAreaMax, 0);
    } else if (is(u"QvsSoundDefault")) {
        // An empty value reads as 0, which is in range and stays 0; only a number outside 0 to 8,
        // such as 9, becomes 1.
        m_nSoundDefault = InRange(Number(fields(1), 0), 0, 8, 1);
    } else if (is(u"QvsSoundTime")) {
        const auto f = fields(kSoundCount);
        for (int i = 0; i < kSoundCount; ++i) m_sounds[i].nDelay = InRange(Number(f, i), 0, kSoundDelayMax, 0);
    } else if (is(u"QvsSoundName")) {
        const auto f = fields(kSoundCount);
        for (int i = 0; i < kSoundCount; ++i) m_sounds[i].strTitle = Text(f, i);
    } else if (is(u"QvsHD2SD")) {
        m_nHD2SD = Number(fields(1), 0);
    } else if (is(u"QvsSD2HD")) {
        m_nSD2HD = Number(fields(1), 0);
    } else if (is(u"QvsUxlCount")) {
        m_nUxlCount = InRange(Number(fields(1), 0), 1, 259, 260);
    } else if (is(u"CurrenderFlag")) {
        m_nCurrenderFlag = Number(fields(1), 0);
    } else if (is(u"TouchConnectFlag")) {
        m_nTouchConnectFlag = Number(fields(1), 0);
    } else if (is(u"ProgSystemFlag")) {
        const auto f = fields(2 * kLineGroup);
        for (int k = 0; k < kLineGroup; ++k) {
            // The two flags of a line stand side by side in the file: k = 1 takes fields 2 and 3.
            // BuildText interleaves them in the same way.
            m_nLineFlagA[k] = Number(f, 2 * k);
            m_nLineFlagB[k] = Number(f, 2 * k + 1);
        }
        m_nLoadedTail |= kTailSystemFlag;
    } else if (is(u"SetPageMaxFlag")) {
        m_nPageMaxFlag = InRange(Number(fields(1), 0), 0, 2, 0);
        m_nLoadedTail |= kTailPageMaxFlag;
    } else if (is(u"SetPageMax")) {
        // The page size decides the range, so an earlier "SetPageMaxFlag"
        // line is needed for the count to be taken at all.
        const int n = Number(fields(1), 0);
        // Set to 0 first so that a count that is not taken no longer reads as -1, which Load would
        // replace. A count of 400 is kept with flag 1 but becomes 0 with flag 2 or without a flag
        // line before it.
        m_nPageMax = 0;
        if (m_nPageMaxFlag == 0 || m_nPageMaxFlag == 1) m_nPageMax = InRange(n, 0, kPageMax, 0);
        else if (m_nPageMaxFlag == 2) m_nPageMax = InRange(n, 0, kPageMaxLarge, 0);
        m_nLoadedTail |= kTailPageMax;
    } else if (is(u"SetTemplate")) {
        m_strTemplate = Text(fields(1), 0);
        m_nLoadedTail |= kTailTemplate;
    } else if (is(u"SetProgramVisible")) {
        m_nProgramVisible = InRange(Number(fields(1), 0), 0, 1, 0);
        m_nLoadedTail |= kTailVisible;
    } else if (is(u"SetBackImagePath")) {
        m_strBackImagePath = Text(fields(1), 0);
        m_nLoadedTail |= kTailBackImage;
    } else if (is(u"SetForWardImagePath")) {
        m_strForwardImagePath = Text(fields(1), 0);
        m_nLoadedTail |= kTailForwardImage;
    } else if (is(u"NextTitleFlag")) {
        // Kept as the whole value without splitting, so commas in it survive.
        m_strNextTitleFlag = strValue;
        m_nLoadedTail |= kTailNextTitle;
    } else {
        for (int k = 0; k < kEffectKinds; ++k) {
            const CEffectKind& kind = s_effectKinds[k];
            // Points to the member that the matched key fills, so that the number, direction and
            // speed keys share the one loop below.
            int QVS_EFFECT_ENTRY::*pNumber = nullptr;
            if (kind.pszNo && is(kind.pszNo)) pNumber = &QVS_EFFECT_ENTRY::nNo;
            else if (kind.pszDir && is(kind.pszDir)) pNumber = &QVS_EFFECT_ENTRY::nDir;
            else if (is(kind.pszSpeed)) pNumber = &QVS_EFFECT_ENTRY::nSpeed;
            else if (kind.pszFile && is(kind.pszFile)) {
                const auto f = fields(kEffectEntries);
                // All entries are written, so names beyond the end of a short list become empty.
                for (int i = 0; i < kEffectEntries; ++i) m_effects[k][i].strFile = Text(f, i);
                return;
            } else {
                continue;
            }
            const auto f = fields(kEffectEntries);
            // A number above 998 or below 0 is dropped to 0 and the other entries of the line are
            // kept.
            for (int i = 0; i < kEffectEntries; ++i) m_effects[k][i].*pNumber = InRange(Number(f, i), 0, kEffectMax, 0);
            return;
        }
    }
}

// Sorts upwards by exchanging, which puts unused zeros first: 3, 0, 1 becomes 0, 1, 3. A value
// above the limit gives 0 and leaves the order as it was; ParseLine lets none through, so Load
// does not look at the result.
int CQVSProgramDataEnv::SortAreaShortcuts()
{
    for (int n : m_nAreaShortcut)
        if (n > kAreaMax) return 0;
    for (int i = 0; i < kAreaCount - 1; ++i)
        for (int j = i + 1; j < kAreaCount; ++j)
            if (m_nAreaShortcut[j] < m_nAreaShortcut[i]) std::swap(m_nAreaShortcut[i], m_nAreaShortcut[j]);
    return 1;
}

int CQVSProgramDataEnv::Load()
{
    if (m_pEngine == nullptr) return 0;
    ResetValues();
    m_pEnvFile = std::make_unique<CCptEnvFile>();
    // A file that cannot be loaded or has no lines is no failure: the reset values stay and Load
    // still returns 1.
    if (qvs::LoadBoundedEnvFile(*m_pEnvFile, m_strFolder + u"\\QVS.MST") && m_pEnvFile->GetEnvCount() > 0) {
        for (int i = 0; i < m_pEnvFile->GetEnvCount(); ++i) ParseLine(m_pEnvFile->GetEnvLine(i));
    }
    SortAreaShortcuts();
    m_pEnvFile.reset();
    const QVS_SYSTEM_SETTINGS& s = m_pEngine->GetSettings();
    // The flag has to be settled first, as the next line caps the engine's count by it: with flag
    // 2 a count of 600 becomes 300. Neither default sets a tail bit, so filling them in does not
    // by itself add lines to the file.
    if (m_nPageMaxFlag == -1) m_nPageMaxFlag = s.nOldScPageMaxFlag;
    if (m_nPageMax == -1) m_nPageMax = m_nPageMaxFlag == 2 && s.nOldDivMax > kPageMaxLarge ? kPageMaxLarge : s.nOldDivMax;
    return 1;
}

// Returns 0 with strText empty when an area shortcut is out of range, and Save then leaves the
// file alone.
int CQVSProgramDataEnv::BuildText(CString& strText) const
{
    strText.Empty();
    for (int n : m_nAreaShortcut)
        if (static_cast<unsigned>(n) > static_cast<unsigned>(kAreaMax)) return 0;
    // The texts read from a file keep going through the formatter, which
    // ends them at a zero unit as these files always did.
    CString s;
    s.AppendFormat(u"QvsProgramTitle=%s\n", CKwTextFile::DecString(m_strProgramTitle).GetString());
    // This line is the same for every programme; ParseLine has no key for it and passes it over.
    s += u"QvsDataDiv=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n";
    AppendLine(s, u"QvsAreaSC", Join(m_nAreaShortcut, kAreaCount));
    for (int k = 0; k < kEffectKinds; ++k) {
        const CEffectKind& kind = s_effectKinds[k];
        const QVS_EFFECT_ENTRY* p = m_effects[k];
        int values[kEffectEntries];
        const auto line = [&](const char16_t* pszKey, int QVS_EFFECT_ENTRY::*pField) {
            // Gathers one member of all the entries of the kind, since a line holds one property
            // for the whole row of entries.
            for (int i = 0; i < kEffectEntries; ++i) values[i] = p[i].*pField;
            AppendLine(s, pszKey, Join(values, kEffectEntries));
        };
        if (kind.pszNo) {
            line(kind.pszNo, &QVS_EFFECT_ENTRY::nNo);
            line(kind.pszDir, &QVS_EFFECT_ENTRY::nDir);
        } else {
            s += kind.pszFile;
            s += u'=';
            for (int i = 0; i < kEffectEntries; ++i) {
                if (i > 0) s += u",";
                s += CKwTextFile::DecString(p[i].strFile);
            }
            s += u"\n";
        }
        // Both sorts of kind have a speed, so this stands outside the branch and ends each group
        // of lines.
        line(kind.pszSpeed, &QVS_EFFECT_ENTRY::nSpeed);
    }
    AppendLine(s, u"QvsSoundDefault", m_nSoundDefault);
    int delays[kSoundCount];
    for (int i = 0; i < kSoundCount; ++i) delays[i] = m_sounds[i].nDelay;
    AppendLine(s, u"QvsSoundTime", Join(delays, kSoundCount));
    s += u"QvsSoundName=";
    for (int i = 0; i < kSoundCount; ++i) {
        if (i > 0) s += u",";
        s += CKwTextFile::DecString(m_sounds[i].strTitle);
    }
    s += u"\n";
    AppendLine(s, u"QvsHD2SD", m_nHD2SD);
    AppendLine(s, u"QvsSD2HD", m_nSD2HD);
    AppendLine(s, u"QvsUxlCount", m_nUxlCount);
    AppendLine(s, u"CurrenderFlag", m_nCurrenderFlag);
    AppendLine(s, u"TouchConnectFlag", m_nTouchConnectFlag);

    // Starts from the lines the file had, and the settings can only add to them. A file with just
    // the template line has 0x08; the data control setting makes that 0xEE, so all but
    // "ProgSystemFlag" and "SetProgramVisible" are written.
    unsigned nTail = m_nLoadedTail;
    if (m_pEngine != nullptr) {
        const QVS_SYSTEM_SETTINGS& st = m_pEngine->GetSettings();
        if (st.nSystemShowFlag == 1) nTail |= kTailAll;
        else if (st.nDataCtrlShowFlag == 1) nTail |= kTailDataCtrl;
    }
    if (nTail & kTailSystemFlag) {
        int flags[2 * kLineGroup];
        for (int k = 0; k < kLineGroup; ++k) flags[2 * k] = m_nLineFlagA[k], flags[2 * k + 1] = m_nLineFlagB[k];
        AppendLine(s, u"ProgSystemFlag", Join(flags, 2 * kLineGroup));
    }
    // Must stay ahead of "SetPageMax": ParseLine needs the flag to judge the count and would read
    // it as 0 in the other order.
    if (nTail & kTailPageMaxFlag) AppendLine(s, u"SetPageMaxFlag", m_nPageMaxFlag);
    if (nTail & kTailPageMax) AppendLine(s, u"SetPageMax", m_nPageMax);
    if (nTail & kTailTemplate) s.AppendFormat(u"SetTemplate=%s\n", CKwTextFile::DecString(m_strTemplate).GetString());
    if (nTail & kTailVisible) AppendLine(s, u"SetProgramVisible", m_nProgramVisible);
    if (nTail & kTailBackImage)
        s.AppendFormat(u"SetBackImagePath=%s\n", CKwTextFile::DecString(m_strBackImagePath).GetString());
    if (nTail & kTailForwardImage)
        s.AppendFormat(u"SetForWardImagePath=%s\n", CKwTextFile::DecString(m_strForwardImagePath).GetString());
    if (nTail & kTailNextTitle) s.AppendFormat(u"NextTitleFlag=%s\n", m_strNextTitleFlag.GetString());
    strText = s;
    return 1;
}

int CQVSProgramDataEnv::Save()
{
    CString strText;
    // An empty folder (SetPaths refused the path) would name a file in the
    // process's current folder.
    if (m_strFolder.IsEmpty()) {
        QvsSetLastError(ENOENT);
        m_strErrorText = GetSystemErrorText(QvsGetLastError());
        return 0;
    }
    if (m_pEngine == nullptr || !BuildText(strText)) {
        // Nothing of the file system failed; the text still names a cause.
        QvsSetLastError(EINVAL);
        m_strErrorText = GetSystemErrorText(QvsGetLastError());
        return 0;
    }
    for (int i = 0; i < kAttempts; ++i) {
        if (i > 0) Sleep(kRetryWaitMs);
        QvsSetLastError(0);
        // The name is added without a separator, so the folder has to bring its own backslash. The
        // write gets the whole text each time, so a new try starts from the beginning.
        if (qvs::WriteAnsiTextWhole(m_strFolder + u"QVS.MST", strText)) return 1;
    }
    // Read after the last try; the error was cleared before each one, so it belongs to that try.
    m_strErrorText = GetSystemErrorText(QvsGetLastError());
    return 0;
}

// Works on this object itself: after success its folder, title and template are those of the copy.
// On failure it returns 0 with the error text set, and the members may already have changed.
int CQVSProgramDataEnv::CopyMaster(const CString& strLocation, const CString& strSource, const CString& strDestination)
{
    // The backslash is taken off because Load adds one before the file name.
    m_strFolder = WithoutTrailingBackslash(strLocation + strSource);
    m_strErrorText.Empty();
    if (!Load()) {
        m_strErrorText.Format(u"複写元番組マスタ読込エラー:%s%s", m_strFolder.GetString(), u"\\QVS.MST");
        return 0;
    }
    m_strProgramTitle = strDestination;
    if (!m_strTemplate.IsEmpty()) {
        const int nSlash = m_strTemplate.ReverseFind(u'\\');
        // Only the file name of the template is kept, which is the whole text when it holds no
        // backslash.
        const CString strName = nSlash < 0 ? m_strTemplate : m_strTemplate.Mid(nSlash + 1);
        // Only the programme's own part of the folder changes: the location
        // may hold the same text.
        CString strFolder = m_strFolder;
        const CString strOld = WithoutTrailingBackslash(strSource);
        // With location D:\Q\, source News and destination Sport, the folder D:\Q\News ends in
        // News and becomes D:\Q\Sport; a template E:\old\t.bmp then turns into D:\Q\Sport\t.bmp.
        // The comparison minds case.
        if (!strOld.IsEmpty() && strFolder.GetLength() >= strOld.GetLength() &&
            strFolder.Right(strOld.GetLength()) == strOld)
            strFolder = strFolder.Left(strFolder.GetLength() - strOld.GetLength()) + WithoutTrailingBackslash(strDestination);
        m_strTemplate = strFolder + u"\\" + strName;
    }
    const bool bSlash = !strLocation.IsEmpty() && strLocation[strLocation.GetLength() - 1] == u'\\';
    // The folder is made before Save, which only writes the file into it.
    if (!CreateFolderTree(strLocation + (bSlash ? u"" : u"\\") + strDestination)) {
        m_strErrorText = u"複写先ディレクトリ作成に失敗しました";
        return 0;
    }
    m_strFolder = strLocation + strDestination;
    // Gives Save the closing backslash it relies on.
    if (m_strFolder.IsEmpty() || m_strFolder[m_strFolder.GetLength() - 1] != u'\\') m_strFolder += u"\\";
    if (!Save()) {
        // Replaces the system's text that Save has set with one that names the target.
        m_strErrorText.Format(u"複写先QVS.MSTの作成に失敗しました:%s\\%s", m_strFolder.GetString(), u"QVS.MST");
        return 0;
    }
    return 1;
}
