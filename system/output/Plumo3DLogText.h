#pragma once
// The texts the logged 3D wrappers write for the values they hand the 3D
// libraries: enumerations by name, records as one line of short keys in
// the record's field order. A value outside a name table gives "other"
// ("OTHER" for the anti-aliasing modes); a null record gives "{null}".
// Flags inside a record read "TRUE" for any non-zero value, unlike the
// wrappers' own flags, which are TRUE only for exactly 1.

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"

namespace ovrin::plumo {

// The full-scene anti-aliasing mode of a renderer's parameter record.
const char16_t* GetAntiAliasingText(int nMode);
const char16_t* Get2DEffectTakeText(VYR3D_2DEffect_Take nTake);
const char16_t* Get2DEffectDirectionText(VYR3D_2DEffect_Direction nDirection);
const char16_t* Get2DEffectFilterTypeText(VYR3D_2DEffect_FilterType nType);
const char16_t* Get2DEffectTypeText(VYR3D_2DEffect_Type nType);
const char16_t* GetMemReleaseModeText(MemReleaseMode nMode);
const char16_t* GetMoniterModeText(MoniterMode nMode);

CString GetColorText(const VYR3D_COLOR4F* pColor);
CString GetMaterialText(const VYR3D_MATERIAL_INFO* pMaterial);
CString GetTextureHeaderText(const VYR3D_TEXTURE_HEADER* pHeader);
// The two texts of the record are read up to their NUL or their field's
// end, whichever comes first.
CString GetBuildInfoText(const VYR3D_OBJECT_BUILDINFO* pInfo);

} // namespace ovrin::plumo
