#pragma once
// What the font replacer's tests share: draw files of text blocks in given
// fonts, the log lines caught as they are written, and message boxes
// answered as the test says.

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "system/base/VyrLog.h"
#include "system/tests/QvoConvertTestSupport.h"

namespace fctest {

struct Block {
    std::string strFont;
    int nSize;
};

// A draw file with one text object per entry of texts, holding its blocks,
// and a box between them.
inline std::string DrawFile(const std::vector<std::vector<Block>>& texts)
{
    std::string str = "QVO4,1,0,2,0,0,0,0,0,\"t\",\r\nLAYER,0,\r\n";
    int n = 0;
    for (const auto& blocks : texts) {
        str += QvoItemBase(1, "text" + std::to_string(n++)) + "\r\n";
        str += QvoRecord("ITEM_EX", 27, {{1, "0"}}) + "\r\nTEXT_START,\r\n";
        for (const Block& b : blocks) {
            str += QvoRecord("TEXT_DATA", 17,
                             {{1, "\"abc\""}, {2, "0"}, {5, "\"" + b.strFont + "\""}, {6, std::to_string(b.nSize) + ".0000"},
                              {7, "100.0000"}, {8, "400"}, {16, "100.0000"}}) +
                   "\r\nITEM_FILL,0,1,0x00FFFFFF,\r\n";
        }
        str += "TEXT_END,\r\n" + QvoItemBase(4, "box") + "\r\nITEM_EX,1,2,3,4,\r\n";
    }
    return str;
}

inline void WriteFile(const std::string& strPath, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    std::ofstream(strPath, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every line of the global log while it lives, from any thread.
class CLogCatcher {
public:
    CLogCatcher() { CVyrLog::SetHookFuncInfo(&CLogCatcher::Hook, this); }
    ~CLogCatcher() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }
    bool Has(const std::string& strPart)
    {
        for (const std::string& s : Lines())
            if (s.find(strPart) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& strPart)
    {
        int n = 0;
        for (const std::string& s : Lines())
            if (s.find(strPart) != std::string::npos) ++n;
        return n;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.clear();
    }
    // Called with each line as it is written, on the writer's thread.
    std::function<void(const std::string&)> onLine;

private:
    // "level type source|message"
    static int64_t Hook(void* pValue, SYSTEMTIME, int nLevel, int nType, const char16_t* pszSource,
                        const char16_t* pszMessage, int)
    {
        auto* p = static_cast<CLogCatcher*>(pValue);
        const std::string strLine = std::to_string(nLevel) + " " + std::to_string(nType) + " " +
                                    CString(pszSource).ToUtf8() + "|" + CString(pszMessage).ToUtf8();
        {
            std::lock_guard<std::mutex> guard(p->m_mutex);
            p->m_lines.push_back(strLine);
        }
        if (p->onLine) p->onLine(strLine);
        return 1;
    }
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Answers boxes in turn (IDOK once the answers run out) and keeps what
// they showed.
class CBoxHost : public IKwMessageBoxHost {
public:
    CBoxHost() { KwSetMessageBoxHost(this); }
    ~CBoxHost() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        shown.push_back({strText.ToUtf8(), strCaption.ToUtf8(), nType});
        if (answers.empty()) return IDOK;
        const int n = answers.front();
        answers.pop_front();
        return n;
    }
    struct Box {
        std::string strText, strCaption;
        UINT nType;
    };
    std::vector<Box> shown;
    std::deque<int> answers;
};

} // namespace fctest
