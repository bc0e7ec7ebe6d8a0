#pragma once
// The tests' chart documents: a document working in a private folder on
// templates the engine wrote (ChartTemplateObjects.h), and the results of
// a build read back with the draw-file converter.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tests/FilesTestSupport.h"
#include "system/base/VyrLog.h"
#include "system/drawfile/QvoConvert.h"
#include "tools/CptGraphCreate/CptGraphCreateDoc.h"
#include "tools/CptGraphCreate/tests/ChartTemplateObjects.h"

namespace charttest {

// Where an object ends up: its rectangle (box points for the box kinds)
// shifted by the move the file holds for it. Empty with found false when
// the tag is missing.
struct CPlaced {
    bool found = false;
    int type = 0;
    int visible = 0;
    RECT rc = {0, 0, 0, 0};
    CString text;
};

inline CPlaced Placed(CQvoConvert& qvo, const CString& strTag)
{
    CPlaced out;
    if (!qvo.SearchTag(strTag)) return out;
    out.found = true;
    out.type = qvo.GetObjectType();
    out.visible = qvo.GetObjectVisible();
    RECT rc = qvo.GetObjectRect();
    if (out.type >= 4 && out.type <= 6)
        rc = RECT{qvo.GetBoxPointLeft(), qvo.GetBoxPointTop(), qvo.GetBoxPointRight(), qvo.GetBoxPointBottom()};
    const char16_t* pdx = qvo.DataGetAt(qvo.GetSelectObj(), 27);
    const char16_t* pdy = qvo.DataGetAt(qvo.GetSelectObj(), 28);
    const int dx = pdx ? CString(pdx).GetLength() ? std::stoi(CString(pdx).ToUtf8()) : 0 : 0;
    const int dy = pdy ? CString(pdy).GetLength() ? std::stoi(CString(pdy).ToUtf8()) : 0 : 0;
    out.rc = RECT{rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
    if (out.type == 1) out.text = qvo.GetTextAllString();
    return out;
}

// Every tag of the file in walk order.
inline std::vector<CString> Tags(CQvoConvert& qvo)
{
    std::vector<CString> out;
    for (CString str = qvo.FindFirstTag(); !str.IsEmpty(); str = qvo.FindNextTag()) out.push_back(str);
    return out;
}

// A document working in a private folder: the template, output,
// companion and data paths inside it, and the log lines it writes.
class CChartTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        CTempRootTest::SetUp();
        CVyrLog::SetHookFuncInfo(
            [](void* p, SYSTEMTIME, int level, int, const char16_t*, const char16_t* m, int) -> int64_t {
                static_cast<CChartTest*>(p)->m_log.push_back(CString(std::u16string(1, char16_t(u'0' + level % 10)) + u"|" + m));
                return 1;
            },
            this);
        CCptGraphPaths paths;
        paths.m_strOutputPath = Path("out.qvo");
        paths.m_strCompanionPath = Path("out.qvd");
        paths.m_strDataPath = Path("out-Data.txt");
        m_doc.SetPaths(paths);
    }
    void TearDown() override
    {
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        CTempRootTest::TearDown();
    }
    CString Path(const char* pszName) const { return CString(m_strRoot + "/" + pszName); }

    // A template of the kind written by the engine and loaded.
    void Load(int nKind, int nItems, int nSeries)
    {
        ASSERT_TRUE(WriteDrawFile(Path("template.qvo"), ChartObjects(nKind, nItems, nSeries)));
        ASSERT_EQ(m_doc.LoadTemplate(Path("template.qvo"), nKind), 1) << m_doc.m_strError.ToUtf8();
    }
    // Values of series-major rows as the operator types them: one line
    // per item, the item name then one field per series.
    void Cells(const std::vector<std::u16string>& items)
    {
        CStringArray lines{CString(u"")};
        for (const std::u16string& s : items) lines.push_back(CString(s));
        m_doc.StoreCells(lines, 0, 0);
    }
    // The built file read back.
    void Built(CQvoConvert& qvo)
    {
        ASSERT_EQ(m_doc.BuildChart(), 1);
        ASSERT_EQ(qvo.Load(Path("out.qvo")), 1);
    }
    bool Logged(const char16_t* pszText) const
    {
        for (const CString& s : m_log)
            if (s.Find(pszText) >= 0) return true;
        return false;
    }

    CCptGraphCreateDoc m_doc;
    std::vector<CString> m_log;
};

} // namespace charttest
