/*
 * Tests a file's type and execute bits, and masks control characters in text bound for a log.
 */
#include "platform/PlainFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kw {

bool IsPlainFile(const std::string& strLocalPath)
{
    std::error_code ec;
    const auto st = std::filesystem::status(strLocalPath, ec);
    // A path that can't be examined, such as a missing one, counts as not plain.
    if (ec || st.type() != std::filesystem::file_type::regular) return false;
    using std::filesystem::perms;
    return (st.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) == perms::none;
}

CString LoggableText(const CString& strText)
{
    std::u16string s = strText.GetString();
    std::replace_if(s.begin(), s.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; }, u'?');
    return CString(s.c_str());
}

} // namespace kw
