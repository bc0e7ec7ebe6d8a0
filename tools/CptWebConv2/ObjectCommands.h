#pragma once
// The object-edit commands of the command server that show, place, size,
// colour and decorate addressed objects: visibility (12), move (13),
// resize (14), face colour (15), decorations added (16), decoration colour
// (17), decoration by number (42), face gradient (36) and texture (37),
// decoration gradient (43) and texture (44). Each runs in the object-edit
// frame on its channel's thread.

class CCptWebConv2Channels;

// Before the channels start.
void RegisterObjectHandlers(CCptWebConv2Channels& server);
