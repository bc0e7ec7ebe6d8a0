#pragma once
// What one text object's Draw puts into its layer, kept from before an
// edit so that the view composes again only where the edit changed it: a
// character typed into one line of a long block leaves the other lines'
// pixels as they were, though the object's box spans them all.
//
// Only a plain composite draw is followed. Compositing a pixel of nothing
// leaves the target as it was, so such a picture is the same as one drawn
// with nothing around it, and two pictures differ only where their pixels,
// nothing outside each, differ. A copying draw (which clears where it
// lands) or a masked one is not followed, nor an object not yet created.

#include "platform/WinTypes.h"
#include "raster/KWFrameBuffer.h"

class CCptDrawObject;

class CDrawnPicture {
public:
    // The picture p draws now.
    void Take(CCptDrawObject* p);
    // The canvas box outside which p now draws what the taken picture
    // drew (empty when they are the same); false when either picture is
    // one this does not follow.
    bool ChangedBox(CCptDrawObject* p, CRect& rc) const;

private:
    // The drawn part of p's picture, in canvas pixels; false when p is not
    // drawn by a plain composite of its own buffer.
    static bool DrawnRect(CCptDrawObject* p, CRect& rc);

    bool m_bKnown = false;
    CRect m_rc;
    CKWFrameBuffer m_Pixels;
};
