/*
 * Holds the one catalogue record for the whole process, built on first use and shared by
 * reference.
 */
#include "editor/document/DocEditSeams.h"

CWylInfo& CWylInfo::Get()
{
    static CWylInfo info;
    return info;
}
