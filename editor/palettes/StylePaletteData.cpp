#include "editor/palettes/StylePaletteData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "editor/app/PaintingWait.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawPoly.h"
#include "engine/objects/CptDrawText.h"
#include "engine/scenestore/Csv.h"
#include "platform/File.h"
#include "platform/InvalidArgException.h"
#include "platform/MemFile.h"
#include "platform/ProfileIni.h"
#include "platform/SafeWrite.h"
#include "raster/KWFont.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrLog.h"

namespace {

constexpr const char16_t* kLogSource = u"StylePalette";
constexpr LONG kTypeText = 1, kTypeLine = 2, kTypePolyline = 3, kTypeBezier = 8, kTypePicture = 9,
               kTypeGroup = 10, kTypeSpline = 14;
constexpr BYTE kShiftJisCharset = 128;
constexpr DWORD kCheckerLight = 0xFF8C8C8Cu, kCheckerDark = 0xFF5A5A5Au;

void Log(int nLevel, const CString& strMessage) { CVyrLog::AddGlobalLog(nLevel, 0, kLogSource, strMessage, 1); }

// The exception's own text, 1024 characters at most.
CString ErrorText(const CFileException* e)
{
    char16_t szError[1025] = {};
    e->GetErrorMessage(szError, 1025);
    return CString(szError);
}

// Equal texts, compared as bytes in one call rather than unit by unit.
bool SameUnits(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// Whether the line's first field (up to a comma, or a NUL as the line's
// text ends there for CQvoFile::CSV_Read_Top) is the tag, which holds
// neither.
bool TagIs(const CString& strLine, std::u16string_view tag)
{
    const std::u16string_view line = strLine.str();
    if (line.size() < tag.size() || !SameUnits(line.substr(0, tag.size()), tag)) return false;
    return line.size() == tag.size() || line[tag.size()] == u',' || line[tag.size()] == u'\0';
}

int IntField(const CString& strLine, int nField) { return CQvoFile::CnvInt(CQvoFile::CSV_Read(strLine, nField), 0); }

// The first nCount fields of a line, each as CQvoFile::CSV_Read gives it
// (empty past the line's end), from one pass over the line instead of one
// from its start for every field.
template <size_t nCount> std::array<CString, nCount> Fields(const CString& strLine)
{
    std::array<CString, nCount> fields;
    CCsv csv(strLine);
    for (CString& strField : fields) {
        strField = csv.GetWord();
        if (csv.GetLength() == 0) break;
    }
    return fields;
}

// Pages up to this size are read in one block and their lines taken from
// memory; a larger one is read from the file line by line as it goes, so
// what the page costs stays the longest line's size.
constexpr ULONGLONG kPageInOneRead = 16u << 20;

// A page's bytes under the page file's name, which the draw-file reader
// takes the folder of pictures beside the page from.
class CPageBytes : public CMemFile {
public:
    explicit CPageBytes(const CString& strPath) { m_strFileName = strPath; }
};

CString BaseName(const CString& strPath)
{
    const std::u16string& s = strPath.str();
    const size_t nSlash = s.find_last_of(u"\\/");
    std::u16string strName = nSlash == std::u16string::npos ? s : s.substr(nSlash + 1);
    const size_t nDot = strName.find_last_of(u'.');
    if (nDot != std::u16string::npos && nDot > 0) strName.erase(nDot);
    return CString(strName);
}

// The draw-file reader as every palette page is read and written with: the
// editor's support switches decide which kinds of object a cell may hold.
void SetUpQvo(CQvoFile& qvo)
{
    qvo.SetVideoMode(0);
    qvo.SetChangeMode(1);
    qvo.SetUTF8Flag(0);
    qvo.SetIsEnable3DSupport(CCptDrawCommand::s_IsEnable3DSupport);
    qvo.SetIsEnableMovieSupport(CCptDrawCommand::s_IsEnableMovieSupport);
    qvo.SetIsEnableXR7700Support(CCptDrawCommand::s_IsEnableXR7700Support);
    qvo.SetIsEnableLegacySupport(CCptDrawCommand::s_IsEnableLegacySupport);
}

int64_t LastWriteTime(const CString& strPath)
{
    CFileStatus status;
    return CFile::GetStatus(strPath, status) ? status.m_mtime : -1;
}

} // namespace

CStylePaletteData::~CStylePaletteData()
{
    for (CCptDrawObject*& pObject : m_pObject) {
        delete pObject;
        pObject = nullptr;
    }
}

void CStylePaletteData::EmptyCell(int nIndex)
{
    delete m_pObject[nIndex];
    m_pObject[nIndex] = nullptr;
    m_Thumbnail[nIndex].DeleteFrameBuffer();
    m_nLock[nIndex] = m_nText[nIndex] = m_nPicture[nIndex] = m_nFigure[nIndex] = m_nGroup[nIndex] = 0;
    m_n3D[nIndex] = 0;
    m_strCellTitle[nIndex].Empty();
}

void CStylePaletteData::Clear()
{
    m_strPath.Empty();
    m_strTitle.Empty();
    m_bLoaded = 0;
    m_FileTime = 0;
    m_nIcon = 0;
    m_nPageLock = 0;
    for (int i = 0; i < kCellCount; ++i) EmptyCell(i);
}

int CStylePaletteData::SetCell(int nIndex, CCptDrawObject* pSource, int n3D)
{
    if (nIndex < 0 || nIndex >= kCellCount) return 0;
    EmptyCell(nIndex);
    if (pSource != nullptr) {
        m_pObject[nIndex] = MakeStyleObject(pSource);
        switch (pSource->GetType()) {
        case kTypeText: m_nText[nIndex] = 1; break;
        case kTypePicture: m_nPicture[nIndex] = 1; break;
        case kTypeGroup: m_nGroup[nIndex] = 1; break;
        default: m_nFigure[nIndex] = 1; break;
        }
    } else {
        m_nFigure[nIndex] = 1;
    }
    if (n3D != 0) m_n3D[nIndex] = 1;
    return 1;
}

CCptDrawObject* CStylePaletteData::MakeStyleObject(CCptDrawObject* pSource)
{
    const LONG nType = pSource->GetType();
    CCptDrawObject* pObject = nullptr;
    auto* pSourceText = dynamic_cast<CCptDrawText*>(pSource);
    if (nType == kTypeText && pSourceText != nullptr) {
        auto* pText = new CCptDrawText;
        pText->CopyTextAttribute(pSourceText);
        pText->SetCaretDrawInfo(pSource, 1, 1, 1, 1);
        pText->SetCaret(pSourceText->GetCaretDrawChar(), 1, 1, 1, 1);
        pObject = pText;
    } else {
        pObject = new CCptDrawObject;
    }
    pObject->CopyAttribute(pSource);
    pObject->SetAspectMode(1);
    pObject->SetVisible(1);
    pObject->SetLock(0);
    switch (nType) {
    case kTypeText:
    case kTypePicture:
    case kTypeGroup:
        // A negative pen size keeps the targets' own pen when the style is
        // applied.
        pObject->SetPenSize(-1);
        break;
    case kTypeLine:
    case kTypePolyline:
    case kTypeBezier: pObject->SetFillMode(0); break;
    case kTypeSpline:
        if (auto* pPoly = dynamic_cast<CCptDrawPoly*>(pSource); pPoly != nullptr && pPoly->GetOption1() == 0)
            pObject->SetFillMode(0);
        break;
    default: break;
    }
    return pObject;
}

bool CStylePaletteData::ReadFile(const CString& strPath)
{
    CString strLog;
    strLog.Format(u"スタイルパレットファイル読み込み( %s )", strPath.GetString());
    Log(0, strLog);
    Clear();
    m_strPath = strPath;
    m_strTitle = BaseName(strPath);

    CFileStatus status;
    if (strPath.IsEmpty() || !CFile::GetStatus(strPath, status)) {
        strLog.Format(u"スタイルパレットファイルが存在しません。( %s )", strPath.GetString());
        Log(2, strLog);
        return false;
    }
    CFile file;
    if (!CVyrFiles::FileOpen(&file, strPath, CFile::modeRead | CFile::shareDenyWrite)) {
        strLog.Format(u"スタイルパレットファイルのオープンに失敗しました。( %s )", strPath.GetString());
        Log(2, strLog);
        return false;
    }
    m_bLoaded = 1;
    m_FileTime = status.m_mtime;

    CQvoFile qvo;
    SetUpQvo(qvo);
    CQvoFile::SetConvFontSizeSelToHeight(CCptDrawCommand::s_FontSizeNegative);
    // A damaged block ends the page where it stands: the cells read before
    // it are kept.
    try {
        std::vector<BYTE> bytes;
        UINT nRead = 0;
        bool bInMemory = false;
        if (const ULONGLONG nLength = file.GetLength(); nLength <= kPageInOneRead) {
            // A failing read goes on from the file, to fail where it fails
            // with the cells before it kept.
            try {
                bytes.resize(static_cast<size_t>(nLength));
                nRead = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
                bInMemory = true;
            } catch (CFileException* e) {
                e->Delete();
                file.SeekToBegin();
            }
        }
        if (bInMemory) {
            CPageBytes page(file.GetFilePath());
            page.Attach(bytes.data(), nRead);
            ReadCells(qvo, page);
        } else {
            ReadCells(qvo, file);
        }
    } catch (CFileException* e) {
        e->Delete();
    } catch (CInvalidArgException* e) {
        e->Delete();
    } catch (const std::exception&) {
    }
    file.Abort();
    return true;
}

void CStylePaletteData::ReadCells(CQvoFile& qvo, CFile& file)
{
    CString strLine;
    int32_t nMore = 0;
    for (;;) {
        nMore = qvo.ReadLine(strLine, &file);
        if (!nMore) return;
        if (TagIs(strLine, u"PALETTE_HEADER")) break;
    }
    m_strTitle = CQvoFile::CSV_Read(strLine, 1);
    m_nIcon = IntField(strLine, 2);
    m_nPageLock = IntField(strLine, 3);

    // The pane writes every cell, most of them empty and alike: an item line
    // the same as the one before gives the same flags and title, which the
    // cell before holds already (its object is read after them and leaves
    // them as they are).
    CString strLastItem;
    nMore = qvo.ReadLine(strLine, &file);
    for (int i = 0; i < kCellCount && nMore; ++i) {
        while (nMore && !TagIs(strLine, u"PALETTE_ITEM")) nMore = qvo.ReadLine(strLine, &file);
        if (!nMore) return;
        if (i > 0 && SameUnits(strLine.str(), strLastItem.str())) {
            m_nLock[i] = m_nLock[i - 1];
            m_nText[i] = m_nText[i - 1];
            m_nPicture[i] = m_nPicture[i - 1];
            m_nFigure[i] = m_nFigure[i - 1];
            m_nGroup[i] = m_nGroup[i - 1];
            m_n3D[i] = m_n3D[i - 1];
            m_strCellTitle[i] = m_strCellTitle[i - 1];
        } else {
            const std::array<CString, 11> fields = Fields<11>(strLine);
            const auto field = [&](size_t n) { return CQvoFile::CnvInt(fields[n], 0); };
            m_nLock[i] = field(1);
            m_nText[i] = field(2);
            m_nPicture[i] = field(3);
            m_nFigure[i] = field(4);
            m_nGroup[i] = field(5);
            m_n3D[i] = field(6);
            m_strCellTitle[i] = fields[10];
            strLastItem = strLine;
        }

        bool bItemBase = false;
        do {
            nMore = qvo.ReadLine(strLine, &file);
            bItemBase = TagIs(strLine, u"ITEM_BASE");
        } while (nMore && !bItemBase && !TagIs(strLine, u"PALETTE_ITEM"));
        if (!nMore) return;
        if (bItemBase) {
            CCptDrawObject* pObject = nullptr;
            nMore = qvo.LoadItem(strLine, &file, &pObject);
            m_pObject[i] = pObject;
        }
    }
}

void CStylePaletteData::WritePaletteHeader(CQvoFile* pQvo, CFile* pFile, const CString& strTitle, int nIcon,
                                           int nPageLock)
{
    CString strLine;
    strLine.Format(u"%s,%s,%d,%d,%d,%d,", u"PALETTE_HEADER", CQvoFile::SetString(strTitle).GetString(), nIcon,
                   nPageLock, 0, 0);
    try {
        pQvo->WriteLine(strLine, pFile);
    } catch (CFileException* e) {
        CString strLog;
        strLog.Format(u"スタイルパレットファイルのヘッダー情報書込みに失敗しました。( %s, %s )", strLine.GetString(),
                      ErrorText(e).GetString());
        Log(2, strLog);
        e->Delete();
        pFile->Abort();
    }
}

namespace {

// An item line as "%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%s" gives it, put together
// directly: a page writes a hundred of them.
CString ItemLine(const CString& strTitle, int nLock, int nText, int nPicture, int nFigure, int nGroup, int n3D)
{
    std::string strFields = "PALETTE_ITEM";
    for (const int n : {nLock, nText, nPicture, nFigure, nGroup, n3D, 0, 0, 0}) {
        strFields += ',';
        strFields += std::to_string(n);
    }
    strFields += ',';
    const CString strQuoted = CQvoFile::SetString(strTitle);
    std::u16string line;
    line.reserve(strFields.size() + static_cast<size_t>(strQuoted.GetLength()));
    line.append(strFields.begin(), strFields.end());
    line += strQuoted.str();
    return CString(std::move(line));
}

// The item line, then the cell's object under it.
bool WriteItem(CQvoFile* pQvo, CFile* pFile, const CString& strLine, int n3D, CCptDrawObject* pObject)
{
    try {
        pQvo->WriteLine(strLine, pFile);
        if (pObject != nullptr) {
            pObject->Set3DID(n3D != 0 ? 1 : 0);
            pQvo->SaveItem(pFile, pObject, 0, 1, u"\t", nullptr);
        }
    } catch (CFileException* e) {
        CString strLog;
        strLog.Format(u"スタイルパレットファイルのアイテム情報書込みに失敗しました。( %s, %s )", strLine.GetString(),
                      ErrorText(e).GetString());
        Log(2, strLog);
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

bool CStylePaletteData::WritePaletteItem(CQvoFile* pQvo, CFile* pFile, const CString& strTitle, int nLock,
                                         int nText, int nPicture, int nFigure, int nGroup, int n3D,
                                         CCptDrawObject* pObject)
{
    return WriteItem(pQvo, pFile, ItemLine(strTitle, nLock, nText, nPicture, nFigure, nGroup, n3D), n3D, pObject);
}

int CStylePaletteData::WriteFile()
{
    if (m_strPath.IsEmpty() || m_bLoaded == 0) return 0;
    CString strLog;
    strLog.Format(u"スタイルパレットファイル書き込み( %s )", m_strPath.GetString());
    Log(0, strLog);

    // The page goes to a temporary file beside the old one and replaces it
    // only when whole: a reader never meets a cut page, and a failure
    // leaves the old file as it was for the next read.
    kw::CTempBeside temp;
    for (DWORD nTry = 0;; ++nTry) {
        const int nCause = kw::CreateTempBeside(m_strPath, temp);
        if (nCause == CFileException::none) break;
        if (nCause != CFileException::sharingViolation || nTry >= CVyrFiles::GetRetryCount()) {
            strLog.Format(u"スタイルパレットファイルのオープンに失敗しました。( %s )", m_strPath.GetString());
            Log(2, strLog);
            return 0;
        }
        PaintingWait(nullptr, CVyrFiles::GetRetryWait());
    }
    if (const int i = WritePage(&temp.m_file); i >= 0) {
        strLog.Format(u"スタイルパレットファイルのItemの書込みに失敗しました。( %s, %d)", m_strPath.GetString(), i);
        Log(2, strLog);
        kw::DiscardTempFile(temp);
        return 0;
    }
    if (const int nCause = kw::CommitTempFile(temp); nCause != CFileException::none) {
        const CFileException error(nCause, -1, m_strPath);
        strLog.Format(u"スタイルパレットファイルのFlushに失敗しました。( %s, %s)", m_strPath.GetString(),
                      ErrorText(&error).GetString());
        Log(2, strLog);
        return 0;
    }
    if (const int64_t nTime = LastWriteTime(m_strPath); nTime >= 0) m_FileTime = nTime;
    return 1;
}

int CStylePaletteData::WritePage(CFile* pFile)
{
    CQvoFile qvo;
    SetUpQvo(qvo);
    WritePaletteHeader(&qvo, pFile, m_strTitle, m_nIcon, m_nPageLock);
    // Most cells are empty and alike: a cell whose flags and title are the
    // cell before's has its line.
    CString strLine;
    for (int i = 0; i < kCellCount; ++i) {
        const bool bSame = i > 0 && m_nLock[i] == m_nLock[i - 1] && m_nText[i] == m_nText[i - 1] &&
                           m_nPicture[i] == m_nPicture[i - 1] && m_nFigure[i] == m_nFigure[i - 1] &&
                           m_nGroup[i] == m_nGroup[i - 1] && m_n3D[i] == m_n3D[i - 1] &&
                           SameUnits(m_strCellTitle[i].str(), m_strCellTitle[i - 1].str());
        if (!bSame)
            strLine = ItemLine(m_strCellTitle[i], m_nLock[i], m_nText[i], m_nPicture[i], m_nFigure[i], m_nGroup[i],
                               m_n3D[i]);
        if (!WriteItem(&qvo, pFile, strLine, m_n3D[i], m_pObject[i])) return i;
    }
    return -1;
}

int CStylePaletteData::CreateEmptyPageFile(const CString& strPath, const CString& strTitle, int nIcon,
                                           int nPageLock)
{
    kw::CTempBeside temp;
    if (kw::CreateTempBeside(strPath, temp) != CFileException::none) return 0;
    CQvoFile qvo;
    SetUpQvo(qvo);
    WritePaletteHeader(&qvo, &temp.m_file, strTitle, nIcon, nPageLock);
    return kw::CommitTempFile(temp) == CFileException::none ? 1 : 0;
}

const char16_t* CStylePaletteData::ThumbnailSampleText(CCptDrawText* pText)
{
    LOGFONTW lf{};
    CKWFont font;
    const char16_t* pszFace = pText->GetCaretFontName();
    const bool bLatin =
        pszFace != nullptr && font.GetFontLogfont(nullptr, pszFace, &lf) == 0 && lf.lfCharSet != kShiftJisCharset;
    return bLatin ? u"Aj" : u"あ";
}

void CStylePaletteData::RenderThumbnail(CCptDrawObject* pObject, CKWFrameBuffer* pTarget, LONG nWidth, LONG nHeight)
{
    pTarget->DeleteFrameBuffer();
    if (nWidth <= 0 || nHeight <= 0) return;

    CCptDrawText text;
    CCptDrawRect rect;
    CKWFrameBuffer* pImage = nullptr;
    auto* pSourceText = dynamic_cast<CCptDrawText*>(pObject);
    if (pObject->GetType() == kTypeText && pSourceText != nullptr) {
        text.CopyAttribute(pObject);
        text.SetCaret(pSourceText->GetCaretDrawChar(), 1, 1, 1, 1);
        text.SetCaretDrawInfo(pObject, 1, 1, 1, 1);
        text.CopyTextAttribute(pSourceText);
        text.SetAspectMode(1);
        text.AddText(ThumbnailSampleText(&text));
        text.Create();
        pImage = text.GetFrameBuffer();
    } else {
        rect.CopyAttribute(pObject);
        rect.SetLeft(0);
        rect.SetTop(0);
        rect.SetRight(nHeight / 2);
        rect.SetBottom(nHeight / 2);
        rect.SetVertexType(1);
        rect.SetRadiusX(nHeight / 4);
        rect.SetRadiusY(nHeight / 4);
        rect.Create();
        pImage = rect.GetFrameBuffer();
    }
    const LONG w = pImage != nullptr ? LONG(pImage->GetWidth()) : 0;
    const LONG h = pImage != nullptr ? LONG(pImage->GetHeight()) : 0;
    if (w <= nWidth && h <= nHeight) {
        if (pTarget->CreateFrameBuffer(nWidth, nHeight, 0) != 0) return;
        pTarget->ClearCross(POINT{10, 10}, kCheckerLight, kCheckerDark);
        if (w > 0 && h > 0) pTarget->FbCopy(pImage, 0, 0, w, h, (nWidth - w) / 2, (nHeight - h) / 2, 1);
        return;
    }
    // Too large: drawn over a checkerboard as much larger as the image needs
    // and scaled down as a whole, so the squares shrink with it.
    const double s = std::max(double(w) / double(nWidth), double(h) / double(nHeight));
    const LONG nBigW = LONG(std::ceil(double(nWidth) * s)), nBigH = LONG(std::ceil(double(nHeight) * s));
    CKWFrameBuffer big;
    if (big.CreateFrameBuffer(nBigW, nBigH, 0) != 0) return;
    big.ClearCross(POINT{10, 10}, kCheckerLight, kCheckerDark);
    big.FbCopy(pImage, 0, 0, w, h, (nBigW - w) / 2, (nBigH - h) / 2, 1);
    big.SizeChange(pTarget, nWidth, nHeight);
}

void CStylePaletteData::LoadPaletteList(const CString& strIniPath, std::vector<CString>& arrPaths)
{
    arrPaths.clear();
    const kw::CProfileText ini(strIniPath);
    const UINT nCount = ini.GetInt(u"Palette", u"PaletteCount", 0);
    // Every key's line holds at least "PaletteNN=": a count beyond a tenth
    // of the file's size names keys that cannot be there.
    const size_t nLimit = std::min<size_t>(nCount, ini.GetByteCount() / 10);
    for (size_t i = 1; i <= nLimit; ++i) {
        CString strKey;
        strKey.Format(u"Palette%02d", int(i));
        CString strValue = ini.GetString(u"Palette", strKey, u"", 511);
        if (!strValue.IsEmpty()) arrPaths.push_back(strValue);
    }
}

void CStylePaletteData::SavePaletteList(const CString& strIniPath, const std::vector<CString>& arrPaths)
{
    CString strValue;
    strValue.Format(u"%d", int(arrPaths.size()));
    WritePrivateProfileString(u"Palette", u"PaletteCount", strValue, strIniPath);
    for (size_t i = 0; i < arrPaths.size(); ++i) {
        CString strKey;
        strKey.Format(u"Palette%02d", int(i + 1));
        WritePrivateProfileString(u"Palette", strKey, arrPaths[i], strIniPath);
    }
}

CString CStylePaletteData::MakePagePath(const CString& strFolder, const CString& strTitle)
{
    CString strPath;
    strPath.Format(u"%s\\%s.cdp", strFolder.GetString(), strTitle.GetString());
    return strPath;
}
