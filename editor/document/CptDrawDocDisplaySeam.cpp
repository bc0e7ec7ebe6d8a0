// The display defaults of a video type belong with the display builders;
// until they are built, a caption keeps its zoom and grid and only asks
// for both pictures to be rebuilt.

#include "editor/document/CptDrawDoc.h"

void CCptDrawDoc::ApplyBaseZoom()
{
    m_bOverlayDirty = 1;
    m_bBackgroundDirty = 1;
}
