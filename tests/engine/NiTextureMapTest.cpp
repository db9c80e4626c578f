/*
 * Checks that the texture map finds and removes entries whatever the case or slash direction,
 * while a different extension still misses.
 */
#include "engine/NiTextureMap.h"

#include <gtest/gtest.h>

#include "engine/NiSourceTexture.h"

TEST(NiTextureMap, FindsPathsWithoutRegardToCaseOrSlashes) {
    NiTextureMap map;
    auto texture = NiSourceTexture::Create("Textures\\Stone.dds");
    map.Set("Textures\\Stone.dds", texture);
    EXPECT_EQ(map.Get("textures/STONE.DDS"), texture.Get());
    EXPECT_EQ(map.Get("Textures\\Stone.tga"), nullptr);
    EXPECT_TRUE(map.Remove("TEXTURES\\stone.dds"));
    EXPECT_TRUE(map.Empty());
}

TEST(NiTextureMap, PurgesOnlyTexturesNobodyElseHolds) {
    NiTextureMap map;
    auto held = NiSourceTexture::Create("a.dds");
    map.Set("a.dds", held);
    // The temporary reference ends with this statement, leaving the map as sole holder, so the
    // purge counts 1.
    map.Set("b.dds", NiSourceTexture::Create("b.dds"));
    EXPECT_EQ(map.PurgeUnused(), 1u);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Get("a.dds"), held.Get());
}
