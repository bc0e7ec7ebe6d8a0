/*
 * Saves and loads the fixed-layout records and small text files that describe events, programmes,
 * captions and auto play, and finds the scene-store root of a caption. Records with text fields
 * have a byte form, which is what goes to disk, and a wide form for callers; the WCtoMB and MBtoWC
 * converters join the two. Path overloads open and close a file of their own, while CFile
 * overloads use the caller's open file and leave it open. Results are 1 or 0, except that the
 * programme loaders return an array and a count. File access runs through CVyrFiles, apart from
 * whole event records, which SafeWriteFile replaces.
 */
#include "system/base/VyrRecordFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"
#include "platform/WinPath.h"
#include "system/base/CalcTakeCount.h"
#include "system/base/CptSystemEnv.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "system/base/VyrTextNumber.h"

namespace {

// Size of the byte form, also the slot size of a schedule file: slot n starts at n * kEventSize.
// Any change to VYR_EVENT_INFO shifts the slots of existing files.
constexpr UINT kEventSize = sizeof(VYR_EVENT_INFO);
// One save touches only a few slots, so truncating on open would lose the others.
constexpr UINT kQvsWriteFlags = 0x3042; // create without truncation, read/write, deny none
constexpr UINT kQvsReadFlags = 0x40;    // read only, deny none
// The same bit that kQvsWriteFlags carries, kept apart so that SaveAutoPlayInfo can add it to the
// common write flags.
constexpr UINT kNoTruncate = 0x2000;
// Text files of this Part are a few lines; anything far larger is not one.
constexpr ULONGLONG kMaxTextFile = 16u << 20;

// Notices (level 0) of writers show from log level 1, of readers from 2;
// our own failure lines (level 2) from 1.
void LogLine(int nLevel, DWORD nMinLogLevel, const char16_t* pszFormat, ...)
{
    // Tested before any formatting, so a suppressed line costs no string work.
    if (CVyrFiles::m_logLevel < nMinLogLevel) return;
    va_list args;
    va_start(args, pszFormat);
    CString strMsg;
    strMsg.FormatV(pszFormat, args);
    va_end(args);
    // The source name is CVyrFiles, so look for this class's lines under that name in the log.
    CVyrLog::AddGlobalLog(nLevel, 0, u"CVyrFiles", strMsg, 1);
}

// The arguments are evaluated even when the level drops the line, so they must not have side
// effects that matter.
#define Notice(minLevel, ...) LogLine(0, (minLevel), __VA_ARGS__)
#define Problem(...) LogLine(2, 1, __VA_ARGS__)

// Takes the path bytes as code page 932. Callers test for null first and use GetString() inside
// the same full expression, because the temporary string dies at its end.
CString WidePath(const char* pszPathAnsi) { return CString(kw::Cp932ToUtf16(pszPathAnsi)); }

// n characters become at most n bytes, never half a double-byte character;
// the rest of the field is zero.
void ToAnsiField(const char16_t* pSrc, size_t n, char* pDst)
{
    // The source field may be full and carry no NUL, so the search stops at n instead of relying
    // on a terminator.
    const size_t nLen = std::find(pSrc, pSrc + n, u'\0') - pSrc;
    // One byte more than the field, so that a terminator does not cost a text byte. With n = 5,
    // three double-byte characters need 6 bytes: two are kept as 4 bytes and the fifth byte stays
    // zero. A field filled to n bytes ends up without a NUL.
    std::vector<char> field(n + 1);
    kw::Utf16ToCp932Field(std::u16string_view(pSrc, nLen), field.data(), n + 1);
    std::memcpy(pDst, field.data(), n);
}

// The reverse of ToAnsiField: decodes at most n bytes into n characters and zeroes the rest. A
// text that fills the field has no terminator, so readers of the result must stop at n.
void ToWideField(const char* pSrc, size_t n, char16_t* pDst)
{
    std::u16string text = kw::Cp932FieldToUtf16(pSrc, n);
    if (text.size() > n) text.resize(n);
    std::fill(pDst, pDst + n, u'\0');
    std::copy(text.begin(), text.end(), pDst);
}

// N is deduced from both arrays, so a pair of fields with different lengths does not compile.
// MoviePath goes through the Field functions directly, because its last element is reserved for
// the NUL.
template <size_t N>
void ToAnsi(const char16_t (&src)[N], char (&dst)[N]) { ToAnsiField(src, N, dst); }
template <size_t N>
void ToWide(const char (&src)[N], char16_t (&dst)[N]) { ToWideField(src, N, dst); }

// Copies the bytes from field `first` up to (not including) field `last`
// of one record form into the same fields of the other form.
#define COPY_SPAN(dst, src, first, last)                                                       \
    std::memcpy(&(dst)->first, &(src)->first,                                                  \
                offsetof(std::remove_reference_t<decltype(*(src))>, last) -                   \
                    offsetof(std::remove_reference_t<decltype(*(src))>, first))
// Copies from field `first` to the end of the record. The length is measured on the source form,
// so everything from `first` on must have the same layout in both forms; a text field added there
// would break that.
#define COPY_TAIL(dst, src, first)                                                             \
    std::memcpy(&(dst)->first, &(src)->first,                                                  \
                sizeof(*(src)) - offsetof(std::remove_reference_t<decltype(*(src))>, first))

// A failed flush does not change the result of a save, which stays that of the write before it.
// The exception object has to be released with Delete().
void FlushQuietly(CFile* pFile)
{
    try {
        pFile->Flush();
    } catch (CFileException* e) {
        e->Delete();
    }
}

// Gives 0 when the length cannot be read, so callers see such a file as an empty one.
ULONGLONG LengthOf(CFile* pFile)
{
    try {
        return pFile->GetLength();
    } catch (CFileException* e) {
        // Recorded before Delete(), after which the exception may no longer be used.
        CVyrFiles::SetLastException(e);
        e->Delete();
        return 0;
    }
}

// Opens with the write flags (or others), writes cb bytes, flushes, closes.
int WriteWhole(const char16_t* pszPath, const void* pData, UINT cb, UINT nFlags)
{
    CFile file;
    if (!CVyrFiles::FileOpen(&file, pszPath, nFlags)) return 0;
    const int bOk = CVyrFiles::FileWrite(&file, pData, cb);
    // Flushed only after a complete write; the close below happens on both outcomes, so the file
    // is not left open.
    if (bOk) FlushQuietly(&file);
    CVyrFiles::FileClose(&file);
    return bOk;
}

// Reads up to cb bytes with the read flags; -1 when the file did not open.
int64_t ReadWhole(const char16_t* pszPath, void* pBuffer, UINT cb)
{
    // Gives the number of bytes really read, which may be less than cb. Callers judge it:
    // ReadExact wants the full size, LoadScrollInfo accepts two sizes, LoadLayerInfo and
    // Load3DDveInfo take anything above 0.
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return -1;
    const UINT n = CVyrFiles::FileRead(&file, pBuffer, cb);
    CVyrFiles::FileClose(&file);
    return n;
}

// A fixed-size record read whole into a scratch copy, so that a short file
// leaves the caller's record as it was.
template <typename T>
int ReadExact(const char16_t* pszPath, T* pInfo)
{
    // T must be a plain record that can be filled byte by byte.
    T scratch{};
    // An unopened file gives -1 and a short one less than the size, so both fail here. A longer
    // file passes: only its first sizeof(T) bytes are looked at.
    if (ReadWhole(pszPath, &scratch, sizeof(T)) != sizeof(T)) return 0;
    *pInfo = scratch;
    return 1;
}

// The system's own ANSI text files (movie links, time tables) carry no
// byte-order mark, which the text-file class would take for UTF-16. They
// are read here as code page 932 unless a mark says otherwise. Lines end at
// LF; a CR before it is dropped. -1 when the file did not open.
int ReadAnsiTextLines(const char16_t* pszPath, std::vector<CString>& lines)
{
    // Cleared before the open, so the caller's old lines are gone even when the result is -1.
    lines.clear();
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return -1;
    const ULONGLONG nLength = LengthOf(&file);
    // The limit also keeps the casts to size_t and UINT below from losing bits. The result is 0
    // here and -1 for a failed open; callers test for <= 0 and treat both as failure.
    if (nLength > kMaxTextFile) {
        Problem(u"ReadText( %s )=%lld bytes", pszPath, static_cast<long long>(nLength));
        CVyrFiles::FileClose(&file);
        return 0;
    }
    std::string bytes(static_cast<size_t>(nLength), '\0');
    // An empty file skips the read and ends as success with no lines, which LoadMovieInfo has to
    // check for itself.
    const UINT nRead = nLength ? CVyrFiles::FileRead(&file, bytes.data(), static_cast<UINT>(nLength)) : 0;
    CVyrFiles::FileClose(&file);
    // Cut to what was read, so that a short read does not leave zero bytes to be decoded as text.
    bytes.resize(nRead);
    std::u16string text;
    // The marks are tested before the code page, because their bytes would otherwise be decoded as
    // text. FF FE 41 00 drops the first two bytes and gives "A".
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        text = kw::Utf16LeBytesToUnits(std::string_view(bytes).substr(2));
    else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text = kw::Utf8ToUtf16(std::string_view(bytes).substr(3));
    else
        text = kw::Cp932ToUtf16(bytes);
    size_t nStart = 0;
    // For a, CR, LF, b: the LF is at 2, so the next start is 3; the CR at 1 moves the end to 1 and
    // the line is "a". The second round finds no LF and takes "b" up to the end. A final LF adds
    // no empty line, while an empty line in the middle is kept.
    while (nStart < text.size()) {
        size_t nEnd = text.find(u'\n', nStart);
        // Fixed before the CR is dropped, since nEnd then no longer points at the LF.
        const size_t nNext = nEnd == std::u16string::npos ? text.size() : nEnd + 1;
        if (nEnd == std::u16string::npos) nEnd = text.size();
        // The test nEnd > nStart keeps an empty line from looking at the character before its own
        // start, which for the first line would be outside the text.
        if (nEnd > nStart && text[nEnd - 1] == u'\r') --nEnd;
        lines.push_back(CString(std::u16string_view(text).substr(nStart, nEnd - nStart)));
        nStart = nNext;
    }
    return 1;
}

// For loaders and savers that refuse an empty path as well as null, before a log line is written.
bool IsEmptyPath(const char16_t* pszPath) { return pszPath == nullptr || pszPath[0] == u'\0'; }

// The count a counted-record file carries, bounded by the caller's
// capacity. A negative count is no count of records at all.
bool BoundCount(const char16_t* pszPath, int32_t nFileCount, int& nCapacity)
{
    // Must be refused before the callers cast the count to UINT, where a negative number would
    // turn into a huge read length.
    if (nFileCount < 0) {
        Problem(u"LoadCount( %s )=%d", pszPath, nFileCount);
        return false;
    }
    // With space for 100 records a file count of 30 gives 30, and a file count of 500 gives 100;
    // records beyond the capacity stay unread.
    nCapacity = std::min(nCapacity, static_cast<int>(nFileCount));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Event records

void CVyrRecordFiles::WCtoMBEventEffect(const VYR_EVENT_EFFECT_W* pSrc, VYR_EVENT_EFFECT* pDst)
{
    // Text is the only field whose size differs between the forms. The bytes before it and from
    // Raw on are copied as they are, so fields on both sides of Text must stay identical in the
    // two structures.
    if (pSrc == nullptr || pDst == nullptr) return;
    COPY_SPAN(pDst, pSrc, Reserve0, Text);
    ToAnsi(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, Raw);
}

// Mirrors WCtoMBEventEffect span by span; a change to one has to be made in the other, or records
// change on a load and save.
void CVyrRecordFiles::MBtoWCEventEffect(const VYR_EVENT_EFFECT* pSrc, VYR_EVENT_EFFECT_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    COPY_SPAN(pDst, pSrc, Reserve0, Text);
    ToWide(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, Raw);
}

// Converts the two text fields and both effects one by one and copies the spans between them raw.
// A new text field inside a span would need a step of its own.
void CVyrRecordFiles::WCtoMBEventInfo(const VYR_EVENT_INFO_W* pSrc, VYR_EVENT_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    // Both forms have the same number of elements, so a title of double-byte characters keeps at
    // most half as many characters as the field has bytes; the rest is cut.
    ToAnsi(pSrc->Title, pDst->Title);
    COPY_SPAN(pDst, pSrc, Use, FileName);
    ToAnsi(pSrc->FileName, pDst->FileName);
    COPY_SPAN(pDst, pSrc, SaveDate, InEffect);
    // The effects hold text themselves, so the span above stops at InEffect and the tail below
    // starts after OutEffect.
    WCtoMBEventEffect(&pSrc->InEffect, &pDst->InEffect);
    WCtoMBEventEffect(&pSrc->OutEffect, &pDst->OutEffect);
    COPY_TAIL(pDst, pSrc, Reserve500);
}

// Walks the same fields in the same order as WCtoMBEventInfo. Bytes widen to at most as many
// characters, so nothing is cut in this direction.
void CVyrRecordFiles::MBtoWCEventInfo(const VYR_EVENT_INFO* pSrc, VYR_EVENT_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWide(pSrc->Title, pDst->Title);
    COPY_SPAN(pDst, pSrc, Use, FileName);
    ToWide(pSrc->FileName, pDst->FileName);
    COPY_SPAN(pDst, pSrc, SaveDate, InEffect);
    MBtoWCEventEffect(&pSrc->InEffect, &pDst->InEffect);
    MBtoWCEventEffect(&pSrc->OutEffect, &pDst->OutEffect);
    COPY_TAIL(pDst, pSrc, Reserve500);
}

int CVyrRecordFiles::SaveEventInfo(const char16_t* pszPath, const VYR_EVENT_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"イベント情報ファイル書き込み( %s )", pszPath);
    // Playout and other terminals read the record while it is saved: they
    // find the old one or the new one, and a kill or a full disk keeps the
    // old one.
    const int nCause = kw::SafeWriteFile(CString(pszPath), pInfo, kEventSize);
    // The result is a CFileException cause, where none means success; it is logged as a number.
    if (nCause != CFileException::none) {
        Problem(u"SaveEventInfo( %s )=%d", pszPath, nCause);
        return 0;
    }
    return 1;
}

// Only the path is checked here; the record pointer is checked by the overload it calls.
int CVyrRecordFiles::SaveEventInfo(const char* pszPathAnsi, const VYR_EVENT_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveEventInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::SaveEventInfo(const char16_t* pszPath, const VYR_EVENT_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    // Starts zeroed, so bytes that the conversion might not reach go to disk as zero and not as
    // stack contents.
    VYR_EVENT_INFO info{};
    WCtoMBEventInfo(pInfo, &info);
    return SaveEventInfo(pszPath, &info);
}

// Writes at offset 0 of the caller's file and neither flushes nor closes it. The replacement of
// the whole file done by the path overload does not take place here, so the caller decides how
// other readers are kept off.
int CVyrRecordFiles::SaveEventInfo(CFile* pFile, const VYR_EVENT_INFO* pInfo)
{
    if (pFile == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"イベント情報ファイル書き込み( %s )", pFile->GetFilePath().GetString());
    return CVyrFiles::FileWrite(pFile, pInfo, 0, kEventSize);
}

int CVyrRecordFiles::SaveEventInfo(CFile* pFile, const VYR_EVENT_INFO_W* pInfo)
{
    if (pFile == nullptr || pInfo == nullptr) return 0;
    VYR_EVENT_INFO info{};
    // After this the byte overload does the logging and writing, so the notice appears once.
    WCtoMBEventInfo(pInfo, &info);
    return SaveEventInfo(pFile, &info);
}

int CVyrRecordFiles::LoadEventInfo(const char16_t* pszPath, VYR_EVENT_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"イベント情報ファイル読み込み( %s )", pszPath);
    // ReadExact gives all or nothing: a file shorter than the record returns 0 and leaves *pInfo
    // unchanged.
    return ReadExact(pszPath, pInfo);
}

int CVyrRecordFiles::LoadEventInfo(const char* pszPathAnsi, VYR_EVENT_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadEventInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadEventInfo(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    VYR_EVENT_INFO info{};
    // Converted only after a complete read, so a failure leaves the caller's wide record as it
    // was.
    if (!LoadEventInfo(pszPath, &info)) return 0;
    MBtoWCEventInfo(&info, pInfo);
    return 1;
}

int CVyrRecordFiles::LoadEventInfo(CFile* pFile, VYR_EVENT_INFO* pInfo)
{
    if (pFile == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"イベント情報ファイル読み込み( %s )", pFile->GetFilePath().GetString());
    // Read into a scratch record for the same guarantee that the path overload gets from
    // ReadExact. The read starts at offset 0, wherever the file stood before.
    VYR_EVENT_INFO info{};
    if (CVyrFiles::FileRead(pFile, &info, 0, kEventSize) != kEventSize) return 0;
    *pInfo = info;
    return 1;
}

int CVyrRecordFiles::LoadEventInfo(CFile* pFile, VYR_EVENT_INFO_W* pInfo)
{
    if (pFile == nullptr || pInfo == nullptr) return 0;
    VYR_EVENT_INFO info{};
    if (!LoadEventInfo(pFile, &info)) return 0;
    MBtoWCEventInfo(&info, pInfo);
    return 1;
}

namespace {

// Slot arguments that would seek before the file or past what one call can
// move are refused before the file is touched.
bool SlotsValid(int nFirst, int nCount)
{
    // The division keeps nCount * kEventSize within an int, and so within UINT. If a record had
    // 1000 bytes, 2147483 slots would pass and 2147484 would be refused. A count of 0 is valid.
    return nFirst >= 0 && nCount >= 0 && nCount <= INT_MAX / static_cast<int>(kEventSize);
}

int WriteSlots(CFile* pFile, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    // Widened before the multiplication, so a high slot number does not overflow 32 bits. The
    // slots lie side by side in memory as on disk, so one write covers them.
    return CVyrFiles::FileWrite(pFile, pInfo, static_cast<ULONGLONG>(nFirst) * kEventSize,
                                static_cast<UINT>(nCount) * kEventSize);
}

// The wide form has another size than a slot, so each record is converted and written by itself.
int WriteSlots(CFile* pFile, const VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    // One seek is enough: each write moves the file on by exactly one slot.
    if (!CVyrFiles::FileSeek(pFile, static_cast<ULONGLONG>(nFirst) * kEventSize)) return 0;
    for (int i = 0; i < nCount; ++i) {
        VYR_EVENT_INFO info{};
        CVyrRecordFiles::WCtoMBEventInfo(&pInfo[i], &info);
        // Stops at the first failure; the slots before it are already in the file.
        if (!CVyrFiles::FileWrite(pFile, &info, kEventSize)) return 0;
    }
    return 1;
}

int ReadSlots(CFile* pFile, VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    // Any bytes read count as success, so a range that runs past the end of the file still loads
    // the part that exists.
    return CVyrFiles::FileRead(pFile, pInfo, static_cast<ULONGLONG>(nFirst) * kEventSize,
                               static_cast<UINT>(nCount) * kEventSize) > 0;
}

int ReadSlots(CFile* pFile, VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    // Positions once and then relies on consecutive reads, like the wide WriteSlots.
    if (!CVyrFiles::FileSeek(pFile, static_cast<ULONGLONG>(nFirst) * kEventSize)) return 0;
    for (int i = 0; i < nCount; ++i) {
        // Zeroed for each slot, so a partly read slot ends in zero bytes and not in data of the
        // slot before.
        VYR_EVENT_INFO info{};
        if (CVyrFiles::FileRead(pFile, &info, kEventSize) == 0) return 0;
        CVyrRecordFiles::MBtoWCEventInfo(&info, &pInfo[i]);
    }
    return 1;
}

// T is the byte or the wide record; the type of pInfo picks the matching WriteSlots overload.
template <typename T>
int SaveQvsPath(const char16_t* pszPath, const T* pInfo, int nFirst, int nCount)
{
    // Checked before the open, because opening with the write flags would create the file even for
    // arguments that are then refused.
    if (pszPath == nullptr || pInfo == nullptr || !SlotsValid(nFirst, nCount)) return 0;
    Notice(1, u"スケジュールイベント情報ファイル書き込み( %s, %d, %d )", pszPath, nFirst, nCount);
    CFile file;
    if (!CVyrFiles::FileOpen(&file, pszPath, kQvsWriteFlags)) return 0;
    const int bOk = WriteSlots(&file, pInfo, nFirst, nCount);
    if (bOk) FlushQuietly(&file);
    CVyrFiles::FileClose(&file);
    return bOk;
}

// Same checks and writing as SaveQvsPath, but flushing and closing are left to the owner of the
// file.
template <typename T>
int SaveQvsFile(CFile* pFile, const T* pInfo, int nFirst, int nCount)
{
    if (pFile == nullptr || pInfo == nullptr || !SlotsValid(nFirst, nCount)) return 0;
    Notice(1, u"スケジュールイベント情報ファイル書き込み( %s, %d, %d )", pFile->GetFilePath().GetString(), nFirst,
           nCount);
    return WriteSlots(pFile, pInfo, nFirst, nCount);
}

// Counterpart of SaveQvsPath; the record type picks the ReadSlots overload.
template <typename T>
int LoadQvsPath(const char16_t* pszPath, T* pInfo, int nFirst, int nCount)
{
    if (pszPath == nullptr || pInfo == nullptr || !SlotsValid(nFirst, nCount)) return 0;
    Notice(2, u"スケジュールイベント情報ファイル読み込み( %s, %d, %d )", pszPath, nFirst, nCount);
    CFile file;
    // Opened with its own deny-none flags, so a terminal saving another slot is not locked out by
    // this reader.
    if (!CVyrFiles::FileOpen(&file, pszPath, kQvsReadFlags)) return 0;
    const int bOk = ReadSlots(&file, pInfo, nFirst, nCount);
    CVyrFiles::FileClose(&file);
    return bOk;
}

// Leaves the caller's file open, positioned wherever the last read ended.
template <typename T>
int LoadQvsFile(CFile* pFile, T* pInfo, int nFirst, int nCount)
{
    if (pFile == nullptr || pInfo == nullptr || !SlotsValid(nFirst, nCount)) return 0;
    Notice(2, u"スケジュールイベント情報ファイル読み込み( %s, %d, %d )", pFile->GetFilePath().GetString(), nFirst,
           nCount);
    return ReadSlots(pFile, pInfo, nFirst, nCount);
}

} // namespace

// The SaveEventQvs and LoadEventQvs overloads only choose a template and a record form; the checks
// and the log line are in the templates.
int CVyrRecordFiles::SaveEventQvs(const char16_t* pszPath, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    return SaveQvsPath(pszPath, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::SaveEventQvs(const char* pszPathAnsi, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    // Must come before WidePath, which would otherwise be handed the null; the template can only
    // test the converted path.
    if (pszPathAnsi == nullptr) return 0;
    return SaveQvsPath(WidePath(pszPathAnsi).GetString(), pInfo, nFirst, nCount);
}

int CVyrRecordFiles::SaveEventQvs(const char16_t* pszPath, const VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    return SaveQvsPath(pszPath, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::SaveEventQvs(CFile* pFile, const VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    return SaveQvsFile(pFile, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::SaveEventQvs(CFile* pFile, const VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    return SaveQvsFile(pFile, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::LoadEventQvs(const char16_t* pszPath, VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    return LoadQvsPath(pszPath, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::LoadEventQvs(const char* pszPathAnsi, VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadQvsPath(WidePath(pszPathAnsi).GetString(), pInfo, nFirst, nCount);
}

int CVyrRecordFiles::LoadEventQvs(const char16_t* pszPath, VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    return LoadQvsPath(pszPath, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::LoadEventQvs(CFile* pFile, VYR_EVENT_INFO* pInfo, int nFirst, int nCount)
{
    return LoadQvsFile(pFile, pInfo, nFirst, nCount);
}

int CVyrRecordFiles::LoadEventQvs(CFile* pFile, VYR_EVENT_INFO_W* pInfo, int nFirst, int nCount)
{
    return LoadQvsFile(pFile, pInfo, nFirst, nCount);
}

// ---------------------------------------------------------------------------
// Programme files

void CVyrRecordFiles::FillProgramInfo(const VYR_PROGRAM_INFO* pSrc, VYR_PROGRAM_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    // A copy, so that pSrc and pDst may be the same record: the memset below would otherwise wipe
    // the source before it is read.
    const VYR_PROGRAM_INFO src = *pSrc;
    // Fields are padded with spaces and carry no NUL: the code "12" in a field of four bytes would
    // stand as 12 and two spaces.
    std::memset(pDst, ' ', sizeof(*pDst));
    // Copies the text without its terminator and without a bound, so a getter must not give more
    // bytes than its field has.
    auto put = [](char* pField, const CStringA& str) { std::memcpy(pField, str.GetString(), str.GetLength()); };
    put(pDst->Code, src.getCode());
    put(pDst->Title, src.getTitle());
    put(pDst->OaDateFROM, src.getOaDateFROM());
    put(pDst->OaDateTO, src.getOaDateTO());
    put(pDst->OaWeekFlag, src.getOaWeekFlag());
    // Flag and LineEnd are taken over byte for byte, after the memset has put spaces there too.
    pDst->Flag = src.Flag;
    std::memcpy(pDst->LineEnd, src.LineEnd, sizeof(src.LineEnd));
}

// Gives zero-padded fields; the padding with spaces that the file uses is added later by
// FillProgramInfo.
void CVyrRecordFiles::WCtoMBProgramInfo(const VYR_PROGRAM_INFO_W* pSrc, VYR_PROGRAM_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToAnsi(pSrc->Code, pDst->Code);
    ToAnsi(pSrc->Title, pDst->Title);
    ToAnsi(pSrc->OaDateFROM, pDst->OaDateFROM);
    ToAnsi(pSrc->OaDateTO, pDst->OaDateTO);
    ToAnsi(pSrc->OaWeekFlag, pDst->OaWeekFlag);
    // Treated as a text field of length 1. A character that needs two bytes does not fit and
    // leaves the flag zero.
    ToAnsiField(&pSrc->Flag, 1, &pDst->Flag);
}

void CVyrRecordFiles::MBtoWCProgramInfo(const VYR_PROGRAM_INFO* pSrc, VYR_PROGRAM_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWide(pSrc->Code, pDst->Code);
    ToWide(pSrc->Title, pDst->Title);
    ToWide(pSrc->OaDateFROM, pDst->OaDateFROM);
    ToWide(pSrc->OaDateTO, pDst->OaDateTO);
    ToWide(pSrc->OaWeekFlag, pDst->OaWeekFlag);
    // One byte is decoded by itself and gives at most one character.
    ToWideField(&pSrc->Flag, 1, &pDst->Flag);
}

namespace {

// Shared by the path and CFile overloads. The arguments have to match the format: path and count
// for saving, the path alone for loading.
const char16_t* const kProgramSave = u"番組情報ファイル書き込み( %s, %d )";
const char16_t* const kProgramLoad = u"番組情報ファイル読み込み( %s )";

int WriteProgramRecord(CFile* pFile, const VYR_PROGRAM_INFO& info)
{
    // Needs no initial value, since FillProgramInfo overwrites the whole record.
    VYR_PROGRAM_INFO out;
    CVyrRecordFiles::FillProgramInfo(&info, &out);
    return CVyrFiles::FileWrite(pFile, &out, sizeof(out));
}

int WriteProgramRecord(CFile* pFile, const VYR_PROGRAM_INFO_W& info)
{
    VYR_PROGRAM_INFO ansi{};
    CVyrRecordFiles::WCtoMBProgramInfo(&info, &ansi);
    // Calls the byte overload above, so wide records go through the same space padding before they
    // are written.
    return WriteProgramRecord(pFile, ansi);
}

// Writes the records back to back from the start of the file; the type of pInfo picks the
// WriteProgramRecord overload.
template <typename T>
int WritePrograms(CFile* pFile, const T* pInfo, int nCount)
{
    // A CFile from a caller may stand anywhere, so the position is set explicitly.
    if (!CVyrFiles::FileSeek(pFile, 0)) return 0;
    for (int i = 0; i < nCount; ++i)
        if (!WriteProgramRecord(pFile, pInfo[i])) return 0;
    return 1;
}

template <typename T>
int SaveProgramsPath(const char16_t* pszPath, const T* pInfo, int nCount)
{
    // A count of 0 passes: the file is opened and no record is written.
    if (pszPath == nullptr || pInfo == nullptr || nCount < 0) return 0;
    Notice(1, kProgramSave, pszPath, nCount);
    CFile file;
    if (!CVyrFiles::FileOpenW(&file, pszPath)) return 0;
    const int bOk = WritePrograms(&file, pInfo, nCount);
    if (bOk) FlushQuietly(&file);
    CVyrFiles::FileClose(&file);
    return bOk;
}

// Does not shorten the file: when it held more than nCount records, the later ones stay in place.
template <typename T>
int SaveProgramsFile(CFile* pFile, const T* pInfo, int nCount)
{
    if (pFile == nullptr || pInfo == nullptr || nCount < 0) return 0;
    Notice(1, kProgramSave, pFile->GetFilePath().GetString(), nCount);
    return WritePrograms(pFile, pInfo, nCount);
}

// Whole records present in the file; a partial tail is ignored.
int ProgramCount(CFile* pFile)
{
    // With records of 100 bytes, a file of 250 bytes would count as 2. A length that cannot be
    // read comes back as 0 and so counts as no records.
    const ULONGLONG nRecords = LengthOf(pFile) / sizeof(VYR_PROGRAM_INFO);
    // The limit comes from the wide record, so that the array of either form stays within INT_MAX
    // bytes, provided the wide record is the larger one.
    return nRecords > static_cast<ULONGLONG>(INT_MAX / sizeof(VYR_PROGRAM_INFO_W))
               ? INT_MAX / static_cast<int>(sizeof(VYR_PROGRAM_INFO_W))
               : static_cast<int>(nRecords);
}

// Null has two meanings that nCount tells apart: 0 for a file without a whole record, -1 for a
// failure. Otherwise the result is a new[] array that the caller must free with delete[].
VYR_PROGRAM_INFO* ReadProgramsA(CFile* pFile, int& nCount)
{
    nCount = ProgramCount(pFile);
    if (nCount <= 0) {
        nCount = 0;
        return nullptr;
    }
    auto* pInfo = new (std::nothrow) VYR_PROGRAM_INFO[nCount];
    const UINT cb = static_cast<UINT>(nCount) * sizeof(VYR_PROGRAM_INFO);
    // The records are read in one block from offset 0; anything short of the full block gives up
    // the array, so no half-filled result gets out.
    if (pInfo == nullptr || CVyrFiles::FileRead(pFile, pInfo, 0, cb) != cb) {
        delete[] pInfo;
        nCount = -1;
        return nullptr;
    }
    return pInfo;
}

// Same contract as ReadProgramsA for the wide form: null with 0 or -1, or an array that the caller
// frees with delete[].
VYR_PROGRAM_INFO_W* ReadProgramsW(CFile* pFile, int& nCount)
{
    nCount = ProgramCount(pFile);
    if (nCount <= 0) {
        nCount = 0;
        return nullptr;
    }
    // The trailing parentheses zero the array, so parts of a record that the conversion does not
    // set have a defined value.
    auto* pInfo = new (std::nothrow) VYR_PROGRAM_INFO_W[nCount]();
    if (pInfo == nullptr || !CVyrFiles::FileSeek(pFile, 0)) {
        delete[] pInfo;
        nCount = -1;
        return nullptr;
    }
    for (int i = 0; i < nCount; ++i) {
        VYR_PROGRAM_INFO record{};
        // One incomplete record discards the whole array, including the records already converted.
        if (CVyrFiles::FileRead(pFile, &record, sizeof(record)) != sizeof(record)) {
            delete[] pInfo;
            nCount = -1;
            return nullptr;
        }
        CVyrRecordFiles::MBtoWCProgramInfo(&record, &pInfo[i]);
    }
    return pInfo;
}

} // namespace

// The SaveProgramInfo overloads only choose the template; those with a CFile leave it open.
int CVyrRecordFiles::SaveProgramInfo(const char16_t* pszPath, const VYR_PROGRAM_INFO* pInfo, int nCount)
{
    return SaveProgramsPath(pszPath, pInfo, nCount);
}

int CVyrRecordFiles::SaveProgramInfo(const char* pszPathAnsi, const VYR_PROGRAM_INFO* pInfo, int nCount)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveProgramsPath(WidePath(pszPathAnsi).GetString(), pInfo, nCount);
}

int CVyrRecordFiles::SaveProgramInfo(const char16_t* pszPath, const VYR_PROGRAM_INFO_W* pInfo, int nCount)
{
    return SaveProgramsPath(pszPath, pInfo, nCount);
}

int CVyrRecordFiles::SaveProgramInfo(CFile* pFile, const VYR_PROGRAM_INFO* pInfo, int nCount)
{
    return SaveProgramsFile(pFile, pInfo, nCount);
}

int CVyrRecordFiles::SaveProgramInfo(CFile* pFile, const VYR_PROGRAM_INFO_W* pInfo, int nCount)
{
    return SaveProgramsFile(pFile, pInfo, nCount);
}

VYR_PROGRAM_INFO* CVyrRecordFiles::LoadProgramInfoA(const char* pszPathAnsi, int& nCount)
{
    // Set first, so that each early return reports a failure and not an empty file.
    nCount = -1;
    if (pszPathAnsi == nullptr) return nullptr;
    // Kept in a variable because both the log line and the open need the pointer.
    const CString strPath = WidePath(pszPathAnsi);
    Notice(2, kProgramLoad, strPath.GetString());
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return nullptr;
    VYR_PROGRAM_INFO* pInfo = ReadProgramsA(&file, nCount);
    // The array does not depend on the file, so it can be closed before the result is returned.
    CVyrFiles::FileClose(&file);
    return pInfo;
}

VYR_PROGRAM_INFO* CVyrRecordFiles::LoadProgramInfoA(CFile* pFile, int& nCount)
{
    nCount = -1;
    if (pFile == nullptr) return nullptr;
    Notice(2, kProgramLoad, pFile->GetFilePath().GetString());
    return ReadProgramsA(pFile, nCount);
}

// Null alone does not mean failure: the caller has to look at nCount, where 0 stands for a file
// without records. The array is freed with delete[].
VYR_PROGRAM_INFO_W* CVyrRecordFiles::LoadProgramInfoW(const char16_t* pszPath, int& nCount)
{
    nCount = -1;
    if (pszPath == nullptr) return nullptr;
    Notice(2, kProgramLoad, pszPath);
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return nullptr;
    VYR_PROGRAM_INFO_W* pInfo = ReadProgramsW(&file, nCount);
    CVyrFiles::FileClose(&file);
    return pInfo;
}

// Reads from the start of the caller's file whatever its position was, and leaves it open.
VYR_PROGRAM_INFO_W* CVyrRecordFiles::LoadProgramInfoW(CFile* pFile, int& nCount)
{
    nCount = -1;
    if (pFile == nullptr) return nullptr;
    Notice(2, kProgramLoad, pFile->GetFilePath().GetString());
    return ReadProgramsW(pFile, nCount);
}

// ---------------------------------------------------------------------------
// Caption action files

void CVyrRecordFiles::WCtoMBScrollInfo(const VYR_SCROLL_INFO_W* pSrc, VYR_SCROLL_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    // Text comes first and all that follows from RollStep on has the same layout in both forms, so
    // one conversion and one copy are enough.
    ToAnsi(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, RollStep);
}

void CVyrRecordFiles::MBtoWCScrollInfo(const VYR_SCROLL_INFO* pSrc, VYR_SCROLL_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWide(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, RollStep);
}

// Built like the scroll conversion, with the common part starting at ZoomSpeed.
void CVyrRecordFiles::WCtoMBZoomInfo(const VYR_ZOOM_INFO_W* pSrc, VYR_ZOOM_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToAnsi(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, ZoomSpeed);
}

void CVyrRecordFiles::MBtoWCZoomInfo(const VYR_ZOOM_INFO* pSrc, VYR_ZOOM_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWide(pSrc->Text, pDst->Text);
    COPY_TAIL(pDst, pSrc, ZoomSpeed);
}

void CVyrRecordFiles::WCtoMBAnimeInfo(const VYR_ANIME_INFO_W* pSrc, VYR_ANIME_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToAnsi(pSrc->TagName, pDst->TagName);
    ToAnsi(pSrc->FilePath, pDst->FilePath);
    // Not copied from the wide form, so it is zeroed here; otherwise old contents of *pDst would
    // stay in the record.
    std::memset(pDst->Padding, 0, sizeof(pDst->Padding));
    COPY_TAIL(pDst, pSrc, StartNo);
}

void CVyrRecordFiles::MBtoWCAnimeInfo(const VYR_ANIME_INFO* pSrc, VYR_ANIME_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWide(pSrc->TagName, pDst->TagName);
    ToWide(pSrc->FilePath, pDst->FilePath);
    // Starts at StartNo, which passes over the Padding bytes of the byte form.
    COPY_TAIL(pDst, pSrc, StartNo);
}

void CVyrRecordFiles::WCtoMBMovieInfo(const VYR_MOVIE_INFO_W* pSrc, VYR_MOVIE_INFO* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    // Element 260 is kept for the terminator, so unlike the other text fields this path can be
    // used as a C string even when 260 elements are filled.
    ToAnsiField(pSrc->MoviePath, 260, pDst->MoviePath);
    pDst->MoviePath[260] = '\0';
    pDst->MovieLoopCnt = pSrc->MovieLoopCnt;
    pDst->MovieEndMode = pSrc->MovieEndMode;
}

void CVyrRecordFiles::MBtoWCMovieInfo(const VYR_MOVIE_INFO* pSrc, VYR_MOVIE_INFO_W* pDst)
{
    if (pSrc == nullptr || pDst == nullptr) return;
    ToWideField(pSrc->MoviePath, 260, pDst->MoviePath);
    // Set explicitly, because ToWideField only covers elements 0 to 259.
    pDst->MoviePath[260] = u'\0';
    pDst->MovieLoopCnt = pSrc->MovieLoopCnt;
    pDst->MovieEndMode = pSrc->MovieEndMode;
}

int CVyrRecordFiles::SaveScrollInfo(const char16_t* pszPath, const VYR_SCROLL_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    VYR_SCROLL_INFO info{};
    WCtoMBScrollInfo(pInfo, &info);
    // The byte overload logs and writes; the type of &info selects it.
    return SaveScrollInfo(pszPath, &info);
}

int CVyrRecordFiles::SaveScrollInfo(const char16_t* pszPath, const VYR_SCROLL_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"スクロール情報ファイル書き込み( %s )", pszPath);
    // Writes in place with the common write flags, without the replace step of SaveEventInfo.
    return WriteWhole(pszPath, pInfo, sizeof(*pInfo), CVyrFiles::m_WriteFlag);
}

int CVyrRecordFiles::SaveScrollInfo(const char* pszPathAnsi, const VYR_SCROLL_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveScrollInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    // Zeroed because a file in the short form fills only the front part; here the fields from
    // RollWidth on then reach the caller as zero.
    VYR_SCROLL_INFO info{};
    if (!LoadScrollInfo(pszPath, &info)) return 0;
    MBtoWCScrollInfo(&info, pInfo);
    return 1;
}

int CVyrRecordFiles::LoadScrollInfo(const char16_t* pszPath, VYR_SCROLL_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"スクロール情報ファイル読み込み( %s )", pszPath);
    VYR_SCROLL_INFO scratch{};
    const int64_t n = ReadWhole(pszPath, &scratch, sizeof(scratch));
    // Two lengths are valid: a record that ends just before RollWidth, and the full one. A missing
    // file gives -1 and fails both tests.
    if (n != offsetof(VYR_SCROLL_INFO, RollWidth) && n != static_cast<int64_t>(sizeof(scratch))) return 0;
    // Copies only the bytes that were in the file. With the short form, the caller's values from
    // RollWidth on remain, so defaults have to be set before the call.
    std::memcpy(pInfo, &scratch, static_cast<size_t>(n));
    return 1;
}

int CVyrRecordFiles::LoadScrollInfo(const char* pszPathAnsi, VYR_SCROLL_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadScrollInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::SaveZoomInfo(const char16_t* pszPath, const VYR_ZOOM_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    VYR_ZOOM_INFO info{};
    WCtoMBZoomInfo(pInfo, &info);
    return SaveZoomInfo(pszPath, &info);
}

int CVyrRecordFiles::SaveZoomInfo(const char16_t* pszPath, const VYR_ZOOM_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"デジタルズーム情報ファイル書き込み( %s )", pszPath);
    return WriteWhole(pszPath, pInfo, sizeof(*pInfo), CVyrFiles::m_WriteFlag);
}

int CVyrRecordFiles::SaveZoomInfo(const char* pszPathAnsi, const VYR_ZOOM_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveZoomInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO_W* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    VYR_ZOOM_INFO info{};
    if (!LoadZoomInfo(pszPath, &info)) return 0;
    MBtoWCZoomInfo(&info, pInfo);
    return 1;
}

int CVyrRecordFiles::LoadZoomInfo(const char16_t* pszPath, VYR_ZOOM_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"デジタルズーム情報ファイル読み込み( %s )", pszPath);
    // Unlike the scroll record there is one valid length; a shorter file fails and leaves *pInfo
    // alone.
    return ReadExact(pszPath, pInfo);
}

int CVyrRecordFiles::LoadZoomInfo(const char* pszPathAnsi, VYR_ZOOM_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadZoomInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadSlideInfo(const char16_t* pszPath, VYR_SLIDE_INFO* pInfo, int& nCount)
{
    // On entry nCount is the capacity of pInfo, so a value of 0 or less leaves nothing to load
    // into.
    if (IsEmptyPath(pszPath) || pInfo == nullptr || nCount <= 0) return 0;
    Notice(2, u"スライド情報ファイル読み込み( %s )", pszPath);
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    int bOk = 0;
    int32_t nFileCount = 0;
    int nCapacity = nCount;
    // The file starts with a 32-bit record count, followed directly by the records. BoundCount may
    // lower nCapacity to that count.
    if (CVyrFiles::FileRead(&file, &nFileCount, sizeof(nFileCount)) == sizeof(nFileCount) &&
        BoundCount(pszPath, nFileCount, nCapacity)) {
        const UINT cb = static_cast<UINT>(nCapacity) * sizeof(VYR_SLIDE_INFO);
        // A file with 0 records succeeds without a read. If the block is short the result is 0,
        // though pInfo may already hold part of it.
        bOk = cb == 0 || CVyrFiles::FileRead(&file, pInfo, cb) == cb;
        // Changed only on success, so after a failure nCount still tells the caller's capacity.
        if (bOk) nCount = nCapacity;
    }
    CVyrFiles::FileClose(&file);
    return bOk;
}

int CVyrRecordFiles::LoadSlideInfo(const char* pszPathAnsi, VYR_SLIDE_INFO* pInfo, int& nCount)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadSlideInfo(WidePath(pszPathAnsi).GetString(), pInfo, nCount);
}

namespace {

// Reads the header of an animation file and then at most nCount records
// into the array that alloc(n) hands back for the bounded count n.
template <typename TAlloc>
int ReadAnime(const char16_t* pszPath, int& nCount, TAlloc alloc)
{
    // Both LoadAnimeInfo forms share this reader and differ only in where alloc puts the records.
    // nCount is the capacity on entry and the number of records read on success.
    Notice(2, u"アニメ情報ファイル読み込み( %s )", pszPath);
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    int bOk = 0;
    int32_t nMarker = 0, nFileCount = 0;
    char szName[260];
    int nCapacity = nCount;
    // The header is a 4-byte marker, a 260-byte name and a 4-byte count, so records start at byte
    // 268. Marker and name are read just to move past them; the chain stops at the first short
    // read.
    if (CVyrFiles::FileRead(&file, &nMarker, sizeof(nMarker)) == sizeof(nMarker) &&
        CVyrFiles::FileRead(&file, szName, sizeof(szName)) == sizeof(szName) &&
        CVyrFiles::FileRead(&file, &nFileCount, sizeof(nFileCount)) == sizeof(nFileCount) &&
        BoundCount(pszPath, nFileCount, nCapacity)) {
        const UINT cb = static_cast<UINT>(nCapacity) * sizeof(VYR_ANIME_INFO);
        // alloc is not called when there are no records, so it must not be relied on for other
        // work.
        bOk = cb == 0 || CVyrFiles::FileRead(&file, alloc(nCapacity), cb) == cb;
        if (bOk) nCount = nCapacity;
    }
    CVyrFiles::FileClose(&file);
    return bOk;
}

} // namespace

int CVyrRecordFiles::LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO* pInfo, int& nCount)
{
    if (IsEmptyPath(pszPath) || pInfo == nullptr || nCount < 0) return 0;
    // The caller's array already has space for nCount records, and the bounded count never exceeds
    // that.
    return ReadAnime(pszPath, nCount, [pInfo](int) { return pInfo; });
}

int CVyrRecordFiles::LoadAnimeInfo(const char16_t* pszPath, VYR_ANIME_INFO_W* pInfo, int& nCount)
{
    if (IsEmptyPath(pszPath) || pInfo == nullptr || nCount < 0) return 0;
    std::vector<VYR_ANIME_INFO> records;
    // Records are collected in the byte form first. The vector gets its size only once the file's
    // count has been bounded, so a large capacity alone allocates nothing.
    if (!ReadAnime(pszPath, nCount, [&records](int n) {
            records.resize(n);
            return records.data();
        }))
        return 0;
    // On success nCount equals the number of records read, so both arrays cover the index; with 0
    // records the loop does not run.
    for (int i = 0; i < nCount; ++i) MBtoWCAnimeInfo(&records[i], &pInfo[i]);
    return 1;
}

int CVyrRecordFiles::LoadAnimeInfo(const char* pszPathAnsi, VYR_ANIME_INFO* pInfo, int& nCount)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadAnimeInfo(WidePath(pszPathAnsi).GetString(), pInfo, nCount);
}

int CVyrRecordFiles::SaveMovieInfo(const char16_t* pszPath, const char16_t* pszMoviePath, int nLoopCnt,
                                   int nEndMode)
{
    if (IsEmptyPath(pszPath) || IsEmptyPath(pszMoviePath)) return 0;
    // Converts the movie path to code page 932 and calls the overload with the byte path, which
    // does the writing.
    return SaveMovieInfo(pszPath, kw::Utf16ToCp932(pszMoviePath).c_str(), nLoopCnt, nEndMode);
}

int CVyrRecordFiles::SaveMovieInfo(const char16_t* pszPath, const char* pszMoviePathAnsi, int nLoopCnt,
                                   int nEndMode)
{
    if (IsEmptyPath(pszPath) || pszMoviePathAnsi == nullptr || pszMoviePathAnsi[0] == '\0') return 0;
    Notice(1, u"動画情報ファイル書き込み( %s )", pszPath);
    CFile file;
    if (!CVyrFiles::FileOpenW(&file, pszPath)) return 0;
    // Three lines, each ended by CR LF: path, loop count, end mode. With a loop count of 3 and an
    // end mode of 1, the lines after the path are "3" and "1". LoadMovieInfo relies on this order.
    const std::string lines[] = {pszMoviePathAnsi, "\r\n", std::to_string(nLoopCnt), "\r\n",
                                 std::to_string(nEndMode), "\r\n"};
    int bOk = 1;
    for (const std::string& line : lines) {
        if (!CVyrFiles::FileWrite(&file, line.data(), static_cast<UINT>(line.size()))) {
            bOk = 0;
            // The file is still closed below; pieces written before the failure remain in it.
            break;
        }
    }
    CVyrFiles::FileClose(&file);
    return bOk;
}

int CVyrRecordFiles::SaveMovieInfo(const char* pszPathAnsi, const char* pszMoviePathAnsi, int nLoopCnt,
                                   int nEndMode)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveMovieInfo(WidePath(pszPathAnsi).GetString(), pszMoviePathAnsi, nLoopCnt, nEndMode);
}

int CVyrRecordFiles::LoadMovieInfo(const char16_t* pszPath, VYR_MOVIE_INFO_W* pInfo)
{
    if (IsEmptyPath(pszPath) || pInfo == nullptr) return 0;
    Notice(2, u"動画情報ファイル読み込み( %s )", pszPath);
    std::vector<CString> lines;
    // A file that opens but holds no line has no path and is refused too.
    if (ReadAnsiTextLines(pszPath, lines) <= 0 || lines.empty()) return 0;
    // The in-memory path holds 260 characters; a longer line is cut there.
    const CString strPath = lines[0].Left(260);
    // Zeroed in full first, so the path is terminated whatever its length, and nothing of a longer
    // old path is left.
    std::fill(std::begin(pInfo->MoviePath), std::end(pInfo->MoviePath), u'\0');
    std::copy(strPath.str().begin(), strPath.str().end(), pInfo->MoviePath);
    // A missing line counts as 1: a file with the path and "3" gives a loop count of 3 and an end
    // mode of 1.
    auto number = [&lines](size_t i) { return i < lines.size() ? VyrTextToInt(lines[i]) : 1; };
    pInfo->MovieLoopCnt = number(1);
    pInfo->MovieEndMode = number(2);
    return 1;
}

int CVyrRecordFiles::LoadMovieInfo(const char* pszPathAnsi, VYR_MOVIE_INFO* pInfo)
{
    if (pszPathAnsi == nullptr || pInfo == nullptr) return 0;
    VYR_MOVIE_INFO_W info{};
    const int bOk = LoadMovieInfo(WidePath(pszPathAnsi).GetString(), &info);
    // Runs on failure as well; info is then still blank, so the caller's record is blanked and
    // only the result tells that nothing was loaded.
    WCtoMBMovieInfo(&info, pInfo);
    return bOk;
}

int CVyrRecordFiles::SaveCompInfo(const char16_t* pszPath, const VYR_COMP_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"合成テロップ情報ファイル書き込み( %s )", pszPath);
    return WriteWhole(pszPath, pInfo, sizeof(*pInfo), CVyrFiles::m_WriteFlag);
}

int CVyrRecordFiles::SaveCompInfo(const char* pszPathAnsi, const VYR_COMP_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveCompInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadCompInfo(const char16_t* pszPath, VYR_COMP_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"合成テロップ情報ファイル読み込み( %s )", pszPath);
    // All or nothing: a file shorter than the record leaves *pInfo as it was.
    return ReadExact(pszPath, pInfo);
}

int CVyrRecordFiles::LoadCompInfo(const char* pszPathAnsi, VYR_COMP_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadCompInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadLayerInfo(const char16_t* pszPath, VYR_LAYER_INFO* pInfo)
{
    if (IsEmptyPath(pszPath) || pInfo == nullptr) return 0;
    Notice(2, u"レイヤー情報ファイル読み込み( %s )", pszPath);
    // Files shorter than the record are accepted, so the fields they do not reach must read as
    // zero. The old contents are gone even when the load fails.
    std::memset(pInfo, 0, sizeof(*pInfo));
    if (ReadWhole(pszPath, pInfo, sizeof(*pInfo)) <= 0) return 0;
    // Readers walk the step array and open one file per layer by these
    // counts, so neither may leave the range the record holds.
    pInfo->LayerStepSize = std::clamp<int16_t>(pInfo->LayerStepSize, 0, VYR_LAYER_STEP_MAX);
    // Same limit as the step size: a stored count of -1 becomes 0, and one above
    // VYR_LAYER_STEP_MAX becomes that maximum.
    pInfo->LayerCount = std::clamp<int16_t>(pInfo->LayerCount, 0, VYR_LAYER_STEP_MAX);
    return 1;
}

int CVyrRecordFiles::LoadLayerInfo(const char* pszPathAnsi, VYR_LAYER_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadLayerInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::Load3DDveInfo(const char16_t* pszPath, VYR_3DDVE_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"３ＤＤＶＥ情報ファイル読み込み( %s )", pszPath);
    // Reads straight into the caller's record without clearing it. A shorter file is accepted and
    // leaves the later fields as they were, so the caller sets its defaults beforehand.
    if (ReadWhole(pszPath, pInfo, sizeof(*pInfo)) <= 0) return 0;
    // Keeps the count within 0 to VYR_3DDVE_ENTRY_MAX, so a loop over the entries stays inside the
    // record.
    pInfo->EntryCount = std::clamp<int16_t>(pInfo->EntryCount, 0, VYR_3DDVE_ENTRY_MAX);
    return 1;
}

int CVyrRecordFiles::Load3DDveInfo(const char* pszPathAnsi, VYR_3DDVE_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return Load3DDveInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

// ---------------------------------------------------------------------------
// Auto-play, option, comment and recorder files

int CVyrRecordFiles::SaveAutoPlayInfo(const char16_t* pszPath, const VYR_AUTOPLAY_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"自動送出情報ファイル書き込み( %s )", pszPath);
    // Opened without truncation: bytes that an existing file has behind the record survive the
    // save.
    return WriteWhole(pszPath, pInfo, sizeof(*pInfo), CVyrFiles::m_WriteFlag | kNoTruncate);
}

int CVyrRecordFiles::SaveAutoPlayInfo(const char* pszPathAnsi, const VYR_AUTOPLAY_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveAutoPlayInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadAutoPlayInfo(const char16_t* pszPath, VYR_AUTOPLAY_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"自動送出情報ファイル読み込み( %s )", pszPath);
    // Matches the untruncated save: extra bytes behind the record are ignored, while a shorter
    // file fails.
    return ReadExact(pszPath, pInfo);
}

int CVyrRecordFiles::LoadAutoPlayInfo(const char* pszPathAnsi, VYR_AUTOPLAY_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadAutoPlayInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::SaveTouchOptInfo(const char16_t* pszPath, const VYR_TOUCH_OPT_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"タッチシステムオプション情報ファイル書き込み( %s )", pszPath);
    return WriteWhole(pszPath, pInfo, sizeof(*pInfo), CVyrFiles::m_WriteFlag);
}

int CVyrRecordFiles::SaveTouchOptInfo(const char* pszPathAnsi, const VYR_TOUCH_OPT_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveTouchOptInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadTouchOptInfo(const char16_t* pszPath, VYR_TOUCH_OPT_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"タッチシステムオプション情報ファイル読み込み( %s )", pszPath);
    return ReadExact(pszPath, pInfo);
}

int CVyrRecordFiles::LoadTouchOptInfo(const char* pszPathAnsi, VYR_TOUCH_OPT_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadTouchOptInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::SaveAutoPlayTimeInfo(const char16_t* pszPath, const VYR_AUTOPLAY_TIMESET_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(1, u"自動送出時間情報ファイル書き込み( %s )", pszPath);
    // Bounds the column index used on each row below; a count out of range would read past the
    // row. Element 0 is not counted, so a row holds one value more than it has columns.
    const int nColumns = std::clamp(pInfo->ColumnCount, 0, VYR_AUTOPLAY_TIME_COLUMNS);
    CFile file;
    if (!CVyrFiles::FileOpenW(&file, pszPath)) return 0;
    std::vector<std::string> lines;
    std::string line = kw::Utf16ToCp932(u"可変表示秒数");
    // With 2 columns the header reads 可変表示秒数,1枚目,2枚目.
    for (int c = 1; c <= nColumns; ++c) line += "," + std::to_string(c) + kw::Utf16ToCp932(u"枚目");
    lines.push_back(line + "\r\n");
    // Writes all rows of the table, used or not. A row of 10, 3 and 7 with 2 columns becomes the
    // line "10,3,7".
    for (const auto& row : pInfo->Value) {
        line = std::to_string(row[0]);
        for (int c = 1; c <= nColumns; ++c) line += "," + std::to_string(row[c]);
        lines.push_back(line + "\r\n");
    }
    for (const std::string& text : lines) {
        if (!CVyrFiles::FileWrite(&file, text.data(), static_cast<UINT>(text.size()))) {
            CVyrFiles::FileClose(&file);
            return 0;
        }
    }
    FlushQuietly(&file);
    CVyrFiles::FileClose(&file);
    return 1;
}

int CVyrRecordFiles::SaveAutoPlayTimeInfo(const char* pszPathAnsi, const VYR_AUTOPLAY_TIMESET_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return SaveAutoPlayTimeInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

int CVyrRecordFiles::LoadAutoPlayTimeInfo(const char16_t* pszPath, VYR_AUTOPLAY_TIMESET_INFO* pInfo)
{
    if (pszPath == nullptr || pInfo == nullptr) return 0;
    Notice(2, u"自動送出時間情報ファイル読み込み( %s )", pszPath);
    std::vector<CString> lines;
    // Left before the record is cleared, so a file that cannot be read keeps the caller's table.
    if (ReadAnsiTextLines(pszPath, lines) <= 0) return 0;
    // Rows and columns that the file lacks stay 0, and ColumnCount starts from 0 for the maximum
    // taken below.
    std::memset(pInfo, 0, sizeof(*pInfo));
    // Line 0 is the header.
    for (size_t r = 0; r < VYR_AUTOPLAY_TIME_ROWS && r + 1 < lines.size(); ++r) {
        const CString& strLine = lines[r + 1];
        int nField = 0;
        int nStart = 0;
        // Takes "10,3,7" apart: the comma at 2 gives 10 for field 0, the comma at 4 gives 3 for
        // field 1, and the rest without a comma gives 7 for field 2.
        for (;;) {
            const int nComma = strLine.Find(u',', nStart);
            const CString strField = nComma < 0 ? strLine.Mid(nStart) : strLine.Mid(nStart, nComma - nStart);
            pInfo->Value[r][nField] = VyrTextToInt(strField);
            // The second test comes before the increment, so nField stops at the last valid index
            // and further fields of a long line are ignored.
            if (nComma < 0 || nField == VYR_AUTOPLAY_TIME_COLUMNS) break;
            ++nField;
            nStart = nComma + 1;
        }
        // nField is the index of the last field, which equals the number of columns after element
        // 0; "10,3,7" gives 2. The widest row decides.
        pInfo->ColumnCount = std::max(pInfo->ColumnCount, nField);
    }
    return 1;
}

int CVyrRecordFiles::LoadAutoPlayTimeInfo(const char* pszPathAnsi, VYR_AUTOPLAY_TIMESET_INFO* pInfo)
{
    if (pszPathAnsi == nullptr) return 0;
    return LoadAutoPlayTimeInfo(WidePath(pszPathAnsi).GetString(), pInfo);
}

namespace {

int WriteText(const char16_t* pszPath, const char16_t* pszText)
{
    // Goes through CKwTextFile, as the loaders of these files do, and not through the code page
    // 932 reader used for movie and time files. Saving and loading must stay on the same class.
    CKwTextFile file;
    if (!CVyrFiles::FileOpenW(&file, pszPath)) return 0;
    const int bOk = CVyrFiles::FileWriteString(&file, pszText);
    CVyrFiles::FileClose(&file);
    return bOk;
}

} // namespace

int CVyrRecordFiles::SaveCommentTxt(const char16_t* pszPath, const char16_t* pszText)
{
    if (pszPath == nullptr || pszText == nullptr) return 0;
    Notice(1, u"コメントテキストファイル書き込み( %s )", pszPath);
    return WriteText(pszPath, pszText);
}

int CVyrRecordFiles::LoadCommentTxt(const char16_t* pszPath, CString& strText)
{
    if (pszPath == nullptr) return 0;
    Notice(2, u"コメントテキストファイル読み込み( %s )", pszPath);
    // A file that does not exist is a valid empty comment and gives 1. One that exists but cannot
    // be opened gives 0 and leaves strText as it was.
    if (!CVyrFiles::FileStat(pszPath)) {
        strText.Empty();
        return 1;
    }
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    strText.Empty();
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        // Joins the lines with LF and adds none after the last. The lines "a", "" and "b" give a,
        // LF, LF, b; empty lines before the first text leave no trace, because strText is still
        // empty then.
        if (!strText.IsEmpty()) strText += u'\n';
        strText += strLine;
    }
    CVyrFiles::FileClose(&file);
    return 1;
}

int CVyrRecordFiles::SaveRecorderInfo(const char16_t* pszPath, const char16_t* pszText)
{
    if (pszPath == nullptr || pszText == nullptr) return 0;
    Notice(1, u"レコーダー情報ファイル書き込み( %s )", pszPath);
    return WriteText(pszPath, pszText);
}

int CVyrRecordFiles::LoadRecorderInfo(const char16_t* pszPath, CString& strText)
{
    if (pszPath == nullptr) return 0;
    Notice(2, u"レコーダー情報ファイル読み込み( %s )", pszPath);
    CKwTextFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    // Reads the first line only, and its result is also the result of the load.
    const int nResult = CVyrFiles::FileReadString(&file, strText);
    CVyrFiles::FileClose(&file);
    return nResult;
}

// ---------------------------------------------------------------------------
// Scene-store root of a caption

CString CVyrRecordFiles::GetLocalCompDBFolder(const char16_t* pszFolder, const char16_t* pszTitle)
{
    // Lower-case and katakana areas live under the folder of the caption
    // itself: <root>\<area>\<number>\<area><number>.ext
    if (pszFolder == nullptr || pszTitle == nullptr) return CString();
    CString strTitle(pszTitle);
    // A valid title is one area character and a three-character number, so other lengths cannot be
    // matched against the folder.
    if (strTitle.GetLength() != 4) return CString();
    if (!CVyrFiles::CheckQvsAreaChar(strTitle[0], 0) || !CVyrFiles::CheckQvsAddrStr(strTitle.Mid(1)))
        return CString();
    CString strFolder(pszFolder);
    // Accepts the folder with or without a trailing backslash. The length test comes first, so an
    // empty folder is not indexed at -1.
    if (strFolder.GetLength() > 0 && strFolder[strFolder.GetLength() - 1] == u'\\')
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    // The shortest folder that can match has 8 characters: c:\a\123 is a three-character root and
    // the five-character tail.
    if (strFolder.GetLength() <= 7) return CString();
    // Both sides are lowered to compare without regard to case; the root returned is therefore in
    // lower case too.
    strTitle.MakeLower();
    strFolder.MakeLower();
    const CString strTail = CString(strTitle[0]) + u"\\" + strTitle.Mid(1);
    if (strFolder.Right(5) != strTail) return CString();
    return strFolder.Left(strFolder.GetLength() - 5);
}

CString CVyrRecordFiles::GetCompDBFolder(const char16_t* pszFullPath, const CCptSystemEnv* pEnv, int nAddress,
                                         int nStoreNumber)
{
    const CString strFullPath(pszFullPath);
    // Integer division: 31999 gives 31 and goes on to the store lists, 32000 gives 32 and is
    // resolved from the path alone. That branch works without pEnv, which is why the null test
    // comes after it.
    if (nAddress / 1000 > 31) {
        CString strDrive, strDir, strTitle, strExt;
        kw::SplitPath(strFullPath, &strDrive, &strDir, &strTitle, &strExt);
        if (strDrive.GetLength() > 256 || strDir.GetLength() > 256) return CString();
        return GetLocalCompDBFolder((strDrive + strDir).GetString(), strTitle.GetString());
    }
    if (pEnv == nullptr) return CString();
    CString strName, strPath, strText;
    int nNumber = 0;
    // A store number other than 0 decides by itself: the path is not looked at, and a number that
    // is not in the list gives an empty string.
    if (nStoreNumber != 0) {
        for (int i = 0; pEnv->GetQVSList(strName, strPath, nNumber, strText, i); ++i)
            if (nNumber == nStoreNumber) return strName;
        return CString();
    }
    CString strValue;
    // Without a number, the first list entry that is a prefix of the path wins, ignoring case. Its
    // index i is then used in the QVS list, so both lists must run in parallel. Where one entry is
    // the beginning of another, their order decides.
    for (int i = 0; pEnv->GetScList(strValue, strPath, i); ++i) {
        if (strFullPath.Left(strValue.GetLength()).CompareNoCase(strValue) == 0)
            return pEnv->GetQVSList(strName, strPath, i) ? strName : CString();
    }
    return CString();
}

int CVyrRecordFiles::CalcEventInfoTakeCount(const VYR_EVENT_INFO_W* pInfo, int bFlag)
{
    if (!pInfo) return 0;
    // The call needs places for the in and out counts; only its return value is passed on here.
    int nIn = 0, nOut = 0;
    return CCalcTakeCount::CalcEventInfoTakeCount(pInfo, bFlag, 0, nullptr, nIn, nOut);
}

int CVyrRecordFiles::CalcEventInfoTakeCount(const VYR_EVENT_INFO* pInfo, int bFlag)
{
    if (!pInfo) return 0;
    // Widened so that both record forms are counted by the same code; the temporary record is
    // freed on return.
    auto pWide = std::make_unique<VYR_EVENT_INFO_W>();
    MBtoWCEventInfo(pInfo, pWide.get());
    return CalcEventInfoTakeCount(pWide.get(), bFlag);
}
