/*
 * Checks how a Texture answers reads outside its bounds or without enough pixels, and how
 * TextureRegistry replaces, finds and removes sprites by key. The last test reads one registry
 * while another thread writes to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/image/TextureRegistry.h"

namespace Engine::Image {
namespace {

// Makes an opaque w x h texture with the given red and no green or blue, four bytes per pixel.
TexturePtr Solid(int w, int h, uint8_t r) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < t->pixels.size(); i += 4) {
        t->pixels[i] = r;
        t->pixels[i + 3] = 255;
    }
    return t;
}

TEST(TextureTest, TexelClampsAndEmptyReadsTransparent) {
    auto t = Solid(2, 2, 255);
    EXPECT_FLOAT_EQ(t->Texel(-5, 7).r, 1.0f);
    EXPECT_FLOAT_EQ(t->Texel(1, 1).a, 1.0f);
    Texture empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Texel(0, 0), glm::vec4(0.0f));
    Texture truncated;  // claims a size its pixels do not have
    truncated.width = 4;
    truncated.height = 4;
    // A 4x4 texture needs 64 bytes; with only 8 it must count as empty.
    truncated.pixels.resize(8);
    EXPECT_TRUE(truncated.Empty());
}

// Registers the same key twice, once as a bare texture and once as a sprite with a border. The
// second replaces the first, so the size stays 1.
TEST(TextureRegistryTest, RegisterReplacesFindsAndForgets) {
    TextureRegistry reg;
    EXPECT_TRUE(reg.Find("Icons/Coin").Empty());
    reg.Register("Icons/Coin", Solid(4, 2, 10));
    EXPECT_EQ(reg.Find("Icons/Coin").Width(), 4);
    Sprite sliced;
    sliced.texture = Solid(8, 8, 20);
    sliced.border = glm::vec4(2.0f);
    reg.Register("Icons/Coin", sliced);
    EXPECT_EQ(reg.Find("Icons/Coin").Width(), 8);
    EXPECT_EQ(reg.Find("Icons/Coin").border, glm::vec4(2.0f));
    EXPECT_EQ(reg.Size(), 1u);
    reg.Remove("Icons/Coin");
    EXPECT_FALSE(reg.Contains("Icons/Coin"));
}

TEST(TextureRegistryTest, FindWhileRegisteringFromAnotherThread) {
    TextureRegistry reg;
    std::thread writer([&] {
        // i % 7 cycles through k0 to k6, so entries are replaced while the main thread looks up
        // k3, and 7 keys remain at the end.
        for (int i = 0; i < 500; ++i) reg.Register("k" + std::to_string(i % 7), Solid(1, 1, uint8_t(i)));
    });
    for (int i = 0; i < 500; ++i) (void)reg.Find("k3").Width();
    writer.join();
    EXPECT_EQ(reg.Size(), 7u);
}

}  // namespace
}  // namespace Engine::Image
