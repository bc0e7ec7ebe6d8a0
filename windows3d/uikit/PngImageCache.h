#pragma once
// The pictures of the 3D editors' buttons, decoded once and kept for the
// whole process: 1024 entries of (resource id, 32-bit image with alpha).
// The pictures are compiled into the editor module as Qt resources
// ":/Lumora3DMotionEditorR/PNG/<id>" and found by id alone, never by
// loading a library by its file name. Dialog thread only; no lock.

#include <memory>

#include "platform/WinTypes.h"

class QImage;

constexpr int kPngImageCacheSize = 1024;

// One cache over one module's compiled-in pictures, found under
// "<prefix>/<id>". Each module that shows pictures keeps its own, so two
// modules' ids never meet.
class CPngImageCache {
public:
    explicit CPngImageCache(const char16_t* pszPrefix);
    ~CPngImageCache();
    CPngImageCache(const CPngImageCache&) = delete;
    CPngImageCache& operator=(const CPngImageCache&) = delete;

    // As GetPngImage below, from this cache.
    const QImage* Get(UINT nID);
    void Clear();
    int EntryCount() const;
    int DecodeCount() const;
    // Null restores the prefix given at construction.
    void SetFolderForTest(const char16_t* pszFolder);

private:
    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

// The motion editor's cache, which the functions below use.
CPngImageCache& DefaultPngImageCache();

// The cached picture of the id, decoded on first request (ARGB32, alpha
// 255 where the PNG has none). Null for id 0, for an id without a picture
// (no entry is used) and when every entry is taken. A picture that does not
// decode takes its entry with an empty image, which is then answered.
const QImage* GetPngImage(UINT nID);

// Empties every entry (the main dialog's start and close); images handed
// out before become invalid, so no button may outlive this.
void ClearPngImageCache();

// The entries holding an id, and the decodes done since the process began.
int GetPngImageEntryCount();
int GetPngImageDecodeCount();

// Where pictures are looked up ("<folder>/<id>"); null restores the
// compiled-in resources. For tests with pictures of their own.
void SetPngImageFolderForTest(const char16_t* pszFolder);
