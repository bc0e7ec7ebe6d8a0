#pragma once
// Text-file plumbing shared by the two typhoon file kinds: ANSI paths,
// bounded line reading, the C tokenizer's splitting rules without its
// hidden state, bounded field storing and whole-file writing.
// Internal to WindTrackIo64.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace windtrack {

// The file-system name of an ANSI (code page 932) path; nullopt when the
// path does not convert.
std::optional<std::string> FileSystemPath(const char* pszAnsiPath);

// Reads lines the way fgets does into a buffer of cbBuffer bytes: at most
// cbBuffer - 1 characters, the line end kept; a longer line continues as
// the next one. A line ends at its first NUL, as it does for C string code.
class CTextLineReader {
public:
    explicit CTextLineReader(std::size_t cbBuffer);
    ~CTextLineReader();
    CTextLineReader(const CTextLineReader&) = delete;
    CTextLineReader& operator=(const CTextLineReader&) = delete;

    bool Open(const char* pszAnsiPath);
    // False at the end of the file (or on a read error).
    bool Next(std::string_view& line);

private:
    std::FILE* m_pFile = nullptr;
    std::vector<char> m_buffer;
};

// Splits a line as strtok does: runs of delimiters are skipped, so no
// token is ever empty. Each call may name its own delimiters.
class CStrtokSplitter {
public:
    explicit CStrtokSplitter(std::string_view line) : m_rest(line) {}
    std::optional<std::string_view> Next(std::string_view delimiters);

private:
    std::string_view m_rest;
};

// Stores a token in a field of width nWidth (nWidth + 1 bytes): false when
// the token is longer. The bytes after the text are cleared.
bool StoreField(char* pField, std::size_t nWidth, std::string_view token);

// The text of a stored field as C code would see it: up to its NUL, but
// never past cbAvail, the bytes from the field to the end of the caller's
// record. An unterminated field thus runs into the next one, as it does
// in C, without reading past the record.
std::string_view FieldText(const char* pField, std::size_t cbAvail);

// Writes the whole file under a temporary name beside it and renames it
// over the target only when every byte is written, so a failed write leaves
// any earlier file untouched and no partial one.
bool WriteWholeFile(const std::string& strFsPath, const std::string& content);

} // namespace windtrack
