// Value and look rules of the bound controls, and the control registry.
#include <gtest/gtest.h>

#include <string>

#include "ui/bound_rules.h"
#include "ui/control_registry.h"

namespace {

// Checks the plain rules behind the bound controls, from value to next value, look, colour, text
// or parameter id, and then the registry that maps objects to control ids. The rules are called
// directly with numbers, so no display, clock or store is started. The registry is shared state,
// so its test resets it at both ends.
TEST(BoundRules, Values)
{
    EXPECT_EQ(toggle_next_value(0), 1);
    EXPECT_EQ(toggle_next_value(5), 0);
    EXPECT_EQ(bit_toggle_next(0x0009, bit_toggle_mask(3)), 0x0001);
    EXPECT_EQ(bit_toggle_look(0x0001, bit_toggle_mask(3)), 0u);
    EXPECT_EQ(bit_toggle_mask(19), bit_toggle_mask(3)) << "bit numbers wrap at 16";
    EXPECT_EQ(limiter_flags_next(0xC040), 0x00C0) << "limiter on, bits 14-15 cleared";
    EXPECT_EQ(limiter_flags_next(0x0080), 0x0000);
    // Bit 7 (0x0080) is the one that toggles: 0x3F7F gains it and keeps its other bits.
    EXPECT_EQ(limiter_flags_next(0x3F7F), 0x3FFF);
    // Steps are limited to 0 and the maximum: 5 + 7 stops at 10, and 2 - 5 stops at 0.
    EXPECT_EQ(lamp_step_value(5, 7, 10), 10);
    EXPECT_EQ(lamp_step_value(10, 1, 10), 10);
    EXPECT_EQ(lamp_step_value(2, -5, 10), 0);
}

TEST(BoundRules, Looks)
{
    EXPECT_EQ(toggle_look(0, 2, true), 2u) << "inverted: the on look at 0";
    EXPECT_EQ(toggle_look(1, 2, true), 0u);
    EXPECT_EQ(toggle_look(7, 2, false), 2u);
    EXPECT_EQ(indicator_color(1, 0x18F700), 0x3DED);
    EXPECT_EQ(indicator_color(1, 0xD60800), 0x059C) << "not red";
    EXPECT_EQ(indicator_color(0, 0xD60800), 0x39E8);
    char buf[32];
    gain_label_text(30, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "GAIN\n30.0dB");
    // Kind 1 takes tenths, so 125 prints as 12.5ms, while kind 0 prints the number as it is.
    knob_value_text(1, 125, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "12.5ms");
    knob_value_text(0, 30, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "30");
}

TEST(BoundRules, ModelWords)
{
    // The DCA blocks lie 9 words apart from 3019, so DCA 2 starts at 3019 + 18 = 3037.
    EXPECT_EQ(dca_on_param(2), 3037);
    uint16_t ids[4];
    ASSERT_EQ(dca_member_reset_params(1, ids), 4);
    EXPECT_EQ(ids[0], 3019 + 9 + 4);
    EXPECT_EQ(ids[3], 3019 + 9 + 7);
    EXPECT_EQ(limiter_flags_param(0, 0), 64 + 34) << "channel row 0: word ch_proc - 8 of its block";
}

// Distinct fake objects: the registry never dereferences them.
lv_obj_t *obj(int i) { return reinterpret_cast<lv_obj_t *>(static_cast<uintptr_t>(0x1000 + 16 * i)); }

TEST(ControlRegistry, Limits)
{
    control_registry_reset();
    EXPECT_EQ(control_registry_store(obj(0), 100, nullptr, nullptr), 1);
    EXPECT_EQ(control_registry_store(obj(0), 200, nullptr, nullptr), 0) << "same object: updated";
    EXPECT_EQ(control_registry_find(obj(0))->control_id, 200);
    EXPECT_EQ(control_registry_count(), 1);
    // Object 0 already holds a slot, so starting at 1 fills the table exactly and the next new
    // object must be refused with -1.
    for (int i = 1; i < CONTROL_REGISTRY_SLOTS; i++) ASSERT_EQ(control_registry_store(obj(i), i, nullptr, nullptr), 1);
    EXPECT_EQ(control_registry_store(obj(500), 7, nullptr, nullptr), -1) << "the 161st object";
    EXPECT_EQ(control_registry_find(obj(500)), nullptr);
    // Frees one slot in the middle of the full table, which the next store has to find.
    control_registry_forget(obj(42));
    EXPECT_EQ(control_registry_store(obj(501), 9999, nullptr, nullptr), 1) << "a freed slot is reused";
    EXPECT_EQ(control_registry_find_id(9999)->obj, obj(501));
    EXPECT_EQ(control_registry_store(nullptr, 1, nullptr, nullptr), -1);
    control_registry_reset();
    EXPECT_EQ(control_registry_count(), 0);
}

}  // namespace
