#pragma once
// Pieces the image cache's sources share: item names and paths, the
// checks on records that come from outside, and whole reads and seeks that
// report failure by their result. For CashCollection.cpp and CashPack.cpp
// only.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/scenestore/CashCollection.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "platform/WinPath.h"
#include "system/base/VyrFiles.h"

namespace kwcash {

inline constexpr char16_t kIdTable[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUV";
inline constexpr char16_t kClipboard[] = u"?CLIPBOARD?";

// A text field of a record: cut to fit, NUL-filled.
template <size_t N>
void CopyText(char16_t (&dst)[N], const CString& src)
{
    std::memset(dst, 0, sizeof dst);
    const size_t n = std::min<size_t>(size_t(src.GetLength()), N - 1);
    std::memcpy(dst, src.GetString(), n * sizeof(char16_t));
}

inline bool IsCapture(const TD_CASH_ITEM& item)
{
    return std::char_traits<char16_t>::compare(item.szPath, kClipboard, 11) == 0;
}

inline CString Ext(const char16_t* pszPath)
{
    CString strExt;
    kw::SplitPath(CString(pszPath), nullptr, nullptr, nullptr, &strExt);
    return strExt;
}

// The drive and folder of a path, with its closing separator.
inline CString FolderOf(const CString& strPath)
{
    CString strDrive, strDir;
    kw::SplitPath(strPath, &strDrive, &strDir, nullptr, nullptr);
    return strDrive + strDir;
}

// The path without its extension.
inline CString BaseOf(const CString& strPath)
{
    CString strDrive, strDir, strName;
    kw::SplitPath(strPath, &strDrive, &strDir, &strName, nullptr);
    return strDrive + strDir + strName;
}

// The name and extension without the folder.
inline CString NameOf(const CString& strPath)
{
    CString strName, strExt;
    kw::SplitPath(strPath, nullptr, nullptr, &strName, &strExt);
    return strName + strExt;
}

// 12 or 33 characters of the id alphabet: the only ids this cache makes.
inline bool IsIdText(const char16_t* pszId, size_t nMax)
{
    const char16_t* pEnd = std::char_traits<char16_t>::find(pszId, nMax, 0);
    if (!pEnd) return false;
    const size_t nLen = size_t(pEnd - pszId);
    if (nLen != 12 && nLen != 33) return false;
    return std::all_of(pszId, pEnd, [](char16_t c) { return std::char_traits<char16_t>::find(kIdTable, 32, c) != nullptr; });
}

// A record from outside becomes file names in the cache folder: its id and
// the extension of its source path must name a file there and nothing else.
inline bool IsUsableRecord(const TD_CASH_ITEM& item)
{
    if (!IsIdText(item.szID, 35) || std::char_traits<char16_t>::find(item.szPath, 261, 0) == nullptr) return false;
    const CString strExt = Ext(item.szPath);
    return std::none_of(strExt.str().begin(), strExt.str().end(), [](char16_t c) {
        return c < 0x20 || c == 0x7F || c == u'\\' || c == u'/' || c == u':';
    });
}

// Exactly cb bytes, or false.
inline bool ReadAll(CFile* pFile, void* pBuf, uint64_t cb)
{
    BYTE* p = static_cast<BYTE*>(pBuf);
    while (cb) {
        const UINT n = static_cast<UINT>(std::min<uint64_t>(cb, 0x40000000u));
        const UINT nRead = CVyrFiles::FileRead(pFile, p, n);
        if (nRead == 0) return false;
        p += nRead;
        cb -= nRead;
    }
    return true;
}

inline bool SeekTo(CFile* pFile, uint64_t nPos)
{
    try {
        pFile->Seek(static_cast<LONGLONG>(nPos), CFile::begin);
        return true;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
}

inline uint64_t LengthOf(CFile* pFile)
{
    try {
        return pFile->GetLength();
    } catch (CFileException* e) {
        e->Delete();
        return 0;
    }
}

inline void RemoveQuietly(const CString& strPath)
{
    try {
        CFile::Remove(strPath);
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace kwcash
