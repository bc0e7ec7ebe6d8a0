/*
 * Joins the program's arguments into one text, splits it at its commas into a settings struct, and
 * derives the file paths from that struct. The three functions are meant to run in that order,
 * each taking the result of the one before. A field that is absent leaves the struct's default in
 * place.
 */
#include "tools/CptGraphCreate/CptGraphCommandLine.h"

#include "platform/WinPath.h"
#include "system/base/KwTextFile.h"

namespace cptgraph {

CString ArgumentText(const std::vector<CString>& args)
{
    CString str;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) str += u' ';
        str += args[i];
    }
    return str;
}

CCptGraphCommandLine ReadCommandLine(const CString& strArguments)
{
    CCptGraphCommandLine line;
    if (strArguments.IsEmpty()) return line;
    CString strField;
    if (CKwTextFile::GetCsvData(strArguments, 0, strField)) line.m_strOutputPath = strField.TrimLeft(u' ');
    if (CKwTextFile::GetCsvData(strArguments, 1, strField)) {
        line.m_bCommandLine = 1;
        line.m_strTemplatePath = strField;
    }
    // Two digits at most are accepted, and the number must also be in the table, which ends at -1.
    // "07" gives 7, while "123" leaves the kind at 0.
    if (CKwTextFile::GetCsvData(strArguments, 2, strField) && !strField.IsEmpty() && strField.GetLength() <= 2 &&
        strField.SpanIncluding(u"0123456789") == strField) {
        const int nKind = (strField[0] - u'0') * (strField.GetLength() == 2 ? 10 : 1) +
                          (strField.GetLength() == 2 ? strField[1] - u'0' : 0);
        for (const ChartKindEntry* p = ChartKindTable; p->nNumber != -1; ++p)
            if (p->nNumber == nKind) line.m_nKind = nKind;
    }
    if (CKwTextFile::GetCsvData(strArguments, 3, strField)) line.m_strDataPath = strField;
    return line;
}

CCptGraphPaths PathsFor(const CCptGraphCommandLine& line)
{
    CString strDrive, strDir, strName;
    kw::SplitPath(line.m_strOutputPath, &strDrive, &strDir, &strName, nullptr);
    CCptGraphPaths paths;
    paths.m_strOutputPath = line.m_strOutputPath;
    // The name comes without its extension, so the companion replaces the output file's extension
    // instead of adding to it.
    paths.m_strCompanionPath.Format(u"%s%s%s.qvd", strDrive.GetString(), strDir.GetString(), strName.GetString());
    if (line.m_bCommandLine) paths.m_strDataPath = line.m_strDataPath;
    else paths.m_strDataPath.Format(u"%s%s%s-Data.txt", strDrive.GetString(), strDir.GetString(), strName.GetString());
    return paths;
}

} // namespace cptgraph
