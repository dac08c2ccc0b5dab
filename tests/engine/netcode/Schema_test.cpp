/*
 * Checks which tables a Schema accepts, how many bits it gives a property id, and the hash it
 * derives from its declarations together with a token registry. Declarations go in through the Add
 * methods, which throw std::logic_error for a bad table; hashes are then compared between
 * separately built schemas.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/Schema.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

TEST(Schema, PropertyIdBitsHoldZeroToThePropertyCount) {
    Schema schema;
    // Each pair is a property count and its bits. Ids 0 to count make count + 1 values, so 31
    // properties fit in 5 bits, while 32 make 33 values and need 6.
    const std::pair<int, int> cases[] = {{19, 5}, {5, 3}, {4, 3}, {2, 2}, {1, 1}, {31, 5}, {32, 6}};
    uint16_t id = 100;
    for (auto [count, bits] : cases) {
        PropertyList props;
        for (int i = 0; i < count; ++i) props.push_back(PropertyDef::Boolean("p" + std::to_string(i)));
        EXPECT_EQ(schema.AddState(id++, "S" + std::to_string(count), props).propertyIdBits, bits) << count;
    }
}

TEST(Schema, RejectsDuplicatesAndBadTables) {
    Schema schema;
    schema.AddState(1, "A", {PropertyDef::Boolean("x")});
    // Id 1 already belongs to a state, and events draw on the same ids.
    EXPECT_THROW(schema.AddEvent(1, "B", {}), std::logic_error);
    // A repeated name is refused even though the kinds differ.
    EXPECT_THROW(schema.AddState(2, "C", {PropertyDef::Boolean("x"), PropertyDef::Integer("x")}), std::logic_error);
    EXPECT_THROW(schema.AddState(3, "D", {PropertyDef::Float("f", FloatEncoding{40})}), std::logic_error);
    // No state 99 has been declared.
    EXPECT_THROW(schema.AddTemplate(1, 99), std::logic_error);
    PropertyList tooMany;
    for (int i = 0; i < 65; ++i) tooMany.push_back(PropertyDef::Boolean("p" + std::to_string(i)));
    EXPECT_THROW(schema.AddState(4, "E", tooMany), std::logic_error);
}

TEST(Schema, HashChangesWithAnyDeclarationAndTokenClass) {
    TokenRegistry tokens;
    SchemaHash base = Testing::MakeTestSchema()->Hash(tokens);
    EXPECT_EQ(Testing::MakeTestSchema()->Hash(tokens), base);

    auto changed = Testing::MakeTestSchema();
    changed->AddEvent(99, "Extra", {PropertyDef::Integer("x")});
    EXPECT_NE(changed->Hash(tokens), base);

    auto filtered = std::make_shared<Schema>();
    // The two declarations differ only in the bit width, 12 against 11.
    filtered->AddState(41, "Mover", {PropertyDef::Float("Speed", FloatEncoding::Packed(12, 0, 0, 20))});
    auto filtered2 = std::make_shared<Schema>();
    filtered2->AddState(41, "Mover", {PropertyDef::Float("Speed", FloatEncoding::Packed(11, 0, 0, 20))});
    EXPECT_NE(filtered->Hash(tokens), filtered2->Hash(tokens));

    Testing::RegisterTestTokens(tokens);
    // Same declarations as base; only the registry has gained classes.
    EXPECT_NE(Testing::MakeTestSchema()->Hash(tokens), base);
}

}  // namespace
}  // namespace Engine::Net
