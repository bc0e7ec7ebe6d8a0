#pragma once
// A layer's in- or out-effect into the effect dialog and back, the same
// for every opener: the dialog's direction, the layer's default speed, the
// four numbers and the two effect files, and for the in-effect the sound.

#include "editor/styles/EffectDialog.h"
#include "engine/layers/Layer.h"

inline void LoadEffectDialog(CEffectDialog& dlg, CLayer& layer, bool bOut)
{
    dlg.m_nDirection = bOut ? 2 : 0;
    dlg.m_nDefEffectSpeed = layer.GetDefEffectSpeed();
    if (bOut) {
        dlg.m_nEffectType = layer.GetOutEffectType();
        dlg.m_nEffectPattern = layer.GetOutEffectPattern();
        dlg.m_nEffectDir = layer.GetOutEffectDir();
        dlg.m_nEffectSpeed = layer.GetOutEffectSpeed();
        dlg.m_strEffect2dv = layer.GetOutEffect2dv();
        dlg.m_strEffect3dv = layer.GetOutEffect3dv();
        return;
    }
    dlg.m_nEffectType = layer.GetInEffectType();
    dlg.m_nEffectPattern = layer.GetInEffectPattern();
    dlg.m_nEffectDir = layer.GetInEffectDir();
    dlg.m_nEffectSpeed = layer.GetInEffectSpeed();
    dlg.m_strEffect2dv = layer.GetInEffect2dv();
    dlg.m_strEffect3dv = layer.GetInEffect3dv();
    dlg.m_nAudioNo = layer.GetAudioNo();
    dlg.m_nAudioDelay = layer.GetAudioDelay();
}

inline void StoreEffectDialog(const CEffectDialog& dlg, CLayer& layer, bool bOut)
{
    if (bOut) {
        layer.SetOutEffectType(dlg.m_nEffectType);
        layer.SetOutEffectPattern(dlg.m_nEffectPattern);
        layer.SetOutEffectDir(dlg.m_nEffectDir);
        layer.SetOutEffectSpeed(dlg.m_nEffectSpeed);
        layer.SetOutEffect2dv(dlg.m_strEffect2dv.GetString());
        layer.SetOutEffect3dv(dlg.m_strEffect3dv.GetString());
        return;
    }
    layer.SetInEffectType(dlg.m_nEffectType);
    layer.SetInEffectPattern(dlg.m_nEffectPattern);
    layer.SetInEffectDir(dlg.m_nEffectDir);
    layer.SetInEffectSpeed(dlg.m_nEffectSpeed);
    layer.SetInEffect2dv(dlg.m_strEffect2dv.GetString());
    layer.SetInEffect3dv(dlg.m_strEffect3dv.GetString());
    layer.SetAudioNo(dlg.m_nAudioNo);
    layer.SetAudioDelay(dlg.m_nAudioDelay);
}
