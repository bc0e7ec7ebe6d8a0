#pragma once
// Shows a file selected in the desktop's file manager, in place of starting
// Explorer with "/select,": the file manager's ShowItems call on the session
// bus, else its folder opened by the desktop. GUI thread only.

#include <functional>

#include "platform/CString.h"

// The path is a stored one (drive letters, backslashes), mapped to the
// local file. False when neither the file manager nor the desktop took it,
// so that the caller can tell the operator where the file is.
bool KwShowFileInFolder(const CString& strPath);
// Tests put a recorder in the file manager's place (its answer is the
// call's); null restores it.
void KwSetShowFileInFolderHook(std::function<bool(const CString&)> fn);
