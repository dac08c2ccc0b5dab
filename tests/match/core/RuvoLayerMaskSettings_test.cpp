/*
 * Checks that a layer type is translated into its configured bit mask, that types outside the
 * known range give 0, and that the derived projectile mask is worked out once and then cached.
 */
#include "match/core/RuvoLayerMaskSettings.h"

#include <gtest/gtest.h>

using namespace Ruvo::Match::Core;

namespace {

TEST(RuvoLayerMaskSettings, MasksByTypeAndTheCachedProjectileMaskWithoutSolid) {
    RuvoLayerMaskSettings masks;
    masks._playerLayerMask = 1u << 8;
    masks._grassMask = 1u << 13;
    masks._arenaProjectileObstacleMask = 0b0111;
    masks._arenaSolidMask = 0b0101;
    EXPECT_EQ(masks.GetMask(RuvoLayerMaskType::Players), 1u << 8);
    EXPECT_EQ(masks.GetMask(RuvoLayerMaskType::Grass), 1u << 13);
    EXPECT_EQ(masks.GetMask(static_cast<RuvoLayerMaskType>(11)), 0u);
    EXPECT_EQ(masks.GetMask(static_cast<RuvoLayerMaskType>(-1)), 0u);
    // The solid bits are taken out of the obstacle bits: 0b0111 without 0b0101 leaves 0b0010.
    EXPECT_EQ(masks.GetMask(RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid), 0b0010u);
    masks._arenaProjectileObstacleMask = 0b1111;  // the first answer is kept
    EXPECT_EQ(masks.GetMask(RuvoLayerMaskType::ProjectileInteractablesWithoutArenaSolid), 0b0010u);
}

}  // namespace
