/*
 * Reads the flag from the profile, taking 0 when it is absent.
 */
#include "editor/app/PluginFlag.h"

#include "platform/Registry.h"

int GetPluginFlag()
{
    return static_cast<int>(CKwAppProfile(u"Software\\Korrin\\CptDraw").GetProfileInt(u"Plugin", u"flag", 0));
}
