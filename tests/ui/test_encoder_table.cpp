// Remembered encoder focus per screen kind, and the step direction.
#include <gtest/gtest.h>

#include "ui/encoder_table.h"

namespace {

// Checks the focus memory without any toolkit objects: encoder_remember stores one control id per
// screen kind, and encoder_register_takes_focus compares a registering control with it. The memory
// outlives a test, so it is reset before and after use. A second test reduces raw steps to -1, 0
// or 1.
TEST(EncoderTable, RememberedPerKind)
{
    encoder_remember_reset();
    encoder_remember(6, 1234);
    encoder_remember(0, 0x10003);
    const struct { int kind, id; bool held, takes; const char *why; } cases[] = {
        {6, 1234, false, true, "the remembered control of the kind"},
        {6, 1234, true, false, "not while another control holds the focus"},
        {6, 1235, false, false, "another id"},
        {0, 1234, false, false, "the same id on another kind"},
        {0, 0x10003, false, true, "a graphic-EQ band"},
        {5, -1, false, false, "nothing remembered: id -1 does not match 0"},
        {13, 1234, false, false, "kinds out of range remember nothing"},
        {-1, 1234, false, false, "negative kinds too"},
    };
    for (const auto &c : cases) EXPECT_EQ(encoder_register_takes_focus(c.kind, c.id, c.held), c.takes) << c.why;
    encoder_remember(13, 99);  // ignored, no write out of range
    encoder_remember(-5, 99);
    EXPECT_EQ(encoder_remembered(13), 0);
    encoder_remember(6, 77);
    // A remembered id reads back as id + 1, here 77 as 78, which leaves 0 free to mean nothing
    // remembered.
    EXPECT_EQ(encoder_remembered(6), 78);
    encoder_remember_reset();
}

TEST(EncoderTable, Direction)
{
    const struct { int s, d; } cases[] = {{0, 0}, {1, 1}, {5, 1}, {-3, -1}, {-1, -1}};
    for (const auto &c : cases) EXPECT_EQ(encoder_step_direction(c.s), c.d) << c.s;
}

}  // namespace
