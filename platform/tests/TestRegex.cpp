/*
 * Builds a std::regex from the pattern on each call, so a malformed pattern throws
 * std::regex_error into the calling test.
 */
#include "platform/tests/TestRegex.h"

#include <regex>

namespace kwtest {

bool RegexMatch(const std::string& strText, const std::string& strPattern)
{
    return std::regex_match(strText, std::regex(strPattern));
}

std::string RegexReplace(const std::string& strText, const std::string& strPattern, const std::string& strWith)
{
    return std::regex_replace(strText, std::regex(strPattern), strWith);
}

}  // namespace kwtest
