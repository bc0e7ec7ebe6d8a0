/*
 * Loads numbered PNG files on first request and keeps them decoded in a fixed table. A lookup goes
 * through the used slots, then takes a free slot, reads the file and decodes it. Nothing is
 * evicted, so returned pointers keep their image until ClearPngImageCache empties the table.
 */
#include "scene3d/uikit/PngImageCache.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <array>

namespace {

// An nID of 0 marks a free slot, which is why GetPngImage refuses that number.
struct CEntry {
    UINT nID = 0;
    QImage image;
};

std::array<CEntry, kPngImageCacheSize> s_entries;
int s_nDecodes = 0;
QString s_strFolder = QStringLiteral(":/Lumora3DMotionEditorR/PNG");

} // namespace

const QImage* GetPngImage(UINT nID)
{
    if (nID == 0) return nullptr;
    for (CEntry& e : s_entries)
        if (e.nID == nID) return &e.image;
    CEntry* pFree = nullptr;
    for (CEntry& e : s_entries)
        if (e.nID == 0) { pFree = &e; break; }
    // With the table full, new numbers get null while cached ones still answer.
    if (!pFree) return nullptr;
    QFile file(s_strFolder + u'/' + QString::number(nID));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return nullptr;
    ++s_nDecodes;
    QImage decoded;
    // Bytes that do not decode still take the slot, with a null QImage, so they are not decoded
    // again. A missing or empty file takes none and is tried again next time.
    if (decoded.loadFromData(bytes, "PNG"))
        pFree->image = decoded.convertToFormat(QImage::Format_ARGB32);
    else
        pFree->image = QImage();
    pFree->nID = nID;
    return &pFree->image;
}

void ClearPngImageCache()
{
    for (CEntry& e : s_entries) e = CEntry{};
}

int GetPngImageEntryCount()
{
    int n = 0;
    for (const CEntry& e : s_entries) n += e.nID != 0;
    return n;
}

int GetPngImageDecodeCount() { return s_nDecodes; }

// Images already cached stay as they are; the new folder counts for later loads.
void SetPngImageFolderForTest(const char16_t* pszFolder)
{
    s_strFolder = pszFolder ? QString::fromUtf16(pszFolder) : QStringLiteral(":/Lumora3DMotionEditorR/PNG");
}
