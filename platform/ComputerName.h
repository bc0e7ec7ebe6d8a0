#pragma once
// This computer's name as Windows reports it.

#include "platform/CString.h"

// The host name's first label in upper case (at most 128 characters);
// empty when the host name cannot be had.
CString KwGetComputerName();
