#pragma once
// Frame-numbering patterns of image sequences ("C:\a\name%04d.tga"). A
// pattern comes from draw files, the scene store and caption files, so it
// is never used as a printf format: only the numbering field, the last
// "%0" + digits + "d", is expanded, and every other character is copied as
// it stands (a folder "50%s" stays "50%s"). The field's width is held at
// _MAX_PATH.

#include <cstdint>

#include "platform/CString.h"

CString KwFormatNumberPattern(const CString& strPattern, int32_t nNumber);
