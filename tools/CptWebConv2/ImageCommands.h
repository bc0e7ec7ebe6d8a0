#pragma once
// The object commands of the command server that create objects and change
// the media and 3D settings of existing ones: object creation (35), image
// file path (18), continuous-image file list (24), picture image rectangle
// (38), movie properties (40) and 3D transition settings (28).
//
// Paths come from the network: each passes the roots before any file is
// looked at. A load the engine refuses leaves its object as it was and is
// not counted as a change, so a command never reports success for an image
// or movie that did not load.

class CCptDrawGroup;
class CCptWebConv2Channels;

// True when a member of the group, at any depth of nested groups, is a
// continuous-image object; null members are skipped, a null or empty
// group gives false. The movie output decides by it how a caption plays.
bool HasContImage(const CCptDrawGroup* pGroup);

// Before the channels start.
void RegisterImageHandlers(CCptWebConv2Channels& server);

// The character-range text commands and these, for the program's one
// registration line.
void RegisterTextAndImageHandlers(CCptWebConv2Channels& server);
