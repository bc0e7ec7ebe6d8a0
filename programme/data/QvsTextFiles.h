#pragma once
// The reading and writing that the programme files of the library share:
// "QVS.MST", "EventEx.Dat" and its variants.
//
// They come from other workstations of the store, so a file is read only
// when its size is within kMaxQvsTextFileBytes (a larger one reads as
// unreadable), and a value's fields are split in one pass, never by
// looking each field up from the start of its line. A written file replaces
// the old one whole: a reader finds the old text or the new, never a mix,
// also when the writer dies or the disk is full.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptEnvFile;

namespace qvs {

// Far above the largest real file (600 pages of long titles and parent
// titles), far below
// what a reader should hold.
constexpr ULONGLONG kMaxQvsTextFileBytes = 2 * 1024 * 1024;

// True for a plain file of at most nMaxBytes. One look at the file, where
// CFile::GetStatus takes four: a list of 500 programmes asks 500 times.
bool IsPlainFileWithin(const CString& strPath, ULONGLONG nMaxBytes);

// CCptEnvFile::Load of the file once its size is known to be within the
// bound; 0 (and an empty reader) when it is missing, not a plain file, too
// large or cannot be opened.
int LoadBoundedEnvFile(CCptEnvFile& env, const CString& strPath);

// The fields of a CSV value, at most nMax, each as CKwTextFile::GetCsvData
// finds it (a field GetCsvData would not find is not in the list).
std::vector<CString> SplitCsvFields(std::u16string_view value, size_t nMax);

// The text after the line's first "=" (empty without one).
CString GetValueText(const CString& strLine);

// Appends n in decimal as "%d" writes it. A master's save writes some
// hundred numbers and a playlist's up to 1 800: formatted one by one they
// were most of the save.
void AppendDecimal(CString& str, int n);

// True for a text of one or more of the digits 0 to 9 and nothing else.
bool IsDigitsOnly(const CString& strText);

// Writes the text as code page 932 without a byte-order mark, every "\n"
// as CR LF; characters outside the code page become "?". The file is
// written beside its target and renamed over it. Returns 1, or 0 with
// QvsGetLastError set to the cause as an errno value.
int WriteAnsiTextWhole(const CString& strPath, const CString& strText);

// The errno value that stands for a CFileException cause, for
// GetSystemErrorText.
int ErrnoOfFileCause(int nCause);

} // namespace qvs
