/*
 * Exercises the name-to-clip registry, first on one thread for lookup, replacement, removal and
 * listing, then on four threads that register and look up at once. The registry is static and
 * shared by the whole process, so each test clears it on entry and again on exit.
 */
#include "engine/audio/ClipRegistry.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine::Audio;

namespace {

TEST(ClipRegistry, FindsByNameAndALaterClipReplacesTheEarlierOne) {
    ClipRegistry::Clear();
    const auto first = AudioClip::Create("a", 1.0f);
    const auto second = AudioClip::Create("a", 2.0f);
    ClipRegistry::Register("Hit", first);
    ClipRegistry::Register("Miss", AudioClip::Create("b", 1.0f));
    // A null clip leaves no entry, which the exact list of names below confirms.
    ClipRegistry::Register("Ignored", nullptr);
    EXPECT_EQ(ClipRegistry::Find("Hit"), first);
    EXPECT_EQ(ClipRegistry::Find("hit"), nullptr) << "names are exact";
    EXPECT_EQ(ClipRegistry::Names(), (std::vector<std::string>{"Hit", "Miss"}));
    ClipRegistry::Register("Hit", second);
    EXPECT_EQ(ClipRegistry::Find("Hit"), second);
    EXPECT_TRUE(ClipRegistry::Remove("Miss"));
    EXPECT_FALSE(ClipRegistry::Remove("Miss"));
    ClipRegistry::Clear();
    EXPECT_TRUE(ClipRegistry::Names().empty());
}

TEST(ClipRegistry, RegistersAndFindsFromSeveralThreads) {
    ClipRegistry::Clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread goes ten times round 50 names of its own, so 2000 registrations
                // leave 4 * 50 = 200 names.
                const std::string name = "clip" + std::to_string(t) + "-" + std::to_string(i % 50);
                ClipRegistry::Register(name, AudioClip::Create(name, 1.0f));
                auto found = ClipRegistry::Find(name);
                ASSERT_NE(found, nullptr);
                ClipRegistry::Names();
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ClipRegistry::Names().size(), 200u);
    ClipRegistry::Clear();
}

}  // namespace
