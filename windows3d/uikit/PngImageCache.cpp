/*
 * Looks pictures up by id in a fixed table and, on a miss, reads the file named by the id, decodes
 * it and keeps it in the first free entry. Entries never move, so the image pointers handed out
 * hold until Clear or the cache's end. The free functions at the bottom all work on one shared
 * cache.
 */
#include "windows3d/uikit/PngImageCache.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <array>

namespace {

struct CEntry {
    UINT nID = 0;
    QImage image;
};

} // namespace

struct CPngImageCache::CImpl {
    std::array<CEntry, kPngImageCacheSize> entries;
    int nDecodes = 0;
    QString strPrefix;
    QString strFolder;
};

CPngImageCache::CPngImageCache(const char16_t* pszPrefix) : m_pImpl(std::make_unique<CImpl>())
{
    m_pImpl->strPrefix = QString::fromUtf16(pszPrefix);
    m_pImpl->strFolder = m_pImpl->strPrefix;
}

// Defined here because unique_ptr needs the complete CImpl to delete it.
CPngImageCache::~CPngImageCache() = default;

const QImage* CPngImageCache::Get(UINT nID)
{
    // Id 0 marks a free entry, so it can never name a picture.
    if (nID == 0) return nullptr;
    for (CEntry& e : m_pImpl->entries)
        if (e.nID == nID) return &e.image;
    CEntry* pFree = nullptr;
    for (CEntry& e : m_pImpl->entries)
        if (e.nID == 0) { pFree = &e; break; }
    if (!pFree) return nullptr;
    QFile file(m_pImpl->strFolder + u'/' + QString::number(nID));
    // A missing or empty file takes no entry, so the next request tries it again.
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return nullptr;
    ++m_pImpl->nDecodes;
    QImage decoded;
    if (decoded.loadFromData(bytes, "PNG"))
        pFree->image = decoded.convertToFormat(QImage::Format_ARGB32);
    else
        pFree->image = QImage();
    // Set after a failed decode too, so a broken picture is not decoded on every request.
    pFree->nID = nID;
    return &pFree->image;
}

void CPngImageCache::Clear()
{
    // The decode count is kept.
    for (CEntry& e : m_pImpl->entries) e = CEntry{};
}

int CPngImageCache::EntryCount() const
{
    int n = 0;
    for (const CEntry& e : m_pImpl->entries) n += e.nID != 0;
    return n;
}

int CPngImageCache::DecodeCount() const { return m_pImpl->nDecodes; }

void CPngImageCache::SetFolderForTest(const char16_t* pszFolder)
{
    // Entries already cached still answer with the old folder's pictures until Clear is called.
    m_pImpl->strFolder = pszFolder ? QString::fromUtf16(pszFolder) : m_pImpl->strPrefix;
}

CPngImageCache& DefaultPngImageCache()
{
    static CPngImageCache s_cache(u":/Lumora3DMotionEditorR/PNG");
    return s_cache;
}

const QImage* GetPngImage(UINT nID) { return DefaultPngImageCache().Get(nID); }

void ClearPngImageCache() { DefaultPngImageCache().Clear(); }

int GetPngImageEntryCount() { return DefaultPngImageCache().EntryCount(); }

int GetPngImageDecodeCount() { return DefaultPngImageCache().DecodeCount(); }

void SetPngImageFolderForTest(const char16_t* pszFolder) { DefaultPngImageCache().SetFolderForTest(pszFolder); }
