#pragma once
// The colour palette's data: pages of groups of entries, kept between runs
// in the registry profile under "ColorPalette\" and exchanged as ".ccp"
// table files. Both places are read and written by one code path over the
// key/value store below, so neither back end knows the line formats and a
// table file is touched only by the store made for it. GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class QPixmap;

namespace kw {
class CProfileText;
}

struct _CPP_GRADIENT_POINT {
    BYTE nKey, r, g, b, nPos;
};

struct _CPP_KEY_POINT {
    BYTE nLevel, nPos;
};

// Kind 2.
struct _CPP_GRADIENT {
    int32_t nCount;
    _CPP_GRADIENT_POINT point[16];
    int32_t nCenterMode;
    BYTE nCenterX, nCenterY;
    int32_t nGradationKind;
};

// Kind 3.
struct _CPP_KEY_GRADIENT {
    int32_t nCount;
    _CPP_KEY_POINT point[16];
    int32_t nCenterMode;
    BYTE nCenterX, nCenterY;
    int32_t nGradationKind;
};

// Kind 8.
struct _CPP_TEXTURE {
    char16_t szPath[261];
    int32_t nPlacement;
    int32_t nHue, nSaturation, nBrightness;
    int32_t nTransparency;
};

struct _CPP_DATA {
    enum { KindColor = 0, KindKey = 1, KindGradient = 2, KindKeyGradient = 3, KindTexture = 8, KindGroupEnd = 99 };

    _CPP_DATA();
    ~_CPP_DATA();
    // A copy draws its own swatch: the picture belongs to one entry.
    _CPP_DATA(const _CPP_DATA& src);
    _CPP_DATA& operator=(const _CPP_DATA& src);
    _CPP_DATA(_CPP_DATA&&) noexcept;
    _CPP_DATA& operator=(_CPP_DATA&&) noexcept;

    // The entry kinds as the operator makes them, each named.
    static _CPP_DATA NewColor(const char16_t* pszName, DWORD crColor);
    static _CPP_DATA NewKey(const char16_t* pszName, BYTE nKey);
    static _CPP_DATA NewGradient(const char16_t* pszName);
    static _CPP_DATA NewKeyGradient(const char16_t* pszName);
    static _CPP_DATA NewTexture(const char16_t* pszName);

    void SetName(const CString& strName);
    // The cached picture is made again on the next paint.
    void FreeSwatch();

    char16_t szName[260] = {};
    // Made by the page on first paint for kinds 2, 3 and 8; never stored.
    std::unique_ptr<QPixmap> pSwatch;
    int32_t nKind = KindColor;
    // The kind's data; only the kind's own member is meaningful.
    COLORREF crColor = 0;     // kind 0, GDI order
    BYTE nKey = 0;            // kind 1
    _CPP_GRADIENT gradient{};
    _CPP_KEY_GRADIENT keyGradient{};
    _CPP_TEXTURE texture{};
};

struct _CPP_GROUP_DATA {
    std::vector<_CPP_DATA> entries;
};

struct _CPP_PAGE {
    char16_t szName[129] = {};
    int64_t nDisp = 0;
    int64_t cx = 36;
    int64_t cy = 36;
    std::vector<_CPP_GROUP_DATA> groups;

    void SetName(const CString& strName);
};

using CColorPalettePages = std::vector<_CPP_PAGE>;

// The profile calls the palette is read and written through. Section names
// arrive without the store's prefix.
class IColorPaletteStore {
public:
    virtual ~IColorPaletteStore() = default;
    virtual UINT GetInt(const CString& strSection, const char16_t* pszKey, int nDefault) const = 0;
    virtual CString GetString(const CString& strSection, const char16_t* pszKey) const = 0;
    virtual void WriteInt(const CString& strSection, const char16_t* pszKey, int nValue) = 0;
    virtual void WriteString(const CString& strSection, const char16_t* pszKey, const CString& strValue) = 0;
    // Set on the registry only: the palette has been saved there.
    virtual void MarkSaved() {}
    // The most pages or data lines a table of this store can honestly
    // name; a stored count beyond it is cut there.
    virtual uint32_t GetCountLimit() const = 0;
};

// The registry profile of the application: "<key>\ColorPalette\<section>".
class CColorPaletteRegistryStore : public IColorPaletteStore {
public:
    // The running application's profile key, or the plain profile without one.
    CColorPaletteRegistryStore();
    explicit CColorPaletteRegistryStore(const CString& strRegistryKey) : m_strKey(strRegistryKey) {}
    UINT GetInt(const CString& strSection, const char16_t* pszKey, int nDefault) const override;
    CString GetString(const CString& strSection, const char16_t* pszKey) const override;
    void WriteInt(const CString& strSection, const char16_t* pszKey, int nValue) override;
    void WriteString(const CString& strSection, const char16_t* pszKey, const CString& strValue) override;
    void MarkSaved() override;
    uint32_t GetCountLimit() const override { return 100000; }
    // "ColorPalette"/"flag": non-zero once a palette was saved here.
    int IsSaved() const;

private:
    CString m_strKey;
};

// A ".ccp" table file (INI form, sections without prefix). Its text is read
// once when the store is made; writes go to the file at once.
class CColorPaletteFileStore : public IColorPaletteStore {
public:
    explicit CColorPaletteFileStore(const CString& strPath);
    // Read only: the table text as bytes, for readers of a table in memory.
    explicit CColorPaletteFileStore(const kw::CProfileText& text);
    ~CColorPaletteFileStore() override;
    UINT GetInt(const CString& strSection, const char16_t* pszKey, int nDefault) const override;
    CString GetString(const CString& strSection, const char16_t* pszKey) const override;
    void WriteInt(const CString& strSection, const char16_t* pszKey, int nValue) override;
    void WriteString(const CString& strSection, const char16_t* pszKey, const CString& strValue) override;
    uint32_t GetCountLimit() const override;

private:
    CString m_strPath;
    std::unique_ptr<kw::CProfileText> m_pText;
};

// No path: the registry profile; else the table file.
void LoadColorPaletteTable(CColorPalettePages& pages, const char16_t* pszPath = nullptr);
void SaveColorPaletteTable(const CColorPalettePages& pages, const char16_t* pszPath = nullptr);
void LoadColorPaletteTable(CColorPalettePages& pages, const IColorPaletteStore& store);
void SaveColorPaletteTable(const CColorPalettePages& pages, IColorPaletteStore& store);

// One entry as its data line; a group end is "99".
CString FormatColorPaletteLine(const _CPP_DATA& entry);
// The entry of a data line (a group end gives kind 99 and nothing else).
_CPP_DATA ParseColorPaletteLine(const char16_t* pszLine);

// Toggles the title display when bToggleTitle, sets cx and cy when each is
// non-zero, and drops the page's swatches; 0 for an index outside pages.
int SetColorPalettePageView(CColorPalettePages& pages, int nPage, int bToggleTitle, int cx, int cy);
void SwapColorPalettePages(CColorPalettePages& pages, int a, int b);
// The new empty group's index.
int AddColorPaletteGroup(_CPP_PAGE& page);
void RemoveColorPaletteEntry(_CPP_GROUP_DATA& group, int nIndex);
void RemoveColorPalettePage(CColorPalettePages& pages, int nPage);
