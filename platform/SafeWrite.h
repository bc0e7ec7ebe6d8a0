#pragma once
// Rewriting a whole file so that readers see the old content or the new,
// never a mixture or an empty file: the data goes to a temporary file in
// the target's folder, is flushed to the disk and renamed over the target.

#include <cstddef>
#include <string>

#include "platform/CString.h"

namespace kw {

// strPath in stored (Windows) or local form. Returns a CFileException
// cause: none on success; sharingViolation while another opener holds the
// target open, as Windows refuses to replace an open file; accessDenied when
// the target is read-only (no write permission for anybody). On failure the
// target is unchanged and no temporary file is left. The temporary is
// ".<name>.kwtmp-XXXXXX" beside the target; one that a killed writer left
// is removed by the next write of the same target. The target keeps its
// permissions.
int SafeWriteFile(const CString& strPath, const void* pData, size_t cbData);
int SafeWriteLocalFile(const std::string& strLocalPath, const void* pData, size_t cbData);

} // namespace kw
