#include "engine/scenestore/Autotext.h"

int CAutotext::UpdateTargetResultTime(AUTOTEXT_TARGET_DATA& target)
{
    (void)target;
    return 0;
}

int CAutotext::UpdateTargetResultSpan(AUTOTEXT_TARGET_DATA& target)
{
    (void)target;
    return 0;
}
