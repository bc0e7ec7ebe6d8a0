#pragma once

// The names of folders where a case-insensitive lookup missed, kept up to
// date by the kernel's change notices (inotify) instead of listing the
// folder again for every new file made in it. The notice of a change is
// queued before the call that made it returns, whichever process made it,
// and the queue is read before every answer, so an answer is as fresh as a
// listing taken at that moment. Only for kw::ResolveCase.

#include <string>

namespace kw {

// Looks up, in the folder strFolder (a local path, "" for the current
// folder), the smallest spelling of strName ignoring the case of ASCII
// letters; strName must be ASCII. Answers false when the cache cannot serve
// (no notices on this machine, too many watched folders, a folder that
// cannot be listed), and the caller then lists the folder itself. On true,
// strBest holds the spelling found, empty when the folder has none.
bool FindInFolderNames(const std::string& strFolder, const std::string& strName, std::string& strBest);

} // namespace kw
