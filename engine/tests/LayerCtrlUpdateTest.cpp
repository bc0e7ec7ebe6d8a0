#include "engine/layers/LayerCtrl.h"

#include <gtest/gtest.h>

#include "engine/tests/LayerDocFixture.h"

TEST(LayerCtrlUpdate, EmptySelectionChangesNothing)
{
    CLayerCtrl doc;
    MakeDocument(doc, 1);
    CDrawInfo src;
    _KWK_UPDATE_PROPERTY up = {};
    EXPECT_EQ(doc.SetActiveObjectProperty(&src, &up), 0);
    EXPECT_EQ(doc.RefreshActiveObject(), 0);
}
