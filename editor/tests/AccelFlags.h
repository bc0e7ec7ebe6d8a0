#pragma once
// One-letter names of the accelerator flags, so that tables of keys read
// as the key files write them.

#include "platform/Accel.h"

constexpr BYTE V = FVIRTKEY, S = FSHIFT, C = FCONTROL, A = FALT;
