/*
 * Turns a motion text into a tree of packs, from a buffer or a file, through one shared parser.
 * Both LoadFile forms drop the last result, take the first four bytes as the head and hand Load a
 * line source placed just behind them. Load checks the head, reads the version line and the root's
 * name, then lets the root pack read the rest from the same source. The two sources differ in
 * where their bytes come from and in what a lone CR means. GetMotionPack lends out a tree that the
 * next load destroys.
 */
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"

namespace {

// Control characters of a text from a file would forge log lines.
std::u16string Printable(std::u16string s)
{
    for (char16_t& c : s)
        if (c < 0x20 || c == 0x7F) c = u'?';
    return s;
}

// The bytes of a line are CP932; lines are normalised and empty ones
// skipped. The memory form ends a line at LF, CR LF or a lone CR; the
// file form, read as text, at LF or CR LF.
class CByteLines : public CMotionLineSource {
public:
    bool Next(std::u16string& strLine) override
    {
        std::string bytes;
        for (;;) {
            bytes.clear();
            // Tells an empty line from the end of the source: a bare LF sets it and the loop goes
            // round again, while no byte at all ends the reading. A last line without a line end
            // still counts.
            bool bAny = false;
            int c;
            while ((c = Get()) >= 0) {
                bAny = true;
                if (c == '\n') break;
                if (c == '\r') {
                    // A CR needs one byte of look-ahead. From "a", CR, "b" the memory form yields
                    // two lines; the file form passes one line with the CR inside to
                    // NormaliseMotionLine.
                    const int d = Get();
                    if (d == '\n') break;
                    if (m_bLoneCrEnds) {
                        if (d >= 0) Unget();
                        break;
                    }
                    bytes += '\r';
                    // At the end there is no byte to give back, so Unget must not run.
                    if (d < 0) break;
                    Unget();
                    continue;
                }
                bytes += static_cast<char>(c);
            }
            if (!bAny) return false;
            strLine = NormaliseMotionLine(kw::Cp932ToUtf16(bytes));
            if (!strLine.empty()) return true;
        }
    }

protected:
    explicit CByteLines(bool bLoneCrEnds) : m_bLoneCrEnds(bLoneCrEnds) {}
    virtual int Get() = 0;              // -1 at the end
    // Valid once, directly after a Get that returned a byte; both sources just step their index
    // back.
    virtual void Unget() = 0;           // the last byte again

private:
    bool m_bLoneCrEnds;
};

class CMemoryLines : public CByteLines {
public:
    CMemoryLines(const unsigned char* p, size_t n) : CByteLines(true), m_p(p), m_n(n) {}
    int Get() override { return m_nPos < m_n ? m_p[m_nPos++] : -1; }
    void Unget() override { --m_nPos; }
    // Public so that LoadFile can start the lines behind the head.
    size_t m_nPos = 0;

private:
    const unsigned char* m_p;
    size_t m_n;
};

class CFileLines : public CByteLines {
public:
    explicit CFileLines(CFile& file) : CByteLines(false), m_file(file) {}
    int Get() override
    {
        // A refill restarts at index 0 and the byte returned moves it to 1, so an Unget stays
        // inside the buffer even when the CR was the last byte of the block before.
        if (m_nPos == m_nFill) {
            m_nFill = m_file.Read(m_buffer, sizeof m_buffer);
            m_nPos = 0;
            if (m_nFill == 0) return -1;
        }
        return m_buffer[m_nPos++];
    }
    void Unget() override { --m_nPos; }

private:
    CFile& m_file;
    unsigned char m_buffer[65536];
    UINT m_nPos = 0, m_nFill = 0;
};

class CVyr3D_MotionLoder final : public CLumora3DMotionLoder {
public:
    int LoadFile(const void* pData, size_t nLength) override;
    int LoadFile(const char16_t* pszPath) override;
    int32_t GetVersion() override { return m_nVersion; }
    CLumora3DMotionPack* GetMotionPack() override;
    ~CVyr3D_MotionLoder() override = default;
    FilePackBase* CreatePack(const char16_t* pszName) override;

private:
    // Steps 3 to 6 over a source whose first four bytes are the head.
    int Load(const unsigned char (&head)[4], size_t nHead, CMotionLineSource& lines);

    int32_t m_nVersion = 0;
    std::unique_ptr<FilePackBase> m_pRoot;
};

int CVyr3D_MotionLoder::Load(const unsigned char (&head)[4], size_t nHead, CMotionLineSource& lines)
{
    // Three bytes decide; a fourth is skipped unseen. With "txt", CR, LF the head swallows the CR,
    // and the LF left over reads as an empty line, which Next skips.
    if (nHead < 3) return 0;
    const std::string h(reinterpret_cast<const char*>(head), 3);
    if (h == "bin") return 1;
    if (h != "txt") return 0;
    std::u16string line;
    if (!lines.Next(line) || !line.starts_with(u"version=")) return 0;
    std::u16string value = line.substr(line.find(u'=') + 1);
    // Stored before the root is known to be good, so a load that fails further down returns 0 with
    // the new version already in place.
    m_nVersion = FilePackBase::TakeInt(value);
    if (!lines.Next(line)) return 0;
    // "Name{" gives the block name "Name". A line without a brace, or with nothing before it,
    // fails the load.
    const size_t nBrace = line.find(u'{');
    if (nBrace == std::u16string::npos || nBrace == 0) return 0;
    m_pRoot.reset(FilePackBase::Create(std::u16string_view(line).substr(0, nBrace)));
    if (!m_pRoot) return 0;
    m_pRoot->SetVersion(m_nVersion);
    // A body that ends early keeps what it read; the load stands.
    m_pRoot->ReadBody(lines, true);
    return 1;
}

int CVyr3D_MotionLoder::LoadFile(const void* pData, size_t nLength)
{
    Lm3dFncLog().Printf(u"CVyr3D_MotionLoder::LoadFile() mem");
    m_nVersion = 0;
    m_pRoot.reset();
    if (!pData) return 0;
    const auto* p = static_cast<const unsigned char*>(pData);
    unsigned char head[4] = {};
    const size_t nHead = std::min<size_t>(nLength, 4);
    std::memcpy(head, p, nHead);
    CMemoryLines lines(p, nLength);
    lines.m_nPos = nHead;
    return Load(head, nHead, lines);
}

int CVyr3D_MotionLoder::LoadFile(const char16_t* pszPath)
{
    Lm3dFncLog().Printf(u"CVyr3D_MotionLoder::LoadFile() filename:%s", pszPath ? pszPath : u"");
    m_nVersion = 0;
    m_pRoot.reset();
    if (!pszPath) return 0;
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite)) return 0;
    int nResult = 0;
    try {
        unsigned char head[4] = {};
        const UINT nHead = file.Read(head, 4);
        CFileLines lines(file);
        nResult = Load(head, nHead, lines);
    } catch (CFileException* e) {
        // Caught by pointer, so it is released by hand. nResult is still 0, since Load did not get
        // to return.
        e->Delete();
    }
    file.Abort();
    return nResult;
}

CLumora3DMotionPack* CVyr3D_MotionLoder::GetMotionPack()
{
    if (!m_pRoot) return nullptr;
    Lm3dFncLog().Printf(u"CVyr3D_MotionLoder::GetMotionPack() Motion type:%s", Printable(m_pRoot->GetName()).c_str());
    // A cast across to the interface, decided at run time: a root whose class does not implement
    // it gives null.
    return dynamic_cast<CLumora3DMotionPack*>(m_pRoot.get());
}

FilePackBase* CVyr3D_MotionLoder::CreatePack(const char16_t* pszName)
{
    const std::u16string name = pszName ? pszName : u"";
    Lm3dFncLog().Printf(u"FilePackBase::Create() type:%s", Printable(name).c_str());
    return FilePackBase::Create(name);
}

} // namespace

extern "C" CLumora3DMotionLoder* CreateLumora3DMotionLoder()
{
    Lm3dFncLog().PutLine(u"CreateLumora3DMotionLoder()");
    return new (std::nothrow) CVyr3D_MotionLoder;
}

extern "C" int ReleaseLumora3DMotionLoder(CLumora3DMotionLoder* pLoder)
{
    Lm3dFncLog().PutLine(u"ReleaseLumora3DMotionLoder()");
    delete pLoder;
    return 1;
}
