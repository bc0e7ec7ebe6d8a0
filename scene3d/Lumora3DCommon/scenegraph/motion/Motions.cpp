/*
 * Sets up each kind of motion in its constructor and, for four of them, hands a table of channel
 * names to the shared reader when children are loaded. The tables are indexed by channel number,
 * so constructor and ReadChildren agree on the order. The colour kinds get their default of 1 from
 * CColorMotion, whose constructor runs first; each then replaces the type and display names set
 * there.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/Motions.h"

namespace {

constexpr const char16_t* s_postureNames[CMotion::kChannels] = {u"Ｘ位置", u"Ｙ位置", u"Ｚ位置", u"Ｗ位置"};
constexpr const char16_t* s_rotateNames[CMotion::kChannels] = {u"Ｘ軸", u"Ｙ軸", u"Ｚ軸", u"Ｗ軸"};
constexpr const char16_t* s_sizeNames[CMotion::kChannels] = {u"Ｘ", u"Ｙ", u"Ｚ", u"Ｗ"};
constexpr const char16_t* s_diffuseNames[CMotion::kChannels] = {u"Ｒ", u"Ｇ", u"Ｂ", u"Ａ"};

} // namespace

CPostureMotion::CPostureMotion()
{
    SetTypeName(u"motion_posture");
    SetName(u"位置");
    NameChannels(s_postureNames);
    SetDefaultValues(0.0f);
    GetChannel(3)->SetShown(0);
}

int CPostureMotion::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                                 int nVersion)
{
    return ReadChildrenNamed(pStream, pOffsets, nCount, nRecordStart, nVersion, s_postureNames);
}

CRotateMotion::CRotateMotion()
{
    SetTypeName(u"motion_rotate");
    SetName(u"回転");
    // Only the fourth name differs from s_rotateNames. The array is gone when the constructor
    // ends, while the strings it points to are static.
    const char16_t* const names[kChannels] = {s_rotateNames[0], s_rotateNames[1], s_rotateNames[2], u""};
    NameChannels(names);
    SetDefaultValues(0.0f);
    GetChannel(3)->SetShown(0);
}

int CRotateMotion::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                                int nVersion)
{
    return ReadChildrenNamed(pStream, pOffsets, nCount, nRecordStart, nVersion, s_rotateNames);
}

CSizeMotion::CSizeMotion()
{
    SetTypeName(u"motion_size");
    SetName(u"縮尺");
    NameChannels(s_sizeNames);
    // Scale factors start at 1, which leaves a size unchanged; 0 would shrink the object to
    // nothing.
    SetDefaultValues(1.0f);
    GetChannel(3)->SetShown(0);
}

int CSizeMotion::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                              int nVersion)
{
    return ReadChildrenNamed(pStream, pOffsets, nCount, nRecordStart, nVersion, s_sizeNames);
}

CColorMotion::CColorMotion()
{
    SetTypeName(u"motion_color");
    SetName(u"マテリアルモーション");
    SetDefaultValues(1.0f);
}

CDiffuseMotion::CDiffuseMotion()
{
    SetTypeName(u"motion_color_diffuse");
    SetName(u"カラーモーション");
    // Channel 3 is not hidden here, unlike in the posture, rotate and size motions, because it
    // carries the alpha value.
    NameChannels(s_diffuseNames);
}

int CDiffuseMotion::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                                 int nVersion)
{
    return ReadChildrenNamed(pStream, pOffsets, nCount, nRecordStart, nVersion, s_diffuseNames);
}

CAmbientMotion::CAmbientMotion()
{
    SetTypeName(u"motion_color_ambient");
    SetName(u"環境色モーション");
}

CSpecularMotion::CSpecularMotion()
{
    SetTypeName(u"motion_color_specular");
    SetName(u"反射色モーション");
}

CShininessMotion::CShininessMotion()
{
    SetTypeName(u"motion_color_shininess");
    SetName(u"鏡面指数モーション");
}

CEmissionMotion::CEmissionMotion()
{
    SetTypeName(u"motion_color_emission");
    SetName(u"放射モーション");
}

CEffectMotion::CEffectMotion()
{
    SetTypeName(u"motion_effect");
    SetName(u"移動モーション");
    // This class derives straight from CMotion, so it sets the default of 1 itself rather than
    // getting it from CColorMotion.
    SetDefaultValues(1.0f);
}
