#pragma once
// Regular expressions for the tests that check a text by pattern (ECMAScript,
// as std::regex reads them). <regex> and its templates cost each file that
// included it some two seconds to compile; here they are compiled once.

#include <string>

namespace kwtest {

// Whether the whole of strText matches strPattern.
bool RegexMatch(const std::string& strText, const std::string& strPattern);

// strText with every match of strPattern replaced by strWith ($& and $1 as
// std::regex_replace takes them).
std::string RegexReplace(const std::string& strText, const std::string& strPattern, const std::string& strWith);

}  // namespace kwtest
