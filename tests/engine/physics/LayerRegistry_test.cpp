/*
 * Checks the table that ties layer numbers 0 to 31 to unique names and builds masks from those
 * names. The steps share one registry, so each relies on the names set before it.
 */
#include "engine/physics/LayerRegistry.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace Engine::Physics {
namespace {

TEST(LayerRegistry, NamesAndMasks) {
    LayerRegistry layers;
    layers.SetName(0, "Default");
    layers.SetName(8, "Players");
    layers.SetName(31, "Grass");
    EXPECT_EQ(layers.IndexOf("Players"), 8);
    EXPECT_EQ(layers.IndexOf("Nobody"), -1);
    EXPECT_EQ(layers.IndexOf(""), -1);
    EXPECT_EQ(layers.Name(31), "Grass");
    EXPECT_EQ(layers.Name(32), "");
    // An unknown name adds no bit and raises no error.
    EXPECT_EQ(layers.Mask({"Players", "Grass", "Nobody"}), LayerBit(8) | LayerBit(31));
    EXPECT_EQ(LayerBit(31), 0x80000000u);
    EXPECT_EQ(LayerBit(-1), NoLayers);

    // Renaming frees the old name; one name never names two layers.
    layers.SetName(8, "Heroes");
    EXPECT_EQ(layers.IndexOf("Players"), -1);
    EXPECT_THROW(layers.SetName(9, "Heroes"), std::invalid_argument);
    // Giving a layer the name it already has is not a duplicate.
    EXPECT_NO_THROW(layers.SetName(8, "Heroes"));
    EXPECT_THROW(layers.SetName(32, "Out"), std::out_of_range);
    layers.SetName(8, "");
    EXPECT_EQ(layers.IndexOf("Heroes"), -1);
}

}  // namespace
}  // namespace Engine::Physics
