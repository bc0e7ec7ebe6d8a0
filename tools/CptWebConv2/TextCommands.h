#pragma once
// The object-edit commands of the command server that change the
// characters of text objects between two character positions: the string
// (19), the font (20), the face colour (21), gradient (45) and texture
// (46), a decoration by number (47) and a decoration's colour (48),
// gradient (49) and texture (50). Only texts change, always per character,
// whatever their whole-object fill and decoration switches say; other
// addressed objects are rendered again and left as they were.
//
// The range comes from the network: start up to but not including end,
// end -1 to the last character. A range outside a text leaves that text
// as it was, so no character array is reached out of its bounds.

class CCptWebConv2Channels;

// True for 0 <= start <= end <= nLength, or end -1 with 0 <= start <= nLength.
bool IsTextRangeValid(int nStart, int nEnd, int nLength);

// Before the channels start.
void RegisterTextHandlers(CCptWebConv2Channels& server);
