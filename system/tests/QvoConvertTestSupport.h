#pragma once
// Draw files written by the tests: records built field by field, a private
// folder per test, and the table read back as plain texts.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/FilesTestSupport.h"
#include "system/drawfile/QvoConvert.h"

// One record of nFields fields: field 0 the name, the given fields set and
// every other field "0"; each field followed by a comma, as the engine and
// the converter write them.
inline std::string QvoRecord(const std::string& strName, int nFields, const std::map<int, std::string>& fields = {})
{
    std::string str = strName + ",";
    for (int i = 1; i < nFields; ++i) {
        auto it = fields.find(i);
        str += (it == fields.end() ? std::string("0") : it->second) + ",";
    }
    return str;
}

// An ITEM_BASE line: type, position and size, visible and lock flags and
// the quoted tag name in field 23, 43 fields in all.
inline std::string QvoItemBase(int nType, const std::string& strTag, int x = 0, int y = 0, int cx = 10, int cy = 10)
{
    return QvoRecord("ITEM_BASE", 43,
                     {{1, std::to_string(nType)}, {3, std::to_string(x)}, {4, std::to_string(y)},
                      {5, std::to_string(cx)}, {6, std::to_string(cy)}, {7, "1"}, {23, "\"" + strTag + "\""},
                      {30, "\"\""}});
}

inline std::string QvoLines(std::initializer_list<std::string> lines, const char* pszEnd = "\r\n")
{
    std::string str;
    for (const std::string& line : lines) str += line + pszEnd;
    return str;
}

class CQvoFileTest : public CTempRootTest {
protected:
    CString Path(const char* pszName) const { return CString(m_strRoot + "/" + pszName); }
    void WriteFile(const char* pszName, const std::string& bytes) const
    {
        std::ofstream(Path(pszName).ToUtf8(), std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* pszName) const
    {
        std::ifstream in(Path(pszName).ToUtf8(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Loads bytes through a file, as a tool would.
    int LoadBytes(CQvoConvert& qvo, const std::string& bytes, const char* pszName = "in.qvo") const
    {
        WriteFile(pszName, bytes);
        return qvo.Load(Path(pszName));
    }
    std::string SavedBytes(CQvoConvert& qvo, const char* pszName = "out.qvo") const
    {
        EXPECT_EQ(qvo.Save(Path(pszName)), 1);
        return ReadFile(pszName);
    }
};

// The record names of the table, one per line, for comparing whole tables.
inline std::string QvoRecordNames(const CQvoConvert& qvo)
{
    std::string str;
    for (int64_t i = 0; i < qvo.GetLineSize(); ++i) {
        const char16_t* p = qvo.DataGetAt(i, 0);
        str += (p ? CString(p).ToUtf8() : std::string()) + "\n";
    }
    return str;
}
