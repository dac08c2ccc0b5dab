#include "engine/core/Promise.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Engine;

TEST(Promise, Smoke) {
    Promise<int> p;
    int seen = 0;
    p.Then([&](int v) { seen = v; });
    p.Resolve(5);
    EXPECT_EQ(seen, 5);
}
