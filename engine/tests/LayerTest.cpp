#include "engine/layers/Layer.h"

#include <gtest/gtest.h>

#include "engine/objects/CptDrawObject.h"

TEST(Layer, ObjectNumbersAddressTheFourLists)
{
    CLayer layer(1920, 1080, nullptr, nullptr, 1920, 1080);
    EXPECT_EQ(layer.AddObject(new CCptDrawObject), 5000);
    EXPECT_EQ(layer.AddAnime(new CCptDrawObject), 3000);
    EXPECT_EQ(layer.AddInSlide(new CCptDrawObject, 1), 1000);
    EXPECT_EQ(layer.AddOutSlide(new CCptDrawObject, 1), 7000);
    EXPECT_EQ(layer.GetObjectW(999), nullptr);
    EXPECT_EQ(layer.GetObjectW(9000), nullptr);
    EXPECT_NE(layer.GetObjectW(3000), nullptr);
}
