#pragma once
// The local temporary folder for copies of pre-rendered materials. The
// setting may name any folder, a drive or a home folder among them, so the
// folder is never emptied wholesale: what is removed at the end is exactly
// the files noted as copied there and the folders this object made, each
// folder only once it is empty. A folder that existed before stays with
// whatever else it holds.

#include <string>
#include <vector>

#include "platform/CString.h"

class CCroppingTempFolder {
public:
    CCroppingTempFolder() = default;
    ~CCroppingTempFolder();
    CCroppingTempFolder(const CCroppingTempFolder&) = delete;
    CCroppingTempFolder& operator=(const CCroppingTempFolder&) = delete;

    // Makes the folder with its parents; true when it can be used (made, or
    // there already). An empty setting uses none.
    bool Prepare(const CString& strFolder);
    bool IsUsed() const { return !m_strFolder.IsEmpty(); }
    const CString& GetFolder() const { return m_strFolder; }

    // The folders of a path below the folder made (remembered for removal);
    // true when the folder exists afterwards.
    bool MakeFolders(const CString& strFolder);
    // A file copied into the folder, removed at the end.
    void NoteCopiedFile(const CString& strPath);
    // Removes the noted files and the made folders (deepest first, each
    // only when empty); the folder is no longer used.
    void Remove();

private:
    bool MakeLocal(const std::string& strLocal);
    CString m_strFolder;
    std::vector<std::string> m_made;     // local paths, in the order made
    std::vector<std::string> m_copied;   // local paths
};
