/*
 * Carries typhoon file text between disk and fixed-width fields: a converted path is opened, lines
 * are read into one reused buffer, split into tokens and copied into fields. Lines and tokens are
 * views into that buffer, so they must be used or stored before the next line is read.
 */
#include "datareaders/WindTrackText.h"

#include "platform/CodePage.h"
#include "platform/SafeWrite.h"

#include <cstring>

namespace windtrack {

std::optional<std::string> FileSystemPath(const char* pszAnsiPath)
{
    bool bOk = true;
    const std::u16string wide = kw::Cp932ToUtf16(pszAnsiPath, true, &bOk);
    if (!bOk)
        return std::nullopt;
    std::string utf8 = kw::Utf16ToUtf8(wide, true, &bOk);
    if (!bOk)
        return std::nullopt;
    return utf8;
}

CTextLineReader::CTextLineReader(std::size_t cbBuffer) : m_buffer(cbBuffer) {}

CTextLineReader::~CTextLineReader()
{
    if (m_pFile)
        std::fclose(m_pFile);
}

bool CTextLineReader::Open(const char* pszAnsiPath)
{
    const std::optional<std::string> path = FileSystemPath(pszAnsiPath);
    if (!path)
        return false;
    // Binary mode keeps the CR of a CR LF line end, so it stays in the last token unless named as
    // a delimiter.
    m_pFile = std::fopen(path->c_str(), "rb");
    return m_pFile != nullptr;
}

bool CTextLineReader::Next(std::string_view& line)
{
    if (!m_pFile || !std::fgets(m_buffer.data(), static_cast<int>(m_buffer.size()), m_pFile))
        return false;
    line = std::string_view(m_buffer.data(), std::strlen(m_buffer.data()));
    return true;
}

std::optional<std::string_view> CStrtokSplitter::Next(std::string_view delimiters)
{
    const std::size_t nStart = m_rest.find_first_not_of(delimiters);
    if (nStart == std::string_view::npos) {
        // Emptying the rest makes later calls end too, even with other delimiters.
        m_rest = {};
        return std::nullopt;
    }
    m_rest.remove_prefix(nStart);
    const std::size_t nEnd = m_rest.find_first_of(delimiters);
    // For "a,,b" split at commas, the first call returns "a" and leaves ",b"; the second skips
    // that comma and returns "b".
    const std::string_view token = m_rest.substr(0, nEnd);
    // The delimiter that ended the token is consumed with it.
    m_rest = nEnd == std::string_view::npos ? std::string_view{} : m_rest.substr(nEnd + 1);
    return token;
}

bool StoreField(char* pField, std::size_t nWidth, std::string_view token)
{
    // Checked before any copying, so a refused token leaves the field unchanged.
    if (token.size() > nWidth)
        return false;
    std::memcpy(pField, token.data(), token.size());
    // At least one byte is cleared, which ends the text: "12" in width 4 copies 2 bytes and clears
    // 3.
    std::memset(pField + token.size(), 0, nWidth + 1 - token.size());
    return true;
}

std::string_view FieldText(const char* pField, std::size_t cbAvail)
{
    return std::string_view(pField, strnlen(pField, cbAvail));
}

bool WriteWholeFile(const std::string& strFsPath, const std::string& content)
{
    return kw::SafeWriteLocalFile(strFsPath, content.data(), content.size()) == 0;
}

} // namespace windtrack
