#pragma once
// Draw-file fixtures shared by the reader and writer tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/MemFile.h"

namespace qvotest {

// The lines a writer produced, indentation kept, each byte widened (the
// tests write ASCII lines).
inline std::vector<std::u16string> Lines(CMemFile& file)
{
    file.SeekToBegin();
    std::vector<std::u16string> lines;
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Indentation is part of what a writer produces, so split by hand.
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = bytes.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2) {
        std::u16string line;
        for (char ch : bytes.substr(nStart, nEnd - nStart)) line += static_cast<char16_t>(static_cast<unsigned char>(ch));
        lines.push_back(line);
    }
    EXPECT_EQ(nStart, bytes.size()) << "every line ends with CR LF";
    return lines;
}

// A file holding the given lines, ready to read after the first: readers
// are handed the first line and read the rest themselves.
struct CLineFile {
    explicit CLineFile(std::vector<std::string> lines)
    {
        for (size_t i = 1; i < lines.size(); ++i) m_text += lines[i] + "\r\n";
        m_file.Write(m_text.data(), static_cast<UINT>(m_text.size()));
        m_file.SeekToBegin();
        m_strLine = CString(lines.empty() ? std::string() : lines[0]);
    }
    std::string m_text;
    CMemFile m_file;
    CString m_strLine;
};

} // namespace qvotest
