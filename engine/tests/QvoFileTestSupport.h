#pragma once
// Draw-file fixtures shared by the reader and writer tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include <string>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "platform/CString.h"
#include "platform/CodePage.h"
#include "platform/MemFile.h"
#include "platform/TempFolder.h"

namespace qvotest {

// The captions shipped with the system, in data/captions.
std::string ShippedCaptions();

// A reader and writer set up as the editor sets one up for a caption of
// that folder: relative paths against it, every kind of object allowed.
inline void PrepareForShippedCaption(CQvoFile& qvo)
{
    qvo.SetChangeMode(1);
    qvo.SetRelativePath(1, CString(ShippedCaptions().c_str()));
    qvo.SetUTF8Flag(1);
    qvo.SetIsEnable3DSupport(1);
    qvo.SetIsEnableMovieSupport(1);
    qvo.SetIsEnableXR7700Support(1);
    qvo.SetIsEnableLegacySupport(1);
}

// A reader converting from the file's canvas format to the document's.
inline CQvoFile Changing(int32_t nDocMode, int32_t nFileMode, int32_t nChangeMode)
{
    CQvoFile qvo;
    qvo.SetVideoMode(nDocMode);
    qvo.SetChangeMode(nChangeMode);
    qvo.SetChangeSize(nFileMode);
    return qvo;
}

// The lines a writer produced (UTF-8), indentation kept.
inline std::vector<std::u16string> Lines(CMemFile& file)
{
    file.SeekToBegin();
    std::vector<std::u16string> lines;
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // Indentation is part of what a writer produces, so split by hand.
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = bytes.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2) {
        lines.push_back(kw::Utf8ToUtf16(bytes.substr(nStart, nEnd - nStart)));
    }
    EXPECT_EQ(nStart, bytes.size()) << "every line ends with CR LF";
    return lines;
}

// A file holding the given lines, ready to read after the first: readers
// are handed the first line and read the rest themselves.
struct CLineFile {
    explicit CLineFile(std::vector<std::string> lines)
    {
        for (size_t i = 1; i < lines.size(); ++i) m_text += lines[i] + "\r\n";
        m_file.Write(m_text.data(), static_cast<UINT>(m_text.size()));
        m_file.SeekToBegin();
        m_strLine = CString(lines.empty() ? std::string() : lines[0]);
    }
    std::string m_text;
    CMemFile m_file;
    CString m_strLine;
};

// The bytes a memory file holds.
inline std::string MemBytes(CMemFile& file)
{
    file.SeekToBegin();
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The record of a rectangle inside nDepth groups, each the only member of
// the one around it: the writer's own record of one group holding the
// rectangle, its head and tail repeated around the member (indentation
// aside, which readers drop). The writer itself is not asked to nest that
// deep.
inline std::string NestedGroups(int nDepth)
{
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    CCptDrawGroup group;
    auto* pRect = new CCptDrawRect();
    pRect->SetRight(10);
    pRect->SetBottom(10);
    group.AddGroup(pRect);
    CMemFile file;
    qvo.SaveItem(&file, &group, 0, 1, u"", nullptr);
    const std::string record = MemBytes(file);
    const size_t nMember = record.find("\r\n\r\n", record.find("GROUP_START")) + 4;
    const size_t nTail = record.rfind('\n', record.rfind("GROUP_END")) + 1;
    std::string out;
    for (int i = 0; i < nDepth; ++i) out += record.substr(0, nMember);
    out += record.substr(nMember, nTail - nMember);
    for (int i = 0; i < nDepth; ++i) out += record.substr(nTail);
    return out;
}

// Loads a document from the bytes of a draw file as a program opens one.
inline int32_t LoadDocument(CQvoFile& qvo, CLayerCtrl& doc, const std::string& bytes)
{
    CMemFile file(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    return qvo.Load(&file, &doc, 0, 1, 0, 0, 0);
}

// How many groups are nested in one another from p down its first members.
inline int GroupDepth(CCptDrawObject* p)
{
    int n = 0;
    while (p && p->GetType() == 10) {
        ++n;
        auto& members = static_cast<CCptDrawGroup*>(p)->GetGroupArray();
        p = members.empty() ? nullptr : members.front();
    }
    return n;
}

// A file of this user's temporary folder, removed at the end of the test.
class CTempFile {
public:
    CTempFile() : m_path(kw::CreateTempFile("qvofile")) {}
    ~CTempFile() { ::unlink(m_path.c_str()); }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    CString Path() const { return CString(m_path); }
    const std::string& Local() const { return m_path; }

private:
    std::string m_path;
};

// Japanese local time (the system's) while it lives; the zone before it
// comes back afterwards.
class CTokyoTime {
public:
    CTokyoTime()
    {
        const char* pszOld = std::getenv("TZ");
        m_bHadTz = pszOld != nullptr;
        if (pszOld) m_strOldTz = pszOld;
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
    }
    ~CTokyoTime()
    {
        if (m_bHadTz) setenv("TZ", m_strOldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    CTokyoTime(const CTokyoTime&) = delete;
    CTokyoTime& operator=(const CTokyoTime&) = delete;

private:
    bool m_bHadTz = false;
    std::string m_strOldTz;
};

} // namespace qvotest
