#include "engine/drawfile/QvoFile.h"

int32_t CQvoFile::QVO2ToQVO3(CFile*, CLayerCtrl*, int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t CQvoFile::QVO2ItemToQVO3Item(CString&, CFile*, CLayer*, int32_t&, int32_t, int32_t)
{
    return 0;
}

int32_t CQvoFile::QVO2ExtraToQVO3ItemExtra(CString&, CFile*, CLayer*, int32_t&, int32_t, int32_t)
{
    return 0;
}

int32_t CQvoFile::QVO2CharToQVO3Text(CCptDrawText*, CString&)
{
    return 1;
}

int32_t CQvoFile::SetStyleQVO2(CDrawInfo*, CString&, int32_t&)
{
    return 1;
}

void CQvoFile::SetFillQVO2(_KWK_BRUSH*, CString&, int32_t&)
{
}
