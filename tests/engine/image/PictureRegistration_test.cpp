// Registering a picture that arrived at run time: decoded and findable under its key, or an
// empty sprite there and the error when it cannot be decoded.
#include "engine/image/PictureRegistration.h"

#include <gtest/gtest.h>

#include "tests/engine/image/support/PictureFiles.h"

namespace Engine::Image {
namespace {

using namespace Testing;

// An empty string means success. PNG is lossless, so the pixels must match exactly, and colours of
// 1, 2, 3 under an alpha of 4 would show any premultiplying.
TEST(RegisterPicture, RegistersTheDecodedPictureWithItsBorder) {
    TextureRegistry registry;
    const std::string error =
        RegisterPicture("avatar:7", MakePngRgba(4, 2, Fill(4, 2, {1, 2, 3, 4})), glm::vec4(1, 0, 1, 0), registry);
    EXPECT_EQ(error, "");
    const Sprite sprite = registry.Find("avatar:7");
    ASSERT_FALSE(sprite.Empty());
    EXPECT_EQ(sprite.Width(), 4);
    EXPECT_EQ(sprite.Height(), 2);
    EXPECT_EQ(sprite.border, glm::vec4(1, 0, 1, 0));
    EXPECT_EQ(sprite.texture->pixels, Fill(4, 2, {1, 2, 3, 4}));
}

// A good picture is registered first, so the test can tell a replaced entry from one left
// untouched. Contains and Find differ afterwards: the key is known but its sprite is empty, while
// a key that was not registered is not contained at all.
TEST(RegisterPicture, AFailureLeavesAnEmptySpriteUnderTheKeyAndSaysWhy) {
    TextureRegistry registry;
    ASSERT_EQ(RegisterPicture("avatar:7", MakePngRgba(1, 1, {9, 9, 9, 9}), glm::vec4(0.0f), registry), "");
    const std::string error = RegisterPicture("avatar:7", "<html>not found</html>", glm::vec4(2.0f), registry);
    EXPECT_NE(error.find("picture \"avatar:7\""), std::string::npos) << error;
    EXPECT_NE(error.find("not a PNG or JPEG file"), std::string::npos) << error;
    EXPECT_TRUE(registry.Contains("avatar:7")) << "a failed picture is known and drawn as nothing";
    EXPECT_TRUE(registry.Find("avatar:7").Empty()) << "the earlier picture is replaced";
    EXPECT_FALSE(registry.Contains("avatar:8"));
}

// Leaves out the border and the registry. The shared registry outlives this test, so the key is
// removed again to keep it from later tests in the process.
TEST(RegisterPicture, GoesToTheProcessRegistryByDefault) {
    ASSERT_EQ(RegisterPicture("test:RegisterPicture", MakePngRgba(2, 2, Fill(2, 2, {0, 0, 0, 255}))), "");
    EXPECT_EQ(TextureRegistry::Instance().Find("test:RegisterPicture").Width(), 2);
    TextureRegistry::Instance().Remove("test:RegisterPicture");
}

}  // namespace
}  // namespace Engine::Image
