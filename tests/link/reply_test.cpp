// The reply-handler registry.
#include "link/reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "model/hooks.h"
#include "model/param.h"

namespace {

// Each handler adds an entry, so the list shows which handlers ran and in what order. The handlers
// are plain functions, hence the shared variable.
std::vector<std::string> calls;

void h_a(uint32_t kind, const uint8_t *, size_t length) { calls.push_back("a" + std::to_string(kind) + "/" + std::to_string(length)); }
void h_b(uint32_t kind, const uint8_t *, size_t) { calls.push_back("b" + std::to_string(kind)); }
void h_late(uint32_t, const uint8_t *, size_t) { calls.push_back("late"); }
// A handler that switches screens: the new screen registers its own handler.
void h_switch(uint32_t kind, const uint8_t *, size_t)
{
    calls.push_back("switch");
    // Empties the registry while the dispatch that called this handler is still walking it. The
    // two entries added afterwards land in the list being walked.
    bindings_clear_all();
    register_reply_handler(kind, h_late);
    register_reply_handler(kind, h_late);
}

// Gives each test an empty registry and an empty call list, and leaves none of its handlers behind
// for the next test.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks_reset();
        link_hooks_install();
        link_reset();
        calls.clear();
    }
    void TearDown() override
    {
        link_reset();
        param_store_reset();
        hooks_reset();
    }
};

TEST_F(Registry, OrderLimitAndScreenSwitch)
{
    const uint8_t p[3] = {1, 2, 3};
    register_reply_handler(57, h_a);
    register_reply_handler(58, h_b);
    register_reply_handler(57, h_b);
    // Three entries exist already, so counting from 3 fills the registry to its limit. The fillers
    // use kind 200, so they stay out of the dispatch of kind 57.
    for (int i = 3; i < REPLY_HANDLER_MAX; i++)
        register_reply_handler(200, h_a);
    EXPECT_EQ(reply_handler_count(), 16);
    register_reply_handler(57, h_late);  // the 17th is ignored
    EXPECT_EQ(reply_handler_count(), 16);
    // An entry is found by kind and handler together; either one alone does not match.
    EXPECT_TRUE(reply_handler_registered(58, h_b));
    EXPECT_FALSE(reply_handler_registered(58, h_a));   // same handler, other kind
    EXPECT_FALSE(reply_handler_registered(57, h_late));  // the ignored one

    reply_handlers_dispatch(57, p, 3);
    // Handlers run in the order they were registered. The kind 58 entry between the two is passed
    // over, and the payload length arrives unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"a57/3", "b57"}));

    bindings_clear_all();  // a screen switch empties the registry
    EXPECT_EQ(reply_handler_count(), 0);
    EXPECT_FALSE(reply_handler_registered(57, h_a));
    calls.clear();
    // Dispatching to an empty registry does nothing.
    reply_handlers_dispatch(57, p, 3);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Registry, SwitchInsideAHandlerEndsTheWalk)
{
    register_reply_handler(90, h_switch);
    register_reply_handler(90, h_a);
    reply_handlers_dispatch(90, nullptr, 0);
    // Neither h_a, which the switch removed, nor the new h_late entries run: the dispatch ends
    // after a handler has changed the registry.
    EXPECT_EQ(calls, (std::vector<std::string>{"switch"}));
    // Registering the same handler twice for one kind keeps both entries.
    EXPECT_EQ(reply_handler_count(), 2);
    calls.clear();
    reply_handlers_dispatch(90, nullptr, 0);
    // The new handlers answer from the next dispatch on, once per entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "late"}));
}

}  // namespace
