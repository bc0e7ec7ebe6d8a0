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

// An ITEM_BASE line exactly as the engine's writer writes it for a new
// object of that type at that place with those tag names, shown and not
// locked, on a shown layer outside any group: the type, its name, the
// frame-buffer rectangle, visibility 7, lock 8, the tag name 22, the pending
// move 27 and 28, the second tag name 29, the lock and visibility with the
// enclosing groups 40 and 41, and 48 fields after the record name in all.
// The engine's tests hold this line against the engine's writer.
inline std::string QvoItemBase(int nType, const std::string& strTag, int x = 0, int y = 0, int cx = 10, int cy = 10,
                               const std::string& strTag2 = "")
{
    static const std::map<int, std::string> kNames = {
        {1, "Text"},     {2, "Line"},         {3, "Plolyline"}, {4, "Rect"},    {5, "Ellipse"},
        {6, "RegPolygon"}, {7, "Polygon"},    {8, "BezierCurve"}, {9, "Picture"}, {10, "Group"},
        {11, "Slide"},   {12, "Anime"},       {14, "SplineCurve"}, {15, "Movie"}, {16, "3D"},
        {17, "Movie2"},  {18, "ContImage"},   {19, "Video"},    {20, "PixTimer"}, {21, "TxtTimer"},
        {22, "AfterEffects"}, {81, "Logo"}};
    const auto it = kNames.find(nType);
    const std::string strName = it == kNames.end() ? std::string() : it->second;
    return "ITEM_BASE," + std::to_string(nType) + ",\"" + strName + "\"," + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(cx) + "," + std::to_string(cy) +
           ",1,0,1,16,1,1,0,1,0,0.0000,0.0000,0.0000,0,0,0,\"" + strTag + "\",0,0,0,0,0,0,\"" + strTag2 +
           "\",0,0,0,0,0,0,0,0,0,0,0,1,2,1,0,0,0,0,";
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
