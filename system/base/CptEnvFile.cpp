#include "system/base/CptEnvFile.h"

#include <stdexcept>

#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

int CCptEnvFile::Load(const char16_t* pszPath)
{
    if (CVyrFiles::GetLogLevel() > 1) {
        CString strMsg;
        strMsg.Format(u"環境設定ファイル読み込み( %s )", pszPath ? pszPath : u"");
        CVyrLog::AddGlobalLog(0, 0, u"CCptEnvFile", strMsg, 1);
    }
    m_strPath.Empty();
    m_arrLines.clear();
    m_arrEnvIndex.clear();
    CKwTextFile file;
    if (pszPath == nullptr || !CVyrFiles::FileOpenR(&file, pszPath)) return 0;
    CString strLine;
    while (CVyrFiles::FileReadString(&file, strLine)) {
        if (strLine[0] != u'/' && strLine.Find(u'=') >= 0) m_arrEnvIndex.push_back(static_cast<UINT>(m_arrLines.size()));
        m_arrLines.push_back(strLine);
    }
    CVyrFiles::FileClose(&file);
    m_strPath = pszPath;
    if (m_arrEnvIndex.empty()) {
        // Every setting then keeps its default, which is easy to miss.
        CString strMsg;
        strMsg.Format(u"no setting line in %s", pszPath);
        CVyrLog::AddGlobalLog(1, 0, u"CCptEnvFile", strMsg, 1);
    }
    return 1;
}

CString CCptEnvFile::GetEnvLine(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetEnvCount()) throw std::invalid_argument("CCptEnvFile::GetEnvLine: index");
    return m_arrLines[m_arrEnvIndex[nIndex]];
}

CString CCptEnvFile::GetEnvName(const char16_t* pszLine)
{
    const CString strLine(pszLine);
    const int nEqual = strLine.Find(u'=');
    if (nEqual < 0) return CString();
    CString strName = strLine.Left(nEqual);
    strName.MakeUpper();
    return strName;
}

int CCptEnvFile::GetEnvData(const char16_t* pszLine, int nField, CString& strData)
{
    const CString strLine(pszLine);
    const int nEqual = strLine.Find(u'=');
    if (nEqual < 0) return 0;
    if (!CKwTextFile::GetCsvData(strLine.Mid(nEqual + 1), nField, strData)) {
        strData.Empty();
        return 0;
    }
    return 1;
}

CString CCptEnvFile::GetEnvData(const char16_t* pszLine, int nField)
{
    CString strData;
    GetEnvData(pszLine, nField, strData);
    return strData;
}
