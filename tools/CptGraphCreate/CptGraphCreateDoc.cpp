// The document's settings, template load, data files and cell blocks.
//
// Outside input checked here: template tags (digit runs read with
// overflow checked, indexes range-checked before they reach the tables),
// data and CSV files (whole-file size bounded before it is read, decoded
// by byte-order mark, fields split within their line) and pasted text
// (rows and columns outside the tables ignored). A number that reads as
// infinite or not a number is not taken: the build truncates values to
// canvas coordinates, which such a value cannot give.

#include "tools/CptGraphCreate/CptGraphCreateDoc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "platform/CrtNumbers.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "platform/Clock.h"
#include "system/base/KwTextFile.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"
#include "tools/CptGraphCreate/CptGraphCsv.h"

const ChartKindEntry ChartKindTable[] = {
    {1, u"縦棒"}, {2, u"積み上げ縦棒"}, {3, u"横棒"}, {4, u"積み上げ横棒"}, {5, u"折れ線"}, {6, u"円"},
    {7, u"散布図"}, {8, u"面"}, {9, u"レーダー"}, {10, u"株価"}, {-1, u""},
};

const GuideMessageEntry GuideMessageTable[] = {
    {0, u"グラフの再計算・グラフの更新を行う場合、「プレビュー」ボタンを押してください", 0},
    {1, u"テンプレートが不正です。有効なテンプレートを選択し直してください", 1},
    {2, u"入力データが不正です。データを入力し直してください", 1},
    {3, u"QVOファイル保存に失敗しました", 1},
    {4, u"画像変換に失敗しました", 1},
    {-1, u"", 0},
};

namespace {

constexpr const char16_t* kSource = u"CCptGraphCreateDoc";

// A data or CSV file holds at most 101 useful lines; a file this large is
// not one, and reading it whole would cost its size in memory twice over.
constexpr ULONGLONG kMaxTextFileBytes = 16u << 20;

// The digits of a tag's number: -1 when the text is empty, holds another
// character or names a number beyond 32 bits.
int DigitNumber(const CString& str)
{
    if (str.IsEmpty()) return -1;
    int64_t n = 0;
    for (int i = 0; i < str.GetLength(); ++i) {
        const char16_t ch = str[i];
        if (ch < u'0' || ch > u'9') return -1;
        n = n * 10 + (ch - u'0');
        if (n > INT32_MAX) return -1;
    }
    return static_cast<int>(n);
}

bool OnlyDigitsAndDash(const CString& str)
{
    if (str.IsEmpty()) return false;
    for (int i = 0; i < str.GetLength(); ++i) {
        const char16_t ch = str[i];
        if ((ch < u'0' || ch > u'9') && ch != u'-') return false;
    }
    return true;
}

// The leading digit run of the text as _wtoi reads it, with a leading '-'
// taken as the sign; a run beyond 32 bits gives -1 (no valid number).
int LeadingNumber(const CString& str)
{
    int i = 0;
    bool bNegative = false;
    if (str[0] == u'-') bNegative = true, i = 1;
    int64_t n = 0;
    for (; i < str.GetLength() && str[i] >= u'0' && str[i] <= u'9'; ++i) {
        n = n * 10 + (str[i] - u'0');
        if (n > INT32_MAX) return -1;
    }
    return static_cast<int>(bNegative ? -n : n);
}

bool StartsWith(const CString& str, const char16_t* pszPrefix, CString& strRest)
{
    const std::u16string_view prefix(pszPrefix);
    if (str.str().compare(0, prefix.size(), prefix) != 0) return false;
    strRest = str.Mid(static_cast<int>(prefix.size()));
    return true;
}

// Control characters of a path or text from outside become blanks before
// it goes into a log line, so it cannot forge lines.
CString Printable(const CString& str)
{
    CString out(str);
    for (int i = 0; i < out.GetLength(); ++i) {
        if (out[i] < u' ') out.SetAt(i, u' ');
    }
    return out;
}

void RaiseTo(int& nField, int nCount, int nLimit)
{
    if (nCount >= 0 && nCount <= nLimit && nCount > nField) nField = nCount;
}

// A value text of the cell block: a number when its first character may
// begin one; the reading takes the leading part.
bool ReadCellValue(const CString& strText, double& dValue)
{
    const CString str = CCptGraphCreateDoc::RemoveCommas(strText);
    if (str.IsEmpty() || std::u16string_view(u"-0123456789.").find(str[0]) == std::u16string_view::npos) return false;
    dValue = _wtof(str);
    return std::isfinite(dValue);
}

// The bytes of a text file as lines: UTF-16LE or UTF-8 by their byte-order
// marks, else code page 932; CR LF, LF or CR end a line.
void DecodeLines(const std::string& bytes, CStringArray& lines)
{
    std::u16string text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text = kw::Utf16LeBytesToUnits(std::string_view(bytes).substr(2, (bytes.size() - 2) & ~size_t(1)));
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = kw::Utf8ToUtf16(std::string_view(bytes).substr(3));
    } else {
        text = kw::Cp932ToUtf16(bytes);
    }
    size_t nStart = 0;
    while (nStart < text.size()) {
        size_t nEnd = text.find_first_of(u"\r\n", nStart);
        if (nEnd == std::u16string::npos) {
            lines.push_back(CString(text.substr(nStart)));
            break;
        }
        lines.push_back(CString(text.substr(nStart, nEnd - nStart)));
        nStart = nEnd + ((text[nEnd] == u'\r' && nEnd + 1 < text.size() && text[nEnd + 1] == u'\n') ? 2 : 1);
    }
}

} // namespace

CCptGraphCreateDoc::CCptGraphCreateDoc() { ResetSettings(); }

void CCptGraphCreateDoc::Log(int nLevel, const CString& strMessage)
{
    CVyrLog::AddGlobalLog(nLevel, 0, kSource, strMessage, 1);
}

// ---- Settings ---------------------------------------------------------------

void CCptGraphCreateDoc::ResetSettings()
{
    m_strOutputPath.Empty();
    m_qvo.LineRemoveAll();
    m_qvo.SetSelectObj(-1);
    m_strPreviewImage.Empty();
    m_strError.Empty();
    m_bThousands = 1;
    SetDecimals(0);
    m_strTemplateName.Empty();
    m_nKind = 0;
    m_strTitle.Empty();
    m_rcArea = RECT{0, 0, 0, 0};
    m_axisValue = ChartAxis();
    m_axisHorz = ChartAxis();
    m_strUnitX.Empty();
    m_strUnitY.Empty();
    m_nTemplateItems = 0;
    m_nTemplateSeries = 0;
    ClearData();
}

void CCptGraphCreateDoc::ClearData()
{
    for (CString& str : m_itemNames) str.Empty();
    for (CString& str : m_seriesNames) str.Empty();
    for (int s = 0; s < kMaxSeries; ++s) {
        for (int i = 0; i < kMaxItems; ++i) m_values[s][i] = 0, m_valid[s][i] = 0;
        m_pointCounts[s] = 0;
    }
    m_nItems = 0;
    m_nSeries = 0;
}

void CCptGraphCreateDoc::SetDecimals(int nDecimals)
{
    m_nDecimals = (nDecimals < 0 || nDecimals > 10) ? 0 : nDecimals;
    m_strNumberFormat.Format(u"%c-.%dlf", u'%', m_nDecimals);
}

CString CCptGraphCreateDoc::FormatNumber(double dValue, const char16_t* pszFormat)
{
    CString str;
    str.Format((pszFormat && *pszFormat) ? pszFormat : m_strNumberFormat.GetString(), dValue);
    if (!m_bThousands) return str;
    const int nDot = str.Find(u'.');
    CString strInt = nDot < 0 ? str : str.Left(nDot);
    const CString strFraction = nDot < 0 ? CString() : str.Mid(nDot);
    CString strSign;
    if (strInt[0] == u'-') strSign = u"-", strInt = strInt.Mid(1);
    CString strGrouped;
    const int n = strInt.GetLength();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) strGrouped += u',';
        strGrouped += strInt[i];
    }
    return strSign + strGrouped + strFraction;
}

CString CCptGraphCreateDoc::RemoveCommas(const CString& str)
{
    CString out(str);
    out.Remove(u',');
    return out;
}

CString CCptGraphCreateDoc::PreviewImagePath(const CString& strPath, int nVideoSize)
{
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    const char16_t* pszSuffix = u"";
    if (nVideoSize == 2 || nVideoSize == 3) pszSuffix = u"-HD";
    else if (nVideoSize == 4) pszSuffix = u"-4K";
    else if (nVideoSize == 5) pszSuffix = u"-8K";
    CString str;
    str.Format(u"%s%s%s%s.tga", strDrive.GetString(), strDir.GetString(), strName.GetString(), pszSuffix);
    return str;
}

// ---- Template ---------------------------------------------------------------

int CCptGraphCreateDoc::LoadTemplate(const CString& strTemplatePath, int nKind)
{
    ResetSettings();
    CString strMsg;
    const CString& strOutput = m_paths.m_strOutputPath;
    if (strTemplatePath.CompareNoCase(strOutput) != 0) {
        strMsg.Format(u"テンプレートＱＶＯファイルコピー：[%s]->[%s]", Printable(strTemplatePath).GetString(),
                      Printable(strOutput).GetString());
        Log(0, strMsg);
        if (!kw::ShellCopyFile(strTemplatePath, strOutput)) {
            Log(9, u"-> テンプレートＱＶＯコピーエラー");
            m_strError.Format(u"テンプレートのコピーに失敗しました\n\n[%s]\n ↓\n[%s]", strTemplatePath.GetString(),
                              strOutput.GetString());
            return 0;
        }
        CString strDrive, strDir, strName;
        kw::SplitPath(strTemplatePath, &strDrive, &strDir, &strName, nullptr);
        CString strCompanion;
        strCompanion.Format(u"%s%s%s.qvd", strDrive.GetString(), strDir.GetString(), strName.GetString());
        if (kw::FileExists(strCompanion)) {
            const CString& strTo = m_paths.m_strCompanionPath;
            strMsg.Format(u"テンプレートＱＶＤファイルコピー：[%s]->[%s]", Printable(strCompanion).GetString(),
                          Printable(strTo).GetString());
            Log(0, strMsg);
            if (!kw::ShellCopyFile(strCompanion, strTo)) {
                Log(9, u"-> テンプレートＱＶＤコピーエラー");
                m_strError.Format(u"テンプレートのコピーに失敗しました\n\n[%s]\n ↓\n[%s]", strCompanion.GetString(),
                                  strTo.GetString());
                return 0;
            }
        }
    }

    strMsg.Format(u"テンプレート読込：種別[%d] テンプレート[%s]", nKind, Printable(strTemplatePath).GetString());
    Log(0, strMsg);
    if (m_qvo.Load(strOutput) != 1) {
        Log(9, u"-> テンプレート読み込みエラー");
        m_strError = m_qvo.GetLastErrorMsg();
        return 0;
    }

    m_nKind = nKind;
    m_strPreviewImage = PreviewImagePath(strTemplatePath, m_qvo.GetVideoSize());
    CString strName, strExt;
    kw::SplitPath(strTemplatePath, nullptr, nullptr, &strName, &strExt);
    m_strTemplateName = strName + strExt;
    m_strOutputPath = strOutput;

    int nPrevItems = 0;
    for (CString strTag = m_qvo.FindFirstTag(); !strTag.IsEmpty(); strTag = m_qvo.FindNextTag())
        ReadTemplateTag(strTag, nPrevItems);

    if (m_nKind == 10) {
        m_nTemplateSeries = 4;
        m_seriesNames[0] = u"始値";
        m_seriesNames[1] = u"高値";
        m_seriesNames[2] = u"安値";
        m_seriesNames[3] = u"終値";
    }

    if (m_nTemplateSeries < 1 || m_nTemplateItems < 1) {
        m_strError.Format(u"テンプレート内に有効なデータ設定がありません\n\n要素数[%d] 系列数[%d]", m_nTemplateItems,
                          m_nTemplateSeries);
        return 0;
    }
    strMsg.Format(u"有効データ数　要素：[%d] 系列：[%d]", m_nTemplateItems, m_nTemplateSeries);
    Log(0, strMsg);
    return 1;
}

void CCptGraphCreateDoc::ReadTemplateTag(const CString& strTag, int& nPrevItems)
{
    const int nType = m_qvo.GetObjectType();
    const bool bText = nType == 1;
    CString strRest;
    if (strTag == u"タイトル") {
        m_strTitle = bText ? m_qvo.GetTextAllString() : CString();
        return;
    }
    if (strTag == u"グラフ領域") {
        if (nType >= 4 && nType <= 6) {
            m_rcArea = RECT{m_qvo.GetBoxPointLeft(), m_qvo.GetBoxPointTop(), m_qvo.GetBoxPointRight(),
                            m_qvo.GetBoxPointBottom()};
        } else {
            m_rcArea = m_qvo.GetObjectRect();
        }
        return;
    }
    if (bText && strTag == u"グラフ単位X") {
        m_strUnitX = m_qvo.GetTextAllString();
        return;
    }
    if (bText && strTag == u"グラフ単位Y") {
        m_strUnitY = m_qvo.GetTextAllString();
        return;
    }
    if (StartsWith(strTag, u"要素名", strRest)) {
        const int n = DigitNumber(strRest);
        if (n >= 1 && n <= kMaxItems) m_itemNames[n - 1] = bText ? m_qvo.GetTextAllString() : CString();
        return;
    }
    if (StartsWith(strTag, u"系列名", strRest)) {
        const int n = DigitNumber(strRest);
        if (n >= 0) {
            const int nIndex = m_nKind == 7 ? n : n - 1;
            if (nIndex >= 0 && nIndex < kMaxSeries) m_seriesNames[nIndex] = bText ? m_qvo.GetTextAllString() : CString();
        }
        return;
    }
    if (StartsWith(strTag, u"数値", strRest)) return;
    if (StartsWith(strTag, u"グラフ", strRest) && OnlyDigitsAndDash(strRest)) {
        const int nDash = strRest.Find(u'-');
        if (nDash > 0) {
            RaiseTo(m_nTemplateSeries, DigitNumber(strRest.Left(nDash)), kMaxSeries);
            const CString strItem = strRest.Mid(nDash + 1);
            RaiseTo(m_nTemplateItems, strItem.IsEmpty() ? 0 : LeadingNumber(strItem), kMaxItems);
            return;
        }
        int nSeries = LeadingNumber(strRest);
        if (m_nKind == 7 && nSeries >= 0) ++nSeries;
        int nItems = nPrevItems;
        if (m_nKind == 7) {
            nItems = kMaxItems;
        } else if (nType == 3) {
            nItems = static_cast<int>(std::min<int64_t>(m_qvo.GetPolyPointCount(), INT32_MAX));
        } else if (nType == 7) {
            nItems = static_cast<int>(std::min<int64_t>(m_qvo.GetPolyPointCount(), INT32_MAX));
            if (m_nKind == 8) nItems -= 2;
        }
        nPrevItems = nItems;
        RaiseTo(m_nTemplateSeries, nSeries, kMaxSeries);
        RaiseTo(m_nTemplateItems, nItems, kMaxItems);
        return;
    }
    if (m_nKind == 10 && StartsWith(strTag, u"陽線", strRest)) RaiseTo(m_nTemplateItems, DigitNumber(strRest), kMaxItems);
}

// ---- Data file, CSV files and cell blocks ------------------------------------

int CCptGraphCreateDoc::ReadTextLines(const CString& strPath, CStringArray& lines)
{
    CString strMsg;
    CFile file;
    if (CVyrFiles::FileOpen(&file, strPath, CFile::modeRead | CFile::shareDenyNone) != 1) {
        strMsg.Format(u"-> ファイルオープンエラー[%s]", Printable(strPath).GetString());
        Log(9, strMsg);
        return 0;
    }
    const ULONGLONG nLength = file.GetLength();
    if (nLength > kMaxTextFileBytes) {
        CVyrFiles::FileClose(&file);
        strMsg.Format(u"-> ファイルサイズ上限超過[%s] %lld", Printable(strPath).GetString(),
                      static_cast<long long>(nLength));
        Log(9, strMsg);
        return 0;
    }
    std::string bytes(static_cast<size_t>(nLength), '\0');
    const UINT nRead = nLength ? CVyrFiles::FileRead(&file, bytes.data(), static_cast<UINT>(nLength)) : 0;
    CVyrFiles::FileClose(&file);
    bytes.resize(nRead);
    DecodeLines(bytes, lines);
    return 1;
}

std::u16string CCptGraphCreateDoc::BuildInputs() const
{
    std::u16string out;
    const auto ascii = [&out](const std::string& str) { out.append(str.begin(), str.end()); };
    const auto text = [&out, &ascii](const CString& str) {
        ascii(std::to_string(str.GetLength()));
        out += u':';
        out += str.GetString();
    };
    // Numbers by their bits, so no locale or rounding hides a change.
    const auto number = [&out, &ascii](double d) {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        ascii(std::to_string(bits));
        out += u',';
    };
    const auto whole = [&out, &ascii](long long n) {
        ascii(std::to_string(n));
        out += u',';
    };
    text(m_strOutputPath);
    text(m_strTemplateName);
    whole(m_nKind);
    text(m_strTitle);
    text(m_strUnitX);
    text(m_strUnitY);
    for (const ChartAxis* pAxis : {&m_axisValue, &m_axisHorz}) {
        whole(pAxis->bAutoMin);
        number(pAxis->dMin);
        whole(pAxis->bAutoMax);
        number(pAxis->dMax);
        whole(pAxis->bAutoStep);
        number(pAxis->dStep);
    }
    whole(m_nDecimals);
    whole(m_bThousands);
    text(m_strNumberFormat);
    whole(m_nItems);
    whole(m_nSeries);
    // Names past the used extent and values of empty cells are not shown
    // by a build.
    for (int i = 0; i < std::clamp(m_nItems, 0, kMaxItems); ++i) text(m_itemNames[i]);
    for (int j = 0; j < std::clamp(m_nSeries, 0, kMaxSeries); ++j) text(m_seriesNames[j]);
    for (int j = 0; j < kMaxSeries; ++j)
        for (int i = 0; i < kMaxItems; ++i) {
            whole(m_valid[j][i]);
            if (m_valid[j][i]) number(m_values[j][i]);
        }
    return out;
}

int CCptGraphCreateDoc::SaveDataFile()
{
    const CString& strPath = m_paths.m_strDataPath;
    CString strMsg;
    strMsg.Format(u"データファイル保存：[%s]", Printable(strPath).GetString());
    Log(0, strMsg);

    CString strText;
    strText += m_strTitle + u"\r\n" + m_strUnitX + u"\r\n" + m_strUnitY + u"\r\n";
    for (const ChartAxis* pAxis : {&m_axisValue, &m_axisHorz}) {
        const std::pair<int, double> fields[] = {
            {pAxis->bAutoMin, pAxis->dMin}, {pAxis->bAutoMax, pAxis->dMax}, {pAxis->bAutoStep, pAxis->dStep}};
        for (const auto& [bAuto, dValue] : fields) {
            CString strValue;
            strValue.Format(m_strNumberFormat, dValue);
            strText.AppendFormat(u"%d,%s\r\n", bAuto, strValue.GetString());
        }
    }
    strText.AppendFormat(u"%d,%d\r\n", m_nDecimals, m_bThousands);
    for (int j = 0; j < m_nSeries; ++j) strText += u"\t" + m_seriesNames[j];
    strText += u"\r\n";
    for (int t = 0; t < m_nItems; ++t) {
        strText += m_itemNames[t];
        for (int j = 0; j < m_nSeries; ++j) {
            strText += u'\t';
            if (m_valid[j][t]) {
                CString strValue;
                strValue.Format(m_strNumberFormat, m_values[j][t]);
                strText += strValue;
            }
        }
        strText += u"\r\n";
    }
    const std::string bytes = "\xFF\xFE" + kw::Utf16UnitsToLeBytes(strText.str());

    // The file is replaced whole, so a failed write leaves the last input;
    // another program holding it open is waited for as every opener of the
    // system waits.
    int nCause = CFileException::none;
    for (DWORD nTry = 0;; ++nTry) {
        nCause = kw::SafeWriteFile(strPath, bytes.data(), bytes.size());
        if (nCause != CFileException::sharingViolation || nTry >= CVyrFiles::GetRetryCount()) break;
        Sleep(CVyrFiles::GetRetryWait());
    }
    if (nCause != CFileException::none) {
        char16_t szError[512] = {};
        CFileException(nCause, -1, strPath).GetErrorMessage(szError, 512);
        strMsg.Format(u"-> ファイルオープンエラー[%s]", Printable(szError).GetString());
        Log(9, strMsg);
        return 0;
    }
    return 1;
}

int CCptGraphCreateDoc::LoadDataFile()
{
    const CString& strPath = m_paths.m_strDataPath;
    CString strMsg;
    strMsg.Format(u"データファイル読込：[%s]", Printable(strPath).GetString());
    Log(0, strMsg);
    CStringArray lines;
    if (!ReadTextLines(strPath, lines)) return 0;

    const size_t nLines = lines.size();
    if (nLines > 0) m_strTitle = lines[0];
    if (nLines > 1) m_strUnitX = lines[1];
    if (nLines > 2) m_strUnitY = lines[2];
    ChartAxis* const axes[] = {&m_axisValue, &m_axisHorz};
    for (size_t k = 3; k < 9 && k < nLines; ++k) {
        ChartAxis& axis = *axes[(k - 3) / 3];
        int* const flags[] = {&axis.bAutoMin, &axis.bAutoMax, &axis.bAutoStep};
        double* const values[] = {&axis.dMin, &axis.dMax, &axis.dStep};
        const size_t f = (k - 3) % 3;
        CString strField;
        if (CKwTextFile::GetCsvData(lines[k], 0, strField)) *flags[f] = _wtoi(strField) != 0;
        if (CKwTextFile::GetCsvData(lines[k], 1, strField)) {
            const double d = _wtof(RemoveCommas(strField));
            if (std::isfinite(d)) *values[f] = d;
        }
    }
    if (nLines > 9) {
        CString strField;
        if (CKwTextFile::GetCsvData(lines[9], 0, strField)) SetDecimals(_wtoi(strField));
        if (CKwTextFile::GetCsvData(lines[9], 1, strField)) m_bThousands = _wtoi(strField) != 0;
    }
    CStringArray cells;
    if (nLines > 10) cells.assign(lines.begin() + 10, lines.end());
    ClearData();
    StoreCells(cells, 0, 0);
    return 1;
}

int CCptGraphCreateDoc::ImportCsv(const CString& strPath)
{
    CString strMsg;
    strMsg.Format(u"CSVファイル読込：[%s]", Printable(strPath).GetString());
    Log(0, strMsg);
    CStringArray lines;
    if (!ReadTextLines(strPath, lines)) return 0;
    ClearData();
    StoreCells(lines, 0, 0);
    return 1;
}

void CCptGraphCreateDoc::StoreCells(const CStringArray& lines, int nRow, int nColumn)
{
    m_nItems = 0;
    m_nSeries = 0;
    const int nSeriesLimit = std::min(m_nTemplateSeries, kMaxSeries);
    for (size_t k = 0; k < lines.size(); ++k) {
        const int64_t nItem = int64_t(nRow) - 1 + int64_t(k);
        if (nItem >= kMaxItems) break;
        if (nItem < -1) continue;
        cptgraph::CCsv csv(lines[k]);
        CString strField;
        for (int64_t nSeries = int64_t(nColumn) - 1; csv.GetWord(strField); ++nSeries) {
            if (nSeries >= nSeriesLimit) break;
            if (nSeries < -1) continue;
            if (nItem == -1) {
                if (nSeries >= 0) m_seriesNames[nSeries] = strField;
                continue;
            }
            if (nSeries == -1) {
                m_itemNames[nItem] = strField;
                continue;
            }
            double dValue = 0;
            if (ReadCellValue(strField, dValue)) {
                m_values[nSeries][nItem] = dValue;
                m_valid[nSeries][nItem] = 1;
                m_nItems = std::max(m_nItems, static_cast<int>(nItem) + 1);
                m_nSeries = std::max(m_nSeries, static_cast<int>(nSeries) + 1);
            } else {
                m_values[nSeries][nItem] = 0;
                m_valid[nSeries][nItem] = 0;
            }
        }
    }
}

HGLOBAL CCptGraphCreateDoc::CopyCells(const RECT& range)
{
    CString strText;
    const int nSeriesLimit = std::min(m_nTemplateSeries, kMaxSeries);
    for (int64_t nRow = std::max<int64_t>(range.top, 0); nRow <= range.bottom; ++nRow) {
        const int64_t nItem = nRow - 1;
        if (nItem >= kMaxItems) break;
        bool bFirst = true;
        for (int64_t nCol = std::max<int64_t>(range.left, 0); nCol <= range.right; ++nCol) {
            const int64_t nSeries = nCol - 1;
            if (nSeries >= nSeriesLimit) break;
            if (!bFirst) strText += u'\t';
            bFirst = false;
            if (nItem < 0) {
                if (nSeries >= 0) strText += m_seriesNames[nSeries];
            } else if (nSeries < 0) {
                strText += m_itemNames[nItem];
            } else if (m_valid[nSeries][nItem]) {
                CString strValue;
                strValue.Format(m_strNumberFormat, m_values[nSeries][nItem]);
                strText += strValue;
            }
        }
        strText += u"\r\n";
    }
    const std::string ansi = kw::Utf16ToCp932(strText.str());
    char* p = static_cast<char*>(std::malloc(ansi.size() + 1));
    if (p == nullptr) return nullptr;
    std::memcpy(p, ansi.data(), ansi.size());
    p[ansi.size()] = '\0';
    return p;
}
