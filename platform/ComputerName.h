#pragma once
// This computer's name as Windows reports it.

#include "platform/CString.h"

// The host name's first label in upper case (at most 128 characters);
// empty when the host name cannot be had.
CString KwGetComputerName();

// The host name as the socket library reports it (gethostname); empty
// when it cannot be had.
CString KwGetHostName();
