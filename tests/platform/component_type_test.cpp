// The registry of component types that scene files name.
#include <gtest/gtest.h>

#include "platform/Component.h"

using namespace eng;

namespace {

struct Named : Component {};
struct Other : Component {};

TEST(ComponentTypes, EachTypeKeepsTheOneNameItWasRegisteredUnder) {
    EXPECT_EQ(FindComponentType("TypeTestNamed"), nullptr);
    ASSERT_TRUE(RegisterComponent<Named>("TypeTestNamed"));
    const ComponentType* found = FindComponentType("TypeTestNamed");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &TypeOf<Named>());
    EXPECT_EQ(found->name, "TypeTestNamed");
    EXPECT_NE(found->create(), nullptr);

    // A second name for the same class would rename the record every copy of it shares, and a
    // second class under a taken name would make scene files mean something else: both refused.
    EXPECT_FALSE(RegisterComponent<Named>("TypeTestRenamed"));
    EXPECT_FALSE(RegisterComponent<Other>("TypeTestNamed"));
    EXPECT_EQ(FindComponentType("TypeTestRenamed"), nullptr);
    EXPECT_EQ(FindComponentType("TypeTestNamed"), &TypeOf<Named>());
    EXPECT_EQ(TypeOf<Named>().name, "TypeTestNamed");

    // Registering again under its own name is harmless.
    EXPECT_TRUE(RegisterComponent<Named>("TypeTestNamed"));
}

}  // namespace
