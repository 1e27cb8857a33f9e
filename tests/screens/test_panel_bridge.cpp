// The control-panel bridge: kind-96 frames to writes, encoder steps and log
// lines, and the motor-fader touch table.
#include <gtest/gtest.h>

#include <vector>

#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"
#include "screens/mixing/panel_logic.h"
#include "tests/screens/write_recorder.h"
#include "ui/value_law.h"

namespace {

// Builds panel frames byte by byte, feeds them to panel_walk() and checks the results: parameter
// writes, forwarded steps, log lines and touched fader slots. The three callbacks in ops stand in
// for the lock, the encoder target and the clock; they work through the file-level variables,
// which SetUp resets before each test along with the store, hooks and touch table. The last test
// bypasses frames and calls the touch table directly with its own tick values, to pin down timing
// and clock wrap.
struct Rec {
    int id, value;
};

std::vector<int> steps;
bool locked;
uint32_t clock_ms;

bool lock_answer() { return locked; }
// Keeps the signed steps in arrival order, so a test can check both the sign and the sequence.
int step_record(int s)
{
    steps.push_back(s);
    return 1;
}
uint32_t clock_now() { return clock_ms; }

const PanelBridgeOps ops = {lock_answer, step_record, clock_now};

// A frame as the console sends it; the CRC is not the walk's business.
std::vector<uint8_t> frame(std::initializer_list<Rec> recs)
{
    // Three header bytes, then four per record with id and value high byte first, then two CRC
    // bytes. {2, 0x4321} becomes 00 02 43 21.
    std::vector<uint8_t> f = {0x80, 0, 0x60};
    for (const Rec &r : recs) {
        f.push_back((uint8_t)(r.id >> 8));
        f.push_back((uint8_t)r.id);
        f.push_back((uint8_t)(r.value >> 8));
        f.push_back((uint8_t)r.value);
    }
    f.push_back(0xAB);
    f.push_back(0xCD);
    // Filled in last because it depends on the number of records; a one-record frame has nine
    // bytes and carries 7 here.
    f[1] = (uint8_t)(f.size() - 2);
    return f;
}

const uint16_t LEVEL0 = 64 + 12;        // channel 1 LEVEL
// Channel blocks are 62 words apart, so the eighth channel's level is id 64 + 434 + 12 = 510.
const uint16_t LEVEL7 = 64 + 62 * 7 + 12;
const uint16_t PHONES = 2767;

class PanelWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        param_store_reset();
        hooks_reset();
        panel_touch_reset();
        steps.clear();
        locked = false;
        // A nonzero time, so touches made through the walk get an ordinary tick and not the
        // special case of tick 0.
        clock_ms = 5000;
        rec::attach();
    }
    void TearDown() override
    {
        hooks_reset();
        param_store_reset();
    }
};

TEST_F(PanelWalk, RecordsBecomeWritesStepsAndLogLines)
{
    // The expected headphone values come from the step law itself. The two asserts make sure 1200
    // can move both ways; otherwise the up and down cases would prove nothing.
    int up = step_law_next(1200, +1, 60), down = step_law_next(1200, -1, 60);
    ASSERT_GT(up, 1200);
    ASSERT_LT(down, 1200);
    // Fader ids start at 2 for row 0, and the touch slot is 66 + row % 8, which is why ids 2 and
    // 10 share slot 66. A fader write keeps the two top bits of the stored word and takes the low
    // fourteen from the panel: stored 0x8100 with 0x4321 gives 0x8321.
    struct Case {
        const char *what;
        std::vector<uint8_t> f;
        std::vector<std::pair<int, int>> writes;
        std::vector<int> steps;
        int touched_slot;  // -1 none
        const char *log;
    } cases[] = {
        {"fader keeps the flags", frame({{2, 0x4321}}), {{LEVEL0, 0x8321}}, {}, 66, nullptr},
        {"fader at its level only touches", frame({{2, 0x0100 | 0x8000}}), {}, {}, 66, nullptr},
        {"eighth fader, slot wraps", frame({{9, 1200}}), {{LEVEL7, 1200}}, {}, 73, nullptr},
        {"ninth fader, slot 66 again", frame({{10, 5}}), {{64 + 62 * 8 + 12, 5}}, {}, 66, nullptr},
        {"level above 1300 passes", frame({{2, 0x3FFF}}), {{LEVEL0, 0x8000 | 0x3FFF}}, {}, 66, nullptr},
        {"fader of row 24 ignored", frame({{26, 500}}), {}, {}, -1, nullptr},
        {"headphones down one", frame({{35, 0xFFFF}}), {{PHONES, 0x4000 | down}}, {}, -1, nullptr},
        {"headphones up one, not five", frame({{35, 0x0005}}), {{PHONES, 0x4000 | up}}, {}, -1, nullptr},
        {"headphones step 0 nothing", frame({{35, 0}}), {}, {}, -1, nullptr},
        {"other encoder forwarded signed", frame({{34, 3}, {65, 0xFFFE}}), {}, {3, -2}, -1, nullptr},
        {"encoder value 0 nothing", frame({{34, 0}}), {}, {}, -1, nullptr},
        {"id 66 and above ignored", frame({{66, 7}, {300, 1}}), {}, {}, -1, nullptr},
        {"LED override does nothing", frame({{0, 0x1234}}), {}, {}, -1, nullptr},
        {"key logged", frame({{1, 0x00AB}}), {}, {}, -1,
         "painel: tecla 0x00ab ignorada (modelo sem mapa de teclas)"},
        {"two records in order", frame({{35, 1}, {2, 0x0200}}), {{PHONES, 0x4000 | up}, {LEVEL0, 0x8200}}, {}, 66,
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same stored words and an untouched table, so the cases don't
        // depend on their order. The flags in LEVEL0 and PHONES are there to show that they
        // survive a write.
        param_store_reset();
        panel_touch_reset();
        param_set_local(LEVEL0, 0x8100);
        param_set_local(LEVEL7, 0);
        param_set_local(PHONES, 0x4000 | 1200);
        rec::attach();
        steps.clear();
        panel_walk(c.f.data(), c.f.size(), &ops);
        EXPECT_EQ(rec::writes(), c.writes) << rec::text(rec::writes());
        EXPECT_EQ(steps, c.steps);
        // Goes through every slot, so a touch on the wrong one fails too; with -1 no index matches
        // and all must be untouched.
        for (int s = 0; s < PANEL_SLOTS; s++)
            EXPECT_EQ(panel_slot_state(s)->touched != 0, s == c.touched_slot) << "slot " << s;
        if (c.log) {
            ASSERT_EQ(rec::logs().size(), 1u);
            EXPECT_EQ(rec::logs()[0], c.log);
        } else {
            EXPECT_TRUE(rec::logs().empty());
        }
    }
}

TEST_F(PanelWalk, ShortTruncatedAndLockedFramesAreNotRead)
{
    param_set_local(LEVEL0, 0);
    param_set_local(PHONES, 1200);
    rec::attach();

    // Eight bytes: marker, length, kind, one record and a single CRC byte.
    std::vector<uint8_t> f8 = frame({{2, 100}});
    // Nine bytes are the least that hold a record: three of header, four of record and two of CRC.
    f8.pop_back();
    ASSERT_EQ(f8.size(), 8u);
    EXPECT_EQ(panel_record_count(8), 0u);
    panel_walk(f8.data(), f8.size(), &ops);
    EXPECT_TRUE(rec::writes().empty());

    // A whole record then half of one: only the whole one is read, and
    // nothing past the length is touched.
    std::vector<uint8_t> cut = frame({{2, 100}, {35, 1}});
    // Leaves eleven bytes. With three taken as header and the last two as CRC, six remain, which
    // is one record and two bytes over.
    cut.resize(3 + 4 + 2 + 2);
    std::vector<uint8_t> exact(cut.begin(), cut.end());  // own buffer: ASan sees an overread
    panel_walk(exact.data(), exact.size(), &ops);
    EXPECT_EQ(rec::writes(), (rec::Writes{{LEVEL0, 100}}));

    // Locked: keys, faders and encoders are all skipped.
    rec::attach();
    // The walk above touched slot 66, so the table must be cleared before the final check can show
    // that a locked panel leaves it alone.
    panel_touch_reset();
    locked = true;
    // One record of each kind the walk handles, including a key that would otherwise be logged.
    std::vector<uint8_t> all = frame({{0, 1}, {1, 0x1234}, {2, 900}, {35, 1}, {34, 1}});
    panel_walk(all.data(), all.size(), &ops);
    EXPECT_TRUE(rec::writes().empty());
    EXPECT_TRUE(rec::logs().empty());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(panel_slot_state(66)->touched, 0u);
}

TEST_F(PanelWalk, HeadphonesStopAtTheLawsEnds)
{
    for (int dir : {+1, -1}) {
        // At 1300 a step up has nowhere to go, and likewise a step down at 0, so the value stays
        // the same and no write may be sent.
        uint16_t end = dir > 0 ? 1300 : 0;
        param_set_local(PHONES, end);
        rec::attach();
        std::vector<uint8_t> f = frame({{35, dir > 0 ? 1 : 0xFFFF}});
        panel_walk(f.data(), f.size(), &ops);
        EXPECT_TRUE(rec::writes().empty()) << dir;
    }
}

TEST_F(PanelWalk, MotorTargetsWaitForTheHandAndNeedAPanel)
{
    // No panel attached: never pending.
    EXPECT_FALSE(panel_target_offer(66, 900, 10000, false));
    EXPECT_FALSE(panel_targets_pending());

    // A target is refused until 300 ms after the last touch. The difference is taken in unsigned
    // 32-bit arithmetic, so it holds across a wrap: 0x40 - 0xFFFFFF00 is 0x140, or 320 ms, and is
    // accepted.
    struct Case {
        uint32_t touch_at, offer_at;
        bool taken;
    } cases[] = {
        {1000, 1299, false},  // 299 ms after the touch
        {1000, 1300, true},
        {0, 100, false},      // a touch at tick 0 counts (stored as 1)
        {0xFFFFFF00u, 0x00000010u, false},  // the clock wrapped 272 ms later
        {0xFFFFFF00u, 0x00000040u, true},
    };
    for (const Case &c : cases) {
        panel_touch_reset();
        panel_touch(70, c.touch_at);
        // Zero means no touch in this field, so a touch at tick 0 must still leave it nonzero.
        EXPECT_NE(panel_slot_state(70)->touched, 0u);
        EXPECT_EQ(panel_target_offer(70, 0xC123, c.offer_at, true), c.taken) << c.touch_at << " " << c.offer_at;
        if (c.taken) {
            // The two top bits of the offered word are dropped: 0xC123 is kept as 0x0123.
            EXPECT_EQ(panel_slot_state(70)->target, 0x0123);
        }
    }
    // The same target while still pending is not taken again; a touch clears it.
    EXPECT_FALSE(panel_target_offer(70, 0x0123, 0x1000, true));
    // Relies on the last case having left 0x0123 pending. Tick 0x1000 is 4352 ms after that touch,
    // so the waiting time is over and only the value decides: a different one replaces the pending
    // target.
    EXPECT_TRUE(panel_target_offer(70, 0x0124, 0x1000, true));
    panel_touch(70, 0x2000);
    EXPECT_EQ(panel_slot_state(70)->pending, 0);
}

}  // namespace
