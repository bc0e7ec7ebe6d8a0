#include "tools/CptWebConv2/CommandHandlers.h"

#include "tools/CptWebConv2/CaptionFileCommands.h"
#include "tools/CptWebConv2/FilingHandlers.h"
#include "tools/CptWebConv2/ImageCommands.h"
#include "tools/CptWebConv2/ObjectCommands.h"
#include "tools/CptWebConv2/ServerChannels.h"

// One line per group of commands, each group's registration in the file
// of its commands. Connect, release, draw-file information, object copy,
// event information read, the 3D sound file, the new caption, the
// scene-store data read and the two effect commands are the channels' own;
// a code registered by none answers 1003.
void RegisterCommandHandlers(CCptWebConv2Channels& channels)
{
    RegisterFilingHandlers(channels);
    RegisterObjectHandlers(channels);
    RegisterTextAndImageHandlers(channels);
    RegisterCaptionFileHandlers(channels);
}
