/*
 * Holds the event records of one broadcast and the page settings that go with them, and moves both
 * between memory and disk. CQvsScData keeps fixed 512-byte records in one byte buffer, or just a
 * count of blank ones until a caller asks for the bytes, and saves them through a temporary file
 * that replaces the old one. CQvsScDataEx keeps per-page tables read from a text file of key lines
 * and writes them back in the same form. In both, a path must be set before Save can succeed, and
 * a failed write may be retried after a wait.
 */
#include "programme/data/QvsScData.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/Clock.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "programme/controls/QvsWaitCursor.h"
#include "programme/data/QvsFiles.h"
#include "programme/data/QvsTextFiles.h"
#include "system/base/CptEnvFile.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrRecords.h"

// PutInt32 and GetInt32 reach into the raw buffer at these offsets, and existing files hold the
// same layout, so a field that moved would be read and written in the wrong place.
static_assert(sizeof(VYR_EVENT_INFO) == CQvsScData::kRecordSize, "an event record is 512 bytes");
static_assert(offsetof(VYR_EVENT_INFO, Use) == 40, "the saved mark at byte 40");
static_assert(offsetof(VYR_EVENT_INFO, Slot) == 44, "the record's number at byte 44");
static_assert(offsetof(VYR_EVENT_INFO, Addr) == 52, "the address at byte 52");

namespace {

// Tries for the page settings file, both reading and writing. The wait comes only between tries,
// so a call that fails throughout sleeps 4 x 100 = 400 ms. The event file uses m_nRetryCount and
// m_nRetryWait instead.
constexpr int kAttempts = 5;
constexpr DWORD kRetryWaitMs = 100;
constexpr size_t kCopyChunk = 64 * 1024;

// Lowest byte first whatever the alignment of p: 2049 (0x801) is stored as 01 08 00 00, and -1 as
// four FF bytes.
void PutInt32(BYTE* p, int32_t n)
{
    const auto u = static_cast<uint32_t>(n);
    p[0] = static_cast<BYTE>(u), p[1] = static_cast<BYTE>(u >> 8), p[2] = static_cast<BYTE>(u >> 16),
    p[3] = static_cast<BYTE>(u >> 24);
}

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not shift
// into a sign bit; four FF bytes come back as -1.
int32_t GetInt32(const BYTE* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A peer that has the file open, or a store that refuses for a moment.
bool IsPassingCause(int nCause)
{
    return nCause == CFileException::accessDenied || nCause == CFileException::removeCurrentDir ||
           nCause == CFileException::sharingViolation || nCause == CFileException::lockViolation;
}

// An empty text gives 0, which SetUxlID relies on.
int Number(const CString& s) { return _wtoi(s); }

// Blank records from number nFirst + 1 on, to fill the buffer of nCount.
void PutBlankRecords(BYTE* pTo, int64_t nFirst, int64_t nCount)
{
    std::fill(pTo, pTo + nCount * CQvsScData::kRecordSize, BYTE{0});
    for (int64_t n = 0; n < nCount; ++n) {
        BYTE* p = pTo + n * CQvsScData::kRecordSize;
        PutInt32(p + offsetof(VYR_EVENT_INFO, Use), 1);
        // Numbers start at 1 and run on across pieces: with nFirst 2048 the first record here gets
        // 2049.
        PutInt32(p + offsetof(VYR_EVENT_INFO, Slot), static_cast<int32_t>(nFirst + n + 1));
        // -1 means no address. The zero left by the fill would count as one, and Save tests for
        // exactly this value.
        PutInt32(p + offsetof(VYR_EVENT_INFO, Addr), -1);
    }
}

// Blank records written in pieces of this many.
constexpr int64_t kBlankChunkRecords = 2048;

} // namespace

// ---------------------------------------------------------------------------
// CQvsScData

int CQvsScData::AllocItems()
{
    // The old records go before the new size is checked, so a refused size leaves the object
    // empty. shrink_to_fit asks for the memory back too, which clear alone would keep.
    m_records.clear();
    m_records.shrink_to_fit();
    m_saved.clear();
    m_saved.shrink_to_fit();
    m_nBlank = 0;
    // Multiplied in 64 bits, since two int counts can overflow an int: 100000 pages of 100000
    // entries are 10000000000 records, which the bound below then refuses.
    const int64_t nRecords = static_cast<int64_t>(m_nPageCount) * m_nEntriesPerPage;
    // No pages or no entries is a valid empty state and answers 1, but Save answers 0 while it
    // lasts.
    if (nRecords <= 0) return 1;
    if (nRecords > kMaxRecords) return 0;
    m_nBlank = nRecords;
    // A caller may still hold a reference from an earlier GetRecords. It would see an empty vector
    // if the new blank records were only counted, so they are built at once.
    if (m_bHandedOut) HandOut();
    return 1;
}

// Turns the count of blank records into real bytes. While m_nBlank is above 0 both vectors are
// empty; afterwards it is 0 and the vectors hold the data. Despite being const it changes the
// members on the first call, and m_bHandedOut then stays set for the life of the object.
void CQvsScData::HandOut() const
{
    m_bHandedOut = true;
    if (m_nBlank <= 0) return;
    m_records.resize(static_cast<size_t>(m_nBlank) * kRecordSize);
    PutBlankRecords(m_records.data(), 0, m_nBlank);
    m_saved = m_records;
    m_nBlank = 0;
}

const std::vector<BYTE>& CQvsScData::GetRecords() const
{
    HandOut();
    return m_records;
}

std::vector<BYTE>& CQvsScData::GetRecords()
{
    HandOut();
    return m_records;
}

// The state as of the last successful Save, or the blank records if there was none. Edits through
// GetRecords do not reach it, so the two can be compared to find changes.
const std::vector<BYTE>& CQvsScData::GetSavedRecords() const
{
    HandOut();
    return m_saved;
}

// With any part empty the call changes nothing and the earlier path stays in force. The location
// must bring its own closing backslash, as none is put between it and the programme: "L\", "P" and
// "B" give "L\P\B\Event.QVS".
void CQvsScData::SetEventPath(const CString& strLocation, const CString& strProgram, const CString& strBroadcast)
{
    if (strLocation.IsEmpty() || strProgram.IsEmpty() || strBroadcast.IsEmpty()) return;
    m_strLocation = strLocation;
    m_strProgram = strProgram;
    m_strBroadcast = strBroadcast;
    m_strEventPath.Format(u"%s%s\\%s\\%s.QVS", strLocation.GetString(), strProgram.GetString(),
                          strBroadcast.GetString(), u"Event");
}

// One attempt, answering a CFileException cause, none for success. The new contents are put
// together in a temporary file, and the old file is only read until the commit, so a failure
// before that leaves it as it was. bWriting tells Save whether the temporary file had been made
// when the attempt failed.
int CQvsScData::WriteOnce(bool& bWriting)
{
    bWriting = false;
    kw::CTempBeside temp;
    int nCause = kw::CreateTempBeside(m_strEventPath, temp);
    if (nCause != CFileException::none) return nCause;
    bWriting = true;
    // The size of the new records in whichever form they are held, and so the offset where the
    // tail of a longer old file starts: 3 records are 1536 bytes, and from an old file of 2048 the
    // last 512 are carried over.
    const ULONGLONG nBytes = m_nBlank > 0 ? static_cast<ULONGLONG>(m_nBlank) * kRecordSize : m_records.size();
    try {
        if (m_nBlank > 0) {
            // One buffer serves every piece, so a large blank file never needs all its bytes in
            // memory. 5000 records go out as 2048, 2048 and 904.
            std::vector<BYTE> chunk(static_cast<size_t>(std::min(m_nBlank, kBlankChunkRecords)) * kRecordSize);
            for (int64_t nAt = 0; nAt < m_nBlank; nAt += kBlankChunkRecords) {
                const int64_t nCount = std::min(m_nBlank - nAt, kBlankChunkRecords);
                PutBlankRecords(chunk.data(), nAt, nCount);
                temp.m_file.Write(chunk.data(), static_cast<UINT>(nCount * kRecordSize));
                kw::StartTempWriteBack(temp);
            }
        } else {
            temp.m_file.Write(m_records.data(), static_cast<UINT>(m_records.size()));
        }
        // The records of an older, longer file beyond these stay where
        // they were, as an in-place write would leave them.
        CFile old;
        if (old.Open(m_strEventPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
            const ULONGLONG nLength = old.GetLength();
            if (nLength > nBytes) {
                old.Seek(static_cast<LONGLONG>(nBytes), CFile::begin);
                std::vector<BYTE> chunk(kCopyChunk);
                for (ULONGLONG nLeft = nLength - nBytes; nLeft > 0;) {
                    const UINT nWant = static_cast<UINT>(std::min<ULONGLONG>(nLeft, kCopyChunk));
                    const UINT nGot = old.Read(chunk.data(), nWant);
                    // The old file may have become shorter since its length was taken; without
                    // this stop the loop would never end.
                    if (nGot == 0) break;
                    temp.m_file.Write(chunk.data(), nGot);
                    nLeft -= nGot;
                }
            }
            old.Close();
        }
        // Not flushed here: the commit flushes it before the rename, or
        // its set flushes it before the set is switched in.
    } catch (CFileException* e) {
        // An exception that carries no cause must not be returned as none, which Save would take
        // for success.
        nCause = e->m_cause == CFileException::none ? CFileException::genericException : e->m_cause;
        e->Delete();
        return nCause;
    }
    return kw::CommitTempFile(temp);
}

int CQvsScData::Save()
{
    CQvsWaitCursor wait;
    if (m_strEventPath.IsEmpty() || (m_records.empty() && m_nBlank <= 0)) return 0;
    // Blank records left unbuilt have no address, so nothing to mark.
    for (size_t n = 0; n + kRecordSize <= m_records.size(); n += kRecordSize) {
        // A record that has an address is marked as saved in the working buffer itself, before the
        // write, so the mark remains there even if every attempt fails.
        BYTE* p = m_records.data() + n;
        if (GetInt32(p + offsetof(VYR_EVENT_INFO, Addr)) != -1) PutInt32(p + offsetof(VYR_EVENT_INFO, Use), 1);
    }
    // The count is of retries after the first attempt: 3 gives up to four attempts, and 0 or a
    // negative value still gives one.
    const int nAttempts = std::max(0, m_nRetryCount) + 1;
    for (int i = 0; i < nAttempts; ++i) {
        if (i > 0) Sleep(static_cast<DWORD>(std::max(0, m_nRetryWait)));
        bool bWriting = false;
        const int nCause = WriteOnce(bWriting);
        if (nCause == CFileException::none) {
            // Taken over only after a successful write, so after a failure the saved copy still
            // shows the earlier state.
            if (m_nBlank <= 0) m_saved = m_records;   // else both stay the same blank records
            return 1;
        }
        QvsSetLastError(qvs::ErrnoOfFileCause(nCause));
        // Failing to make the temporary file is retried whatever the cause. Once writing has begun
        // only a cause that may pass is retried; another, such as a full disk, ends the call at
        // once.
        if (bWriting && !IsPassingCause(nCause)) return 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// CQvsScDataEx

CQvsScDataEx::CQvsScDataEx()
{
    Reset();
}

CQvsScDataEx::~CQvsScDataEx() = default;

// Gives every table its full length and starting values but leaves m_strFilePath alone, which lets
// Load call it first. The sort table starts as each page in its own place, and -1 in the two page
// numbers means not given by the file.
void CQvsScDataEx::Reset()
{
    m_strTitle.assign(kPageTable, CString());
    m_nSort.resize(kPageTable);
    for (int i = 0; i < kPageTable; ++i) m_nSort[i] = i;
    m_nUxlID.assign(kPageTable, 0);
    m_strParentID.assign(kPageTable, CString());
    m_strParentTitle.assign(kPageTable, CString());
    m_nTypeFlg.assign(kPageTable, 0);
    m_arrAddress.clear();
    m_strSelectPattern = u"A";
    m_nPageMaxFlag = -1;
    m_nPageMax = -1;
    m_strNextTitleFlag.Empty();
}

// The folder must end with a backslash. This and SetFolderLine set the same path, so the later
// call decides which file Load or Save uses.
void CQvsScDataEx::SetFolder(const CString& strFolder)
{
    m_strFilePath = strFolder + u"EventEx.Dat";
}

void CQvsScDataEx::SetFolderLine(const CString& strFolder, const CString& strLetter)
{
    CString strName;
    strName.Format(u"EventEx-%s.Dat", strLetter.GetString());
    m_strFilePath = strFolder + strName;
}

// Applies one "key=value" line over what the tables hold now; keys match without regard to case
// and an unknown key is ignored. Whether positions missing from a short line keep their value or
// are cleared differs by key.
void CQvsScDataEx::ParseLine(const CString& strLine)
{
    // The owners may have replaced a table; the file's 600 positions must
    // all have a place.
    for (auto* p : {&m_strTitle, &m_strParentID, &m_strParentTitle})
        if (p->size() < kPageTable) p->resize(kPageTable);
    for (auto* p : {&m_nUxlID, &m_nTypeFlg})
        if (p->size() < kPageTable) p->resize(kPageTable, 0);
    // New places continue the one-to-one order instead of being 0: a table of 598 gets 598 and
    // 599.
    for (size_t i = m_nSort.size(); i < kPageTable; ++i) m_nSort.push_back(static_cast<int>(i));
    const CString strName = CCptEnvFile::GetEnvName(strLine);
    const CString strValue = qvs::GetValueText(strLine);
    // Names of another length are passed over without folding.
    const auto is = [&](const char16_t* pszKey) {
        return static_cast<size_t>(strName.GetLength()) == std::char_traits<char16_t>::length(pszKey) &&
               strName.CompareNoCase(pszKey) == 0;
    };
    const auto fields = [&](size_t nMax) { return qvs::SplitCsvFields(strValue.str(), nMax); };
    const auto field = [](const std::vector<CString>& f, size_t n) { return n < f.size() ? f[n] : CString(); };

    if (is(u"SetTitle")) {
        const auto f = fields(kPageTable);
        for (size_t i = 0; i < f.size(); ++i) m_strTitle[i] = f[i];
    } else if (is(u"SetSort") || is(u"SetTypeFlg")) {
        // A field that is not a number leaves its place as it was: after Reset, "3,x,1" gives 3,
        // 1, 1 and the rest in their own order.
        std::vector<int>& table = is(u"SetSort") ? m_nSort : m_nTypeFlg;
        const auto f = fields(kPageTable);
        for (size_t i = 0; i < f.size(); ++i)
            if (qvs::IsDigitsOnly(f[i])) table[i] = Number(f[i]);
    } else if (is(u"SetUxlID")) {
        // A missing position reads as an empty text, which is 0.
        const auto f = fields(kPageTable);
        for (size_t i = 0; i < f.size(); ++i)
            if (f[i].IsEmpty() || qvs::IsDigitsOnly(f[i])) m_nUxlID[i] = Number(f[i]);
        // A short line clears the rest: "5,7" gives 5, 7 and then zeros.
        std::fill(m_nUxlID.begin() + static_cast<std::ptrdiff_t>(f.size()), m_nUxlID.begin() + kPageTable, 0);
    } else if (is(u"SetAddress")) {
        // Every position counts, a missing one as an empty text, so the
        // list ends with one empty address unless an empty one is listed:
        // the missing positions are taken as that one text.
        const auto f = fields(kPageTable);
        m_arrAddress.clear();
        std::unordered_set<std::u16string> heads;
        // The whole upper-cased text is compared with the first four characters of those kept:
        // after "1a2b", "1A2B" is dropped but "1A2B-1" is kept. A list saved with an empty entry
        // does not grow on reload, because the second empty text is dropped.
        const auto add = [&](CString s) {
            s.MakeUpper();
            if (heads.count(s.str()) != 0) return;
            heads.insert(s.Left(4).str());
            m_arrAddress.push_back(s);
        };
        for (size_t i = 0; i < f.size(); ++i) add(f[i]);
        if (f.size() < kPageTable) add(CString());
    } else if (is(u"SetPageMaxFlag")) {
        const CString s = field(fields(1), 0);
        if (qvs::IsDigitsOnly(s)) m_nPageMaxFlag = Number(s);
    } else if (is(u"SetPageMax")) {
        // The tables end at 600 pages; a larger count would walk past them.
        const CString s = field(fields(1), 0);
        if (qvs::IsDigitsOnly(s)) m_nPageMax = std::min(Number(s), static_cast<int>(kPageTable));
    } else if (is(u"SetParentID") || is(u"SetParentTitle")) {
        std::vector<CString>& table = is(u"SetParentID") ? m_strParentID : m_strParentTitle;
        const auto f = fields(kPageTable);
        for (size_t i = 0; i < f.size(); ++i) table[i] = f[i];
        // Clears the places a short line does not reach, where SetTitle leaves them unchanged.
        for (size_t i = f.size(); i < kPageTable; ++i) table[i].Empty();
    } else if (is(u"SelectPattern")) {
        m_strSelectPattern = field(fields(1), 0);
    } else if (is(u"NextTitleFlag")) {
        // Taken unsplit, commas included, because BuildText writes it back without quotes.
        m_strNextTitleFlag = strValue;
    }
}

// Lines are applied in file order without a Reset, so a repeated key overrides the earlier one and
// a key the file lacks keeps its present value. A file without lines still counts as read.
int CQvsScDataEx::ReadFile(const CString& strPath)
{
    m_pEnvFile = std::make_unique<CCptEnvFile>();
    int nRead = 0;
    for (int i = 0; i < kAttempts && !nRead; ++i) {
        if (i > 0) Sleep(kRetryWaitMs);
        if (qvs::LoadBoundedEnvFile(*m_pEnvFile, strPath)) {
            nRead = 1;
            for (int n = 0; n < m_pEnvFile->GetEnvCount(); ++n) ParseLine(m_pEnvFile->GetEnvLine(n));
        }
    }
    m_pEnvFile.reset();
    return nRead;
}

int CQvsScDataEx::Load()
{
    Reset();
    if (m_strFilePath.IsEmpty()) return 0;
    const int nRead = ReadFile(m_strFilePath);
    // Defaults go in after the read, and also when it failed, so the caller has usable values even
    // when the answer is 0.
    if (m_nPageMax == -1) m_nPageMax = m_nDefaultPageMax;
    if (m_nPageMaxFlag == -1) m_nPageMaxFlag = m_nDefaultPageMaxFlag;
    // The path serves one load. Save answers 0 until SetFolder or SetFolderLine has set one again.
    m_strFilePath.Empty();
    return nRead;
}

// The pages that can be indexed in every table, since owners may replace a table by a shorter one:
// 20 pages with a title table of 16 give 16. A page number of -1 passes through, so callers' loops
// run zero times and they test for more than 0.
int CQvsScDataEx::PagesInTables() const
{
    size_t n = kPageTable;
    for (size_t nSize : {m_strTitle.size(), m_nSort.size(), m_nUxlID.size(), m_strParentID.size(),
                         m_strParentTitle.size(), m_nTypeFlg.size()})
        n = std::min(n, nSize);
    return std::min(m_nPageMax, static_cast<int>(n));
}

CString CQvsScDataEx::BuildText() const
{
    const int nPages = PagesInTables();
    const auto numbers = [&](const char16_t* pszKey, const std::vector<int>& table) {
        CString s(pszKey);
        for (int i = 0; i < nPages; ++i) {
            if (i > 0) s += u',';
            qvs::AppendDecimal(s, table[i]);
        }
        return s + u"\n";
    };
    const auto texts = [&](const char16_t* pszKey, const std::vector<CString>& table, bool bQuoted) {
        CString s(pszKey);
        for (int i = 0; i < nPages; ++i) {
            if (i > 0) s += u",";
            // An unquoted text holding a comma or a quote would come back
            // split or joined with its neighbours, shifting every later page.
            const bool bQuote = bQuoted || table[i].Find(u',') >= 0 || table[i].Find(u'"') >= 0;
            s += bQuote ? CKwTextFile::DecString(table[i]) : table[i];
        }
        return s + u"\n";
    };
    CString s = texts(u"SetTitle=", m_strTitle, true);
    s += numbers(u"SetSort=", m_nSort);
    // Left out when no page has a positive number; after a Reset the reader then has zeros.
    if (nPages > 0 && std::any_of(m_nUxlID.begin(), m_nUxlID.begin() + nPages, [](int n) { return n > 0; }))
        s += numbers(u"SetUxlID=", m_nUxlID);
    if (!m_arrAddress.empty()) {
        s += u"SetAddress=";
        for (size_t i = 0; i < m_arrAddress.size(); ++i) {
            if (i > 0) s += u",";
            // Doubled inner quotes: every real address reads the same, and
            // one holding a quote comes back whole instead of split.
            s += CKwTextFile::DecString(m_arrAddress[i]);
        }
        s += u"\n";
    }
    s += u"SetPageMaxFlag=";
    qvs::AppendDecimal(s, m_nPageMaxFlag);
    s += u"\nSetPageMax=";
    qvs::AppendDecimal(s, m_nPageMax);
    s += u'\n';
    s += texts(u"SetParentID=", m_strParentID, false);
    if (nPages > 0) s += texts(u"SetParentTitle=", m_strParentTitle, true);
    s += u"SelectPattern=" + CKwTextFile::DecString(m_strSelectPattern) + u"\n";
    if (nPages > 0) s += numbers(u"SetTypeFlg=", m_nTypeFlg);
    s += u"NextTitleFlag=" + m_strNextTitleFlag + u"\n";
    return s;
}

int CQvsScDataEx::Save()
{
    const int nPages = PagesInTables();
    // A sort value of -1 on a counted page refuses the whole save before the file is touched;
    // pages beyond the count are not looked at.
    for (int i = 0; i < nPages; ++i)
        if (m_nSort[i] == -1) return 0;
    if (m_strFilePath.IsEmpty()) return 0;
    const CString strText = BuildText();
    for (int i = 0; i < kAttempts; ++i) {
        if (i > 0) Sleep(kRetryWaitMs);
        if (qvs::WriteAnsiTextWhole(m_strFilePath, strText)) return 1;
    }
    return 0;
}

// Changes one line by reading the whole file and writing it anew. There is no Reset and no
// defaults as in Load, so keys missing from the file are written with what this object holds. If
// the read fails nothing is written and the path stays as it was; otherwise strPath remains set
// for a later Save.
int CQvsScDataEx::UpdateNextTitleFlag(const CString& strPath, const CString& strText)
{
    if (!ReadFile(strPath)) return 0;
    m_strFilePath = strPath;
    m_strNextTitleFlag = strText;
    return Save();
}
