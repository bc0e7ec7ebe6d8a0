/*
 * Translates between the desktop clipboard's MIME data and a list of numbered formats. Load passes
 * each offered MIME type through ReadMime and keeps one item per format; Commit packs the items
 * into a single QMimeData and hands it to Qt. Both directions look in s_mimeTypes first and fall
 * back on the format's name, so one table decides how a format is read and written. Both refuse to
 * run off the GUI thread and then leave the list and the clipboard untouched.
 */
#include "platform/qt/Clipboard.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include "platform/CodePage.h"

namespace {

constexpr char kUtf8Text[] = "text/plain;charset=utf-8";

// Formats with a MIME type of their own; the first type of a format is the
// one written.
constexpr struct { const char16_t* pszName; UINT nPredefined; const char* pszMime; } s_mimeTypes[] = {
    {nullptr, CF_UNICODETEXT, kUtf8Text},
    {nullptr, CF_UNICODETEXT, "text/plain"},
    {nullptr, CF_DIB, "image/bmp"},
    {u"Encapsulated PostScript", 0, "application/postscript"},
    {u"Encapsulated PostScript", 0, "image/x-eps"},
    {u"Adobe Photoshop Image", 0, "image/vnd.adobe.photoshop"},
};

constexpr char kQtImage[] = "application/x-qt-image";

// A table row holds either a name or a number. Registered formats get their number at run time, so
// the table can't store it and it is asked for here.
UINT FormatOf(const char16_t* pszName, UINT nPredefined)
{
    return pszName ? KwRegisterClipboardFormat(CString(pszName)) : nPredefined;
}

CString NameOf(const QString& str)
{
    return CString(std::u16string(reinterpret_cast<const char16_t*>(str.utf16()), size_t(str.size())));
}

QString QStringOf(const CString& str)
{
    return QString::fromUtf16(str.GetString(), str.GetLength());
}

bool IsOnGuiThread()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    return pApp && QThread::currentThread() == pApp->thread();
}

// One MIME type read as a format; false when it is not taken.
bool ReadMime(const QMimeData& mime, const QString& strMime, KwClipboardItem& item)
{
    // Qt's own image type only tells that an image is there: the item gets no bytes, and its
    // Object kind makes Commit pass over it.
    if (strMime == QLatin1String(kQtImage)) {
        item.nFormat = CF_BITMAP;
        item.nKind = KwClipData::Object;
        return true;
    }
    const QByteArray data = mime.data(strMime);
    for (const auto& m : s_mimeTypes) {
        if (strMime != QLatin1String(m.pszMime)) continue;
        item.nFormat = FormatOf(m.pszName, m.nPredefined);
        if (item.nFormat == CF_UNICODETEXT) {
            const std::u16string units = kw::Utf8ToUtf16(std::string_view(data.constData(), size_t(data.size())));
            item = KwMakeUnicodeTextItem(CString(units));
        } else if (item.nFormat == CF_DIB) {
            // A BMP file is a 14-byte file header beginning with "BM", then the DIB. Shorter or
            // unmarked data is refused; 1078 bytes of file leave a DIB of 1064.
            if (data.size() < 14 || data[0] != 'B' || data[1] != 'M') return false;
            item.bytes.assign(data.constData() + 14, size_t(data.size() - 14));
        } else {
            item.bytes.assign(data.constData(), size_t(data.size()));
        }
        return true;
    }
    const CString strName = NameOf(strMime);
    item.nFormat = KwPredefinedClipboardFormat(strName);
    // Commit writes a predefined format under its constant's name, so that name must be tried
    // before registration, or "TEXT" would come back as a new format.
    if (item.nFormat == 0) item.nFormat = KwRegisterClipboardFormat(strName);
    item.bytes.assign(data.constData(), size_t(data.size()));
    return item.nFormat != 0;
}

} // namespace

bool CKwQtClipboard::Load(std::vector<KwClipboardItem>& items)
{
    if (!IsOnGuiThread()) return false;
    const QMimeData* pMime = QGuiApplication::clipboard()->mimeData();
    items.clear();
    if (!pMime) return true;
    for (const QString& strMime : pMime->formats()) {
        KwClipboardItem item;
        if (!ReadMime(*pMime, strMime, item)) continue;
        // Two MIME types can give the same format, as both plain text types do. The one the source
        // lists first is kept.
        const bool bSeen = std::any_of(items.begin(), items.end(),
                                       [&](const KwClipboardItem& o) { return o.nFormat == item.nFormat; });
        if (!bSeen) items.push_back(std::move(item));
    }
    return true;
}

bool CKwQtClipboard::Commit(const std::vector<KwClipboardItem>& items)
{
    if (!IsOnGuiThread()) return false;
    auto* pMime = new QMimeData;
    for (const KwClipboardItem& item : items) {
        if (item.nKind != KwClipData::Bytes) continue;
        QString strMime;
        for (const auto& m : s_mimeTypes) {
            if (FormatOf(m.pszName, m.nPredefined) == item.nFormat) {
                strMime = QLatin1String(m.pszMime);
                break;
            }
        }
        if (item.nFormat == CF_UNICODETEXT) {
            const std::string utf8 = kw::Utf16ToUtf8(KwReadUnicodeText(item.bytes).str());
            pMime->setData(strMime, QByteArray(utf8.data(), qsizetype(utf8.size())));
        } else if (item.nFormat == CF_DIB) {
            const auto* pDib = reinterpret_cast<const BYTE*>(item.bytes.data());
            BYTE header[14];
            KwMakeBmpFileHeader(header, pDib, item.bytes.size());
            QByteArray file(reinterpret_cast<const char*>(header), sizeof header);
            file.append(item.bytes.data(), qsizetype(item.bytes.size()));
            pMime->setData(strMime, file);
        } else {
            if (strMime.isEmpty()) {
                CString strName = KwPredefinedClipboardFormatName(item.nFormat);
                if (strName.IsEmpty()) strName = KwGetClipboardFormatName(item.nFormat);
                if (strName.IsEmpty()) continue;
                strMime = QStringOf(strName);
            }
            pMime->setData(strMime, QByteArray(item.bytes.data(), qsizetype(item.bytes.size())));
        }
    }
    // The clipboard takes ownership of pMime, so it is not deleted here. An empty list still
    // replaces the old contents, with empty data.
    QGuiApplication::clipboard()->setMimeData(pMime);
    return true;
}
