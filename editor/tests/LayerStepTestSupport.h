#pragma once
// Shared by the layer step tests: a caption's layers in a bare controller,
// the step dialog over them, and planes of the grid written as text so a
// case reads as the timeline does. A cell is "." (empty), "B" (blank) or
// a layer number with its phase: I in-effect, A action, S stay, O
// out-effect ("1I 1S 2I"); trailing empty cells are left out.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor/layers/LayerStepDialog.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "platform/MessageBox.h"

class CLayerStepTest : public ::testing::Test, public IKwMessageBoxHost {
protected:
    void SetUp() override { KwSetMessageBoxHost(this); }
    void TearDown() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString&, UINT nType) override
    {
        m_boxes.push_back(strText.str());
        m_boxTypes.push_back(nType);
        return IDOK;
    }
    // A plain layer: cut in, no action, no out-effect.
    CLayer& AddLayer()
    {
        m_layers.AddLayer(CString());
        CLayer& layer = *m_layers.GetLayer(m_layers.GetLayerCount() - 1);
        layer.SetInEffectType(1);
        layer.SetOutEffectType(0);
        m_dlg.m_aLayers = m_layers.GetLayerArray();
        return layer;
    }
    void AddLayers(int n)
    {
        for (int i = 0; i < n; ++i) AddLayer();
    }
    static void GiveAction(CLayer& layer) { layer.SetZoomType(1); }
    static void GiveOut(CLayer& layer) { layer.SetOutEffectType(4); }
    CLayer& Layer(int nNo) { return *m_layers.GetLayer(nNo - 1); }
    CLayerStepCtrl& Grid() { return *m_pGrid; }
    LAYER_STEP_COLUMN& Col(int c) { return Grid().m_aGrid[c]; }

    void SetPlane(int nPlane, const std::string& strCells)
    {
        std::istringstream in(strCells);
        std::string tok;
        for (int c = 0; c < CLayerStepCtrl::COLUMN_MAX; ++c) {
            int32_t nNo = 0, nState = 0;
            if (in >> tok && tok != ".") {
                if (tok == "B") {
                    nNo = CLayerStepCtrl::LAYER_BLANK;
                    nState = CLayerStepCtrl::STEP_BLANK;
                } else {
                    nNo = std::stoi(tok.substr(0, tok.size() - 1));
                    nState = static_cast<int32_t>(std::string(".IASO").find(tok.back()));
                }
            }
            Col(c).nLayerNo[nPlane] = nNo;
            Col(c).nState[nPlane] = nState;
        }
    }
    void SetGrid(const std::string& strPlane1, const std::string& strPlane2)
    {
        SetPlane(0, strPlane1);
        SetPlane(1, strPlane2);
    }
    std::string Plane(int nPlane)
    {
        std::string str, strPending;
        for (int c = 0; c < CLayerStepCtrl::COLUMN_MAX; ++c) {
            const int32_t nNo = Col(c).nLayerNo[nPlane], nState = Col(c).nState[nPlane];
            std::string tok;
            if (nNo == 0 && nState == 0) tok = ".";
            else if (nNo == CLayerStepCtrl::LAYER_BLANK && nState == CLayerStepCtrl::STEP_BLANK) tok = "B";
            else if (nState >= 1 && nState <= 4) tok = std::to_string(nNo) + ".IASO"[nState];
            else tok = std::to_string(nNo) + "?" + std::to_string(nState);
            strPending += (str.empty() && strPending.empty() ? "" : " ") + tok;
            if (tok != ".") {
                str += strPending;
                strPending.clear();
            }
        }
        return str;
    }

    // The dialog holds a widget: the application comes first.
    struct CQtFirst {
        CQtFirst() { EnsureKitApplication(); }
    } m_qtFirst;
    CLayerCtrl m_layers;
    CLayerStepDialog m_dlg;
    // The grid under test: the dialog's own, or a control a test made.
    CLayerStepCtrl* m_pGrid = &m_dlg.m_wndStep;
    std::vector<std::u16string> m_boxes;
    std::vector<UINT> m_boxTypes;
};
