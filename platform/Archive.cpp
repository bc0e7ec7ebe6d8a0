#include "platform/Archive.h"

#include "platform/CodePage.h"
#include "platform/File.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::map<std::string, const CRuntimeClass*>& Registry()
{
    static std::map<std::string, const CRuntimeClass*> s_classes;
    return s_classes;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBaseClass) return TRUE;
    return FALSE;
}

void CRuntimeClass::Register(const CRuntimeClass* pClass)
{
    std::lock_guard lock(RegistryMutex());
    Registry()[pClass->m_lpszClassName] = pClass;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* pszClassName)
{
    if (!pszClassName) return nullptr;
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(pszClassName);
    return it == Registry().end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(const char* pszClassName)
{
    const CRuntimeClass* p = FromName(pszClassName);
    return p ? p->CreateObject() : nullptr;
}

CArchive::CArchive(CFile* pFile, UINT nMode, int /*nBufSize*/, void* /*lpBuf*/)
    : m_strFileName(pFile ? pFile->GetFilePath() : CString()), m_pFile(pFile), m_nMode(nMode)
{
}

CArchive::~CArchive()
{
    if (!m_bClosed && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (CFileException* e) {
            e->Delete();
        } catch (CArchiveException* e) {
            e->Delete();
        }
    }
}

void CArchive::CheckStoring() const
{
    if (!IsStoring()) throw new CArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::CheckLoading() const
{
    if (!IsLoading()) throw new CArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::Flush()
{
    if (IsStoring() && !m_buf.empty() && m_pFile) {
        std::string data;
        data.swap(m_buf);
        m_pFile->Write(data.data(), static_cast<UINT>(data.size()));
    }
}

void CArchive::Close()
{
    Flush();
    m_bClosed = true;
}

void CArchive::Abort()
{
    m_buf.clear();
    m_nPos = 0;
    m_bClosed = true;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    if (!nMax) return;
    m_buf.append(static_cast<const char*>(lpBuf), nMax);
    if (m_buf.size() >= 65536) Flush();
}

void CArchive::FillBuffer()
{
    m_buf.erase(0, m_nPos);
    m_nPos = 0;
    if (!m_pFile) return;
    char tmp[65536];
    UINT n = m_pFile->Read(tmp, sizeof(tmp));
    m_buf.append(tmp, n);
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    UINT nDone = 0;
    while (nDone < nMax) {
        if (m_nPos == m_buf.size()) {
            FillBuffer();
            if (m_buf.empty()) break;
        }
        size_t n = std::min<size_t>(nMax - nDone, m_buf.size() - m_nPos);
        std::memcpy(static_cast<char*>(lpBuf) + nDone, m_buf.data() + m_nPos, n);
        m_nPos += n;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

void CArchive::ReadExact(void* p, size_t cb)
{
    CheckLoading();
    if (Read(p, static_cast<UINT>(cb)) != cb) throw new CArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF) << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw != 0xFFFFFFFF) return dw;
    ULONGLONG qw;
    *this >> qw;
    return qw;
}

// Length forms: a byte below 0xFF; else 0xFF and a word below 0xFFFE
// (0xFFFE there is the wide marker); else 0xFFFF and a dword below
// 0xFFFFFFFF; else 0xFFFFFFFF and a quadword.
void CArchive::WriteStringObj(const CString& str)
{
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    ULONGLONG n = static_cast<ULONGLONG>(str.GetLength());
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else {
        *this << static_cast<BYTE>(0xFF);
        if (n < 0xFFFE) {
            *this << static_cast<WORD>(n);
        } else {
            *this << static_cast<WORD>(0xFFFF);
            if (n < 0xFFFFFFFF) *this << static_cast<DWORD>(n);
            else *this << static_cast<DWORD>(0xFFFFFFFF) << n;
        }
    }
    std::string bytes = kw::Utf16UnitsToLeBytes(str.str());
    if (!bytes.empty()) Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

CString CArchive::ReadStringObj()
{
    int nCharSize = 1;
    ULONGLONG nLength = 0;
    for (;;) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) { nLength = b; break; }
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            // The wide marker; the length follows in the same forms.
            if (nCharSize == 2) throw new CArchiveException(CArchiveException::genericException, m_strFileName);
            nCharSize = 2;
            continue;
        }
        if (w < 0xFFFF) { nLength = w; break; }
        DWORD dw;
        *this >> dw;
        if (dw < 0xFFFFFFFF) { nLength = dw; break; }
        *this >> nLength;
        break;
    }
    // Read in pieces that start small and double, so that a corrupt length
    // meets the end of the data before it allocates, or clears, much more
    // than the data that was really there.
    std::string bytes;
    ULONGLONG cbLeft = nLength * static_cast<ULONGLONG>(nCharSize);
    if (nLength > (1ull << 40)) throw new CArchiveException(CArchiveException::endOfFile, m_strFileName);
    while (cbLeft) {
        const ULONGLONG cbPiece = std::clamp<ULONGLONG>(bytes.size(), 4096, 1 << 20);
        size_t n = static_cast<size_t>(std::min<ULONGLONG>(cbLeft, cbPiece));
        size_t nOld = bytes.size();
        bytes.resize(nOld + n);
        ReadExact(bytes.data() + nOld, n);
        cbLeft -= n;
    }
    return nCharSize == 2 ? CString(kw::Utf16LeBytesToUnits(bytes)) : CString(kw::Cp932ToUtf16(bytes));
}
