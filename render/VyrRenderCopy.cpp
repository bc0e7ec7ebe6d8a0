// CopyQvoData: a caption with every file beside it that belongs to it.
// The source folder is listed once; each of the 1,033 names is then found
// in that listing without regard to case, so a folder that came from a
// Windows machine ("A001-HD.TGA") gives up its files, and each copy takes
// the table's spelling.

#include "render/VyrRenderCaptions.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/Format.h"
#include "platform/ShellFiles.h"
#include "platform/WinPath.h"
#include "render/VyrRenderLibrary.h"
#include "render/VyrRenderLog.h"
#include "system/base/VyrFiles.h"

namespace {

// The caption's title goes in front and both parts are joined as they stand, so the suffix brings
// its own hyphen and the extension its dot: title A001 with "-SD" and ".tga" gives A001-SD.tga.
struct CNamedFile {
    const char16_t* pszSuffix;
    const char16_t* pszExt;
};

// The 27 names that depend on the title alone. An entry added here widens both the copy and the
// test in VyrIsCaptionFile, since both take their names from CaptionFileNames.
constexpr CNamedFile s_namedFiles[] = {
    {u"", u".qvo"},        {u"", u".qvd"},        {u"", u".dat"},        {u"", u".scd"},
    {u"", u".zoom"},       {u"", u".and"},        {u"", u".lik"},        {u"", u".lm3d"},
    {u"", u".tga"},        {u"-SD", u".tga"},     {u"-HD", u".tga"},     {u"-4K", u".tga"},
    {u"-8K", u".tga"},     {u"-HR", u".tga"},     {u"-SDHR", u".tga"},   {u"-HDHR", u".tga"},
    {u"-4KHR", u".tga"},   {u"-8KHR", u".tga"},   {u"-VR", u".tga"},     {u"-SDVR", u".tga"},
    {u"-HDVR", u".tga"},   {u"-4KVR", u".tga"},   {u"-8KVR", u".tga"},   {u"", u".bmp"},
    {u"", u".jpg"},        {u"-Anime", u".jpg"},  {u"-Anime", u".tga"},
};

// Each of these ten is combined with the numbers 00 to 99, which makes 1,000 names such as
// A001-HR07.tga.
constexpr const char16_t* s_numberedSuffixes[] = {u"-HR",   u"-SDHR", u"-HDHR", u"-4KHR", u"-8KHR",
                                                  u"-VR",   u"-SDVR", u"-HDVR", u"-4KVR", u"-8KVR"};

// These six carry no title, so the captions of one folder share them; VyrIsCaptionFile counts them
// as belonging to whichever caption of the folder it is asked about.
constexpr const char16_t* s_folderFiles[] = {u"CptEvIn.sld", u"CptEvOut.sld", u"CptEvIn.2dv",
                                             u"CptEvOut.2dv", u"CptEvIn.vfx", u"CptEvOut.vfx"};

std::u16string Folded(std::u16string str)
{
    for (char16_t& ch : str) ch = VyrFoldCase(ch);
    return str;
}

// The regular files of a folder by their folded names; where two names
// differ only in case, the one listed first stands for both.
class CFolderNames {
public:
    // A folder that can't be listed leaves both maps empty, and an error on the way ends the loop
    // with the names read so far. Neither is reported: Find then answers as if the files were not
    // there.
    explicit CFolderNames(const CString& strFolder)
    {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(kw::LocalPath(strFolder), ec), end; !ec && it != end;
             it.increment(ec)) {
            // Its own error code: an entry whose type can't be read is skipped, whereas an error
            // in ec would end the whole listing.
            std::error_code ecType;
            if (!it->is_regular_file(ecType)) continue;
            const std::u16string strName = kw::Utf8ToUtf16(it->path().filename().string());
            m_names.emplace(strName, strName);
            m_folded.emplace(Folded(strName), strName);
        }
    }
    // The name on disk for a wanted name; empty when the folder has none.
    std::u16string Find(const std::u16string& strWanted) const
    {
        // The exact spelling goes first, so in a folder with both a001.tga and A001.tga each
        // wanted name gets its own file; the folded map knows just one of the two.
        if (m_names.count(strWanted) != 0) return strWanted;
        const auto it = m_folded.find(Folded(strWanted));
        return it == m_folded.end() ? std::u16string() : it->second;
    }

private:
    std::unordered_map<std::u16string, std::u16string> m_names;
    std::unordered_map<std::u16string, std::u16string> m_folded;
};

bool IsFolder(const char16_t* pszPath)
{
    CFileStatus status;
    return CFile::GetStatus(pszPath, status) && (status.m_attribute & CFile::directory) != 0;
}

// Every name of the tables, in their order.
std::vector<std::u16string> CaptionFileNames(const std::u16string& strTitle)
{
    std::vector<std::u16string> names;
    names.reserve(std::size(s_namedFiles) + 100 * std::size(s_numberedSuffixes) + std::size(s_folderFiles));
    for (const CNamedFile& file : s_namedFiles) names.push_back(strTitle + file.pszSuffix + file.pszExt);
    for (int n = 0; n < 100; ++n)
        for (const char16_t* pszSuffix : s_numberedSuffixes)
            names.push_back(strTitle + KwFormat(u"%s%02d", pszSuffix, n) + u".tga");
    for (const char16_t* pszName : s_folderFiles) names.emplace_back(pszName);
    return names;
}

} // namespace

bool VyrIsCaptionFile(const CString& strCaption, const CString& strTarget)
{
    namespace fs = std::filesystem;
    const fs::path caption(kw::LocalPath(strCaption));
    const fs::path target(kw::LocalPath(strTarget));
    if (caption.empty() || target.empty()) return false;
    CString strDrive, strDir, strTitle, strExt;
    kw::SplitPath(strCaption, &strDrive, &strDir, &strTitle, &strExt);
    const std::vector<std::u16string> names = CaptionFileNames(strTitle.str());
    std::error_code ec;
    // A bare file name has no parent path; "." stands in, because equivalent would fail on an
    // empty path and the name test would be skipped.
    const fs::path captionFolder = caption.has_parent_path() ? caption.parent_path() : fs::path(".");
    const fs::path targetFolder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Comparing by name catches a target that does not exist yet, such as a new A001-HD.tga beside
    // A001.qvo, which the identity test further down can't see.
    if (fs::equivalent(captionFolder, targetFolder, ec)) {
        const std::u16string strName = Folded(kw::Utf8ToUtf16(target.filename().string()));
        for (const std::u16string& strOwn : names)
            if (Folded(strOwn) == strName) return true;
    }
    // Another name of the same file: a link, or a path that reaches the
    // caption's folder another way.
    if (!fs::exists(target, ec)) return false;
    // The caption itself is compared apart from the tables, as its extension need not be one of
    // theirs.
    if (fs::equivalent(target, caption, ec)) return true;
    const CFolderNames folder(strDrive + strDir);
    for (const std::u16string& strOwn : names) {
        const std::u16string strFound = folder.Find(strOwn);
        if (!strFound.empty() && fs::equivalent(target, captionFolder / kw::Utf16ToUtf8(strFound), ec)) return true;
    }
    return false;
}

bool VyrIsItemFile(const std::vector<CString>& items, const CString& strTarget)
{
    namespace fs = std::filesystem;
    // Normalising works on the text alone: a/./b.png and a/x/../b.png both become a/b.png, so the
    // folder comparison below can often do without the disk.
    const fs::path target = fs::path(kw::LocalPath(strTarget)).lexically_normal();
    if (target.empty()) return false;
    std::error_code ec;
    const bool bTargetExists = fs::exists(target, ec);
    const fs::path targetFolder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::u16string strTargetName = Folded(kw::Utf8ToUtf16(target.filename().string()));
    for (const CString& strItem : items) {
        const fs::path item = fs::path(kw::LocalPath(strItem)).lexically_normal();
        if (item.empty()) continue;
        // The same name in the same folder, whatever the case either
        // spells: a Windows caption's "LOGO.PNG" is the folder's logo.png.
        const fs::path itemFolder = item.has_parent_path() ? item.parent_path() : fs::path(".");
        // The cheap tests run first: the folded name, then the folder's text. The disk is asked
        // about the folders just when the names agree and the folder texts differ. The target
        // itself need not exist for this.
        if (Folded(kw::Utf8ToUtf16(item.filename().string())) == strTargetName
            && (itemFolder == targetFolder || fs::equivalent(itemFolder, targetFolder, ec)))
            return true;
        // Another name of the same file: a link to it, or a path that
        // reaches it another way.
        if (bTargetExists && fs::equivalent(target, item, ec)) return true;
    }
    return false;
}

// Answers 0 when done, 2 for a null argument or too small a buffer, 4 when the source is not
// found, 14 when the target is not a folder and 3 when a copy fails. The checks all come before
// the first write to the buffer or the folder.
int VyrCopyQvoData(const char16_t* pszSource, const char16_t* pszFolder, char16_t* pszResult, unsigned int nSize)
{
    CVyrRenderLibrary& lib = VyrRenderLibrary();
    const CString strSourceText = VyrLogText(pszSource);
    const CString strFolderText = VyrLogText(pszFolder);
    const int nSizeArg = static_cast<int>(nSize);
    if (lib.m_bDebug)
        WriteLogFormat(u"VyrRender::CopyQvoData(%s,%s,%s,%d)", strSourceText.GetString(), strFolderText.GetString(),
                       VyrLogText(pszResult, nSize).GetString(), nSizeArg);
    int nResult = 0;
    if (pszSource == nullptr || pszFolder == nullptr || pszResult == nullptr) {
        nResult = 2;
    } else if (!CVyrFiles::FileStat(pszSource)) {
        nResult = 4;
    } else if (!IsFolder(pszFolder)) {
        nResult = 14;
    } else {
        CString strDrive, strDir, strTitle, strExt;
        kw::SplitPath(CString(pszSource), &strDrive, &strDir, &strTitle, &strExt);
        const CString strSourceFolder = strDrive + strDir;
        CString strTarget(pszFolder);
        if (strTarget.IsEmpty() || (strTarget.Right(1) != u"\\" && strTarget.Right(1) != u"/")) strTarget += u"\\";
        const CString strNewPath = strTarget + strTitle + strExt;
        const size_t nLength = static_cast<size_t>(strNewPath.GetLength());
        // nSize counts units with the closing zero: a path of 20 units needs 21.
        if (nSize < nLength + 1) {
            nResult = 2;
        } else {
            // The new path is handed over before any file is copied, so the buffer holds it even
            // when the answer is 3.
            std::copy(strNewPath.GetString(), strNewPath.GetString() + nLength + 1, pszResult);
            const CFolderNames source(strSourceFolder);
            for (const std::u16string& strName : CaptionFileNames(strTitle.str())) {
                const std::u16string strFound = source.Find(strName);
                // A name the folder lacks is passed over and does not count as a failure.
                if (strFound.empty()) continue;
                if (!kw::ShellCopyFile(strSourceFolder + strFound.c_str(), strTarget + strName.c_str())) {
                    // Files copied up to here stay in the target folder; nothing is rolled back.
                    nResult = 3;
                    break;
                }
            }
        }
    }
    // The buffer is read again for this line, so after a copy it shows the path that was written
    // into it.
    if (nResult != 0 || lib.m_bDebug)
        WriteLogFormat(u"VyrRender::CopyQvoData(%s,%s,%s,%d)=%d", strSourceText.GetString(), strFolderText.GetString(),
                       VyrLogText(pszResult, nSize).GetString(), nSizeArg, nResult);
    return nResult;
}
