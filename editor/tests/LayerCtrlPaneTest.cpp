// The layer control pane on the program's frame: its rows, clicks, drags,
// buttons and painted rows, against captions made through the engine.

#include "editor/layers/LayerCtrlPane.h"

#include "editor/tests/PropertyTestSupport.h"

class CLayerPaneTest : public CPropertyTest {
public:
    CLayerCtrlPane& LPane() { return m_frame->m_wndLayerCtrlPane; }
    CLayerObjectListCtrl& List() { return LPane().m_wndList; }
};

TEST_F(CLayerPaneTest, ListsTheLayers)
{
    LPane().OnDocumentUpdate(32780);
    EXPECT_GE(List().GetItemCount(), 1);
}
