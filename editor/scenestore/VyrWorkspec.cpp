/*
 * Builds a work order as one line of JSON and delivers it to a shared folder. The constructor
 * fills in the machine's name and address, the caller sets the other fields, and MakeOrderJsonFile
 * does the rest: it renders the text, converts it to code page 932, writes it under a time-stamped
 * name in the user's cache folder and moves it to the destination. The file is closed before the
 * move, so a reader of the destination doesn't meet it while it is still being written here.
 */
#include "editor/scenestore/VyrWorkspec.h"

#include <string>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ComputerName.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/ShellFiles.h"
#include "platform/TempFolder.h"
#include "system/net/BlSock.h"

namespace {

constexpr const char16_t* kTraceSource = u"CVyrWorkspec::MakeOrderJsonFile";

// Pads the source name to 40 columns and the line number to 5, so that messages line up in the
// debug output.
void Trace(int nLine, const CString& strMessage)
{
    CString strLine;
    strLine.Format(u"[%-40s][%5d] %s", kTraceSource, nLine, strMessage.GetString());
    OutputDebugStringW(strLine.GetString());
}

// A JSON string: quotation mark, reverse solidus and control characters
// escaped, everything else as it is.
void AppendJsonString(std::u16string& s, const CString& strValue)
{
    s += u'"';
    // Works on UTF-16 units, so both halves of a surrogate pair are at or above 0x20 and pass
    // through unchanged.
    for (char16_t c : strValue.str()) {
        switch (c) {
        case u'"': s += u"\\\""; break;
        case u'\\': s += u"\\\\"; break;
        case u'\b': s += u"\\b"; break;
        case u'\f': s += u"\\f"; break;
        case u'\n': s += u"\\n"; break;
        case u'\r': s += u"\\r"; break;
        case u'\t': s += u"\\t"; break;
        default:
            if (c < 0x20) {
                CString strEscape;
                strEscape.Format(u"\\u%04x", static_cast<int>(c));
                s += strEscape.str();
            } else {
                s += c;
            }
        }
    }
    s += u'"';
}

} // namespace

CVyrWorkspec::CVyrWorkspec()
{
    // The name also begins each order's file name, so the cut to 63 characters bounds that too.
    m_strPC = KwGetComputerName().Left(63);
    m_strIP = ResolveIPv4(KwGetHostName());
}

CString CVyrWorkspec::ResolveIPv4(const CString& strHost)
{
    // The port only makes the address printable.
    const CSockAddr addr = CSockAddr::FromHostName(strHost.GetString(), 1);
    return addr.GetAddress() != 0 ? addr.GetAddressText() : CString();
}

void CVyrWorkspec::MakeOrderJsonText(CString& strText) const
{
    std::u16string s;
    // Both helpers end their field with a comma, so fields can be added or reordered without
    // treating the last one specially. Keys go in unescaped and must be plain literals.
    auto number = [&](const char16_t* pszKey, int nValue) {
        CString strField;
        strField.Format(u"\"%s\":%d,", pszKey, nValue);
        s += strField.str();
    };
    auto text = [&](const char16_t* pszKey, const CString& strValue) {
        s += u'"';
        s += pszKey;
        s += u"\":";
        AppendJsonString(s, strValue);
        s += u',';
    };
    number(u"locationNo", m_nLocationNo);
    text(u"locationName", m_strLocationName);
    text(u"programName", m_strProgramName);
    text(u"broadcast", m_strBroadcast);
    text(u"addr", m_strAddr);
    number(u"itemNo", m_nItemNo);
    text(u"itemName", m_strItemName);
    text(u"rank", m_strRank);
    number(u"workingMinute", m_nWorkingMinute);
    text(u"deadLine", m_strDeadLine);
    text(u"text", m_strText);
    text(u"uniqueID", m_strUniqueID);
    number(u"recordingFlag", m_nRecordingFlag);
    text(u"workingType", m_strWorkingType);
    text(u"software", m_strSoftware);
    text(u"userID", m_strUserID);
    text(u"userName", m_strUserName);
    text(u"PC", m_strPC);
    text(u"IP", m_strIP);
    // Drops the comma after the last field. The text starts and ends its fields with quotation
    // marks or digits, so commas inside a value are not reached by the trimming.
    const size_t nFirst = s.find_first_not_of(u',');
    const size_t nLast = s.find_last_not_of(u',');
    s = nFirst == std::u16string::npos ? std::u16string() : s.substr(nFirst, nLast - nFirst + 1);
    strText = CString(u"{" + s + u"}");
}

CString CVyrWorkspec::MakeOrderFileName() const
{
    SYSTEMTIME utc {};
    GetSystemTime(&utc);
    SYSTEMTIME j {};
    // The shift is made on the seconds count, so day, month and year roll over by themselves:
    // 20:30:05.007 UTC becomes 05:30:05.007 of the next day, and the name ends in 053005007.json.
    // The milliseconds travel separately because the count holds whole seconds.
    KwTime64ToSystemTime(KwSystemTimeToTime64(utc) + 9 * 3600, utc.wMilliseconds, &j);
    CString strName;
    strName.Format(u"%s_%04d%02d%02d%02d%02d%02d%03d.json", m_strPC.GetString(), j.wYear, j.wMonth, j.wDay, j.wHour,
                   j.wMinute, j.wSecond, j.wMilliseconds);
    return strName;
}

bool CVyrWorkspec::MakeOrderJsonFile()
{
    const std::string strCache = kw::UserCacheFolder("OVRIN/CptBoard");
    // An empty cache path stays empty instead of becoming "/", which would put the file in the
    // root folder. The loop below then fails each attempt.
    m_strTempFolder = strCache.empty() ? CString() : CString(strCache + "/");
    if (m_strDestFolder.IsEmpty()) {
        Trace(__LINE__, u"指示ファイル作成先フォルダパスが設定されていません。");
        return false;
    }
    Trace(__LINE__, CString(u"TEMP　：") + m_strTempFolder);
    Trace(__LINE__, CString(u"保存先：") + m_strDestFolder);
    CString strJson;
    MakeOrderJsonText(strJson);
    // Converted once, before the loop, so each retry writes the same bytes.
    const std::string strBytes = kw::Utf16ToCp932(strJson.str());

    CString strName;
    // Each attempt takes a new name; the 100 ms pause after a failure moves the milliseconds on,
    // so a name that clashed isn't tried again.
    for (int nAttempt = 0; nAttempt < 3; ++nAttempt) {
        strName = MakeOrderFileName();
        Trace(__LINE__, strName);
        const CString strTemp = m_strTempFolder + strName;
        CFile file;
        // Exclusive creation: a file of this name already there is refused.
        if (m_strTempFolder.IsEmpty() || kw::FileExists(strTemp) ||
            !file.Open(strTemp, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive) ||
            file.GetLength() != 0) {
            // Abort closes the file without throwing, and so suits a file that was never opened as
            // well as one whose write failed.
            file.Abort();
            Sleep(100);
            continue;
        }
        try {
            file.Write(strBytes.data(), static_cast<UINT>(strBytes.size()));
            // Closed inside the try because closing can fail too, and the move needs a complete,
            // released file.
            file.Close();
        } catch (CFileException* e) {
            e->Delete();
            file.Abort();
            Sleep(100);
            continue;
        }
        const CString strDest = m_strDestFolder + strName;
        // Three tries with the same name and two pauses between them. A name already taken at the
        // destination counts as a failed try, and running out ends the call without making another
        // temporary file.
        for (int nMove = 0; nMove < 3; ++nMove) {
            if (!kw::FileExists(strDest) && kw::ShellMoveFile(strTemp, strDest)) return true;
            if (nMove < 2) Sleep(100);
        }
        Trace(__LINE__, CString(u"ファイルコピーエラー：") + m_strDestFolder + strName);
        return false;
    }
    Trace(__LINE__, CString(u"一時ファイル作成エラー：") + m_strTempFolder + strName);
    return false;
}
