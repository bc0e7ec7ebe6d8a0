#include "programme/windows/FileSelectTx.h"
