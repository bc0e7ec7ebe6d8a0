#pragma once
// An image cache that copies nothing, for the picture tests: ids ("ID0",
// "ID1", ...) name the files they were made for. Ids added to m_captures
// are clipboard captures, whose outside file is m_strCapture (".BMP").

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scenestore/CashCollection.h"

class CFakeCash final : public CCashBackend {
public:
    CString AppendFile(const CString& strPath) override
    {
        if (!m_bOn || strPath.IsEmpty()) return CString();
        CString strId;
        strId.Format(u"ID%d", int(m_files.size()));
        m_files.emplace_back(strId, strPath);
        return strId;
    }
    int Search(const CString& strId) override
    {
        for (size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i].first == strId) return int(i);
        return -1;
    }
    CString GetFullPath(const CString& strId) override
    {
        const int i = Search(strId);
        return i < 0 ? CString() : m_files[size_t(i)].second;
    }
    CString GetComment(const CString& strId) override { return Search(strId) < 0 ? CString() : CString(u"comment"); }
    int IsClipboardImage(const CString& strId) override
    {
        return std::find(m_captures.begin(), m_captures.end(), strId) != m_captures.end() ? 1 : 0;
    }
    int AttachClipboard(const CString& strId) override
    {
        if (!IsClipboardImage(strId)) return 0;
        m_attached.push_back(strId);
        return 1;
    }
    CString GetOutputFullPath(const CString& strId, CString& strExt) override
    {
        if (!IsClipboardImage(strId)) return GetFullPath(strId);
        strExt = u".BMP";
        return m_strCapture;
    }

    bool m_bOn = true;
    std::vector<std::pair<CString, CString>> m_files;
    std::vector<CString> m_captures;
    std::vector<CString> m_attached;
    CString m_strCapture;
};
