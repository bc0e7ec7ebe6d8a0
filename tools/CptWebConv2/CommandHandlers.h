#pragma once
// The handlers of commands 2 to 51 that the channels do not carry out
// themselves, registered once at start-up before the channel threads run.

class CCptWebConv2Channels;

void RegisterCommandHandlers(CCptWebConv2Channels& channels);
