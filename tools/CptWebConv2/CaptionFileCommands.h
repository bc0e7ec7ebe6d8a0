#pragma once
// The commands that move a channel's caption between its engine and files
// outside the scene-store addresses: caption read (10) and write (51), the
// information update of a scene's event record (9), the history copy of a
// stored caption (32), the still image of the caption (7) and the HQX
// movie of a list of image files (39).
//
// Every path of a packet passes the roots before a file is looked at; the
// history folder is a root of its own for the copy's targets.

class CCptWebConv2Channels;

// Before the channels start. Reads the program folder's drawing
// environment for the history folder.
void RegisterCaptionFileHandlers(CCptWebConv2Channels& channels);
