// Scene export and import against the simulated console: the requests on
// the wire, resends and give-ups, and the exact round trip of a slot.
#include "tests/screens/scene_rig.h"

namespace {

using scene_fx::has_line;
using scene_fx::Rig;
using scene_fx::shown;

uint16_t be16(const std::vector<uint8_t> &p, size_t i)
{
    return uint16_t(p[i] << 8 | p[i + 1]);
}

// The values of a slot dump ("ID VALUE" lines after the texts).
std::vector<uint16_t> dump_values(const std::string &dump)
{
    std::vector<uint16_t> v;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        unsigned id, value;
        if (line.rfind("name ", 0) != 0 && line.rfind("text ", 0) != 0 && sscanf(line.c_str(), "%u %u", &id, &value) == 2)
            v.push_back(uint16_t(value));
    }
    return v;
}

// One frame from the console, as hex for the console's raw command.
std::string frame_hex(uint8_t kind, std::vector<uint8_t> payload)
{
    uint8_t f[LINK_FRAME_BUF];
    int n = link_frame_build(kind, payload.data(), payload.size(), f, sizeof f);
    std::string s;
    char t[3];
    for (int i = 0; i < n; ++i) {
        snprintf(t, sizeof t, "%02x", f[i]);
        s += t;
    }
    return s;
}

// Reads the saved file back with the system's table.
int read_saved(SceneRecord *rec, std::vector<uint16_t> *values)
{
    std::string file = scene_fx::read_file(scene_fx::save_answer());
    std::vector<uint8_t> bytes(file.begin(), file.end());
    values->assign(3630, 0);
    memset(rec, 0, sizeof *rec);
    rec->values = values->data();
    rec->value_count = 3630;
    rec->text_count = 60;
    return scene_file_read(bytes.data(), bytes.size(), rec, 54, scene_scramble_table);
}

// Resends come every 101 ms, checked on the 10 ms transfer timer: never
// early, on average within one tick of the period, and a single late one
// (the test machine busy for a moment) no later than 40 ms past it.
void expect_resend_period(const std::vector<DriverTx> &sent)
{
    ASSERT_GE(sent.size(), 2u);
    double sum = 0;
    for (size_t i = 1; i < sent.size(); i++) {
        double gap = double(sent[i].at - sent[i - 1].at);
        sum += gap;
        EXPECT_GE(gap, 100) << "resend " << i;
        EXPECT_LE(gap, 141) << "resend " << i;
    }
    EXPECT_NEAR(sum / double(sent.size() - 1), 106, 6);
}

TEST(SceneTransferE2E, ExportRequestsWithEveryValueReplyDoubled)
{
    Rig rig({"--scene-double90"});
    ASSERT_TRUE(rig.connected);
    rig.select(2);
    rig.press(scene_fx::ROW_EXPORT);
    EXPECT_TRUE(has_line("cena: EXPORT cena 3"));
    EXPECT_NE(shown("EXPORT FROM SCENE 3..."), nullptr);
    ASSERT_TRUE(rig.run_until([] { return shown("EXPORT SCENE SUCCESS!") != nullptr; }, 5000));

    // [60 at 0] ... [60 at 3600], then [30 at 3630]: one request per block.
    std::vector<DriverTx> req = rig.sent_of(MSG_SCENE_EXPORT_VALUES);
    ASSERT_EQ(req.size(), 62u);
    for (size_t i = 0; i < req.size(); i++) {
        uint8_t count = i == 61 ? 30 : 60;
        size_t start = i == 61 ? 3630 : 60 * i;
        EXPECT_EQ(req[i].frame, (std::vector<uint8_t>{3, count, uint8_t(start >> 8), uint8_t(start)}))
            << "request " << i;
    }
    EXPECT_EQ(rig.sent_of(MSG_SCENE_EXPORT_TEXT).size(), 60u);
    EXPECT_EQ(rig.sent_of(MSG_SCENE_EXPORT_FINISH).size(), 1u);

    SceneRecord rec;
    std::vector<uint16_t> values;
    ASSERT_EQ(read_saved(&rec, &values), SCENE_FILE_OK);
    std::vector<uint16_t> console = dump_values(rig.dump(3, "dump_a"));
    ASSERT_EQ(console.size(), 3630u);
    EXPECT_EQ(values, console) << "words 3600..3629 too, whatever the doubled replies";
    EXPECT_STREQ(rec.name, "Desk scene 3");
    EXPECT_STREQ(rec.texts[59], "S3 ch60");
    EXPECT_EQ(rec.marker, 1);
    // The overlay goes 1500 ms after the end.
    ASSERT_TRUE(rig.run_until([] { return busy_overlay_layer() == nullptr; }, 2000));
}

TEST(SceneTransferE2E, RoundTripIntoAClearedSlot)
{
    Rig rig;
    ASSERT_TRUE(rig.connected);
    rig.select(2);
    rig.press(scene_fx::ROW_EXPORT);
    ASSERT_TRUE(rig.run_until([] { return shown("EXPORT SCENE SUCCESS!") != nullptr; }, 5000));
    ASSERT_TRUE(rig.run_until([] { return busy_overlay_layer() == nullptr; }, 2000));

    ASSERT_EQ(rig.sim.ctl("scene clear 5"), "ok");
    ASSERT_EQ(rig.sim.ctl("reset"), "ok");
    rig.select(4);
    rig.d.sent.clear();
    rig.press(scene_fx::ROW_IMPORT);
    EXPECT_TRUE(has_line("cena: IMPORT cena 5"));
    EXPECT_NE(shown("IMPORT TO SCENE 5..."), nullptr);
    ASSERT_TRUE(rig.run_until([] { return shown("IMPORT SCENE SUCCESS!") != nullptr; }, 8000));

    std::string a = rig.dump(3, "dump_a"), b = rig.dump(5, "dump_b");
    EXPECT_EQ(dump_values(a).size(), 3630u);
    EXPECT_TRUE(a == b) << "slot 5 differs from slot 3";
    auto st = rig.sim.stats();
    EXPECT_EQ(st["scene_commits"], "1");
    EXPECT_EQ(st["scene_bad_check"], "0");

    // The blocks: 62, the last [30 at 3630] of zero words.
    std::vector<DriverTx> blocks = rig.sent_of(MSG_SCENE_IMPORT_VALUES);
    ASSERT_GE(blocks.size(), 62u);
    const std::vector<uint8_t> &last = blocks.back().frame;
    ASSERT_EQ(last.size(), 64u);
    EXPECT_EQ(last[1], 30);
    EXPECT_EQ(be16(last, 2), 3630);
    EXPECT_EQ(std::vector<uint8_t>(last.begin() + 4, last.end()), std::vector<uint8_t>(60, 0));
    EXPECT_EQ(rig.sent_of(MSG_SCENE_IMPORT_TEXT).size(), 60u);

    // The first commit poll 501 ms after the name's acknowledgement (one
    // loopback round and a timer step after the name); kind 4 [1] after success.
    std::vector<DriverTx> name = rig.sent_of(MSG_SCENE_IMPORT_NAME), commit = rig.sent_of(MSG_SCENE_IMPORT_FINISH);
    ASSERT_EQ(name.size(), 1u);
    ASSERT_GE(commit.size(), 1u);
    EXPECT_GE(commit[0].at - name[0].at, 501u);
    EXPECT_LE(commit[0].at - name[0].at, 540u);
    std::vector<DriverTx> polls = rig.sent_of(MSG_SCENE_NAME);
    ASSERT_GE(polls.size(), 1u);
    EXPECT_EQ(polls[0].frame, std::vector<uint8_t>{1});
    EXPECT_GE(polls[0].at, commit.back().at);
    ASSERT_TRUE(rig.run_until([] { return shown("Desk scene 3") != nullptr && shown("Desk scene 12") != nullptr; }, 2000))
        << "the poll read the names of every slot";
}

TEST(SceneTransferE2E, ImportAnsweredWithTheWrongKindGivesUpAfter3s)
{
    Rig rig({"--scene-noack", "91"});
    ASSERT_TRUE(rig.connected);
    // A file of slot 1, as export wrote it.
    rig.press(scene_fx::ROW_EXPORT);
    ASSERT_TRUE(rig.run_until([] { return shown("EXPORT SCENE SUCCESS!") != nullptr; }, 5000));
    ASSERT_TRUE(rig.run_until([] { return busy_overlay_layer() == nullptr; }, 2000));

    rig.select(4);
    rig.d.sent.clear();
    rig.press(scene_fx::ROW_IMPORT);
    uint32_t t0 = rig.sent_of(MSG_SCENE_IMPORT_VALUES).at(0).at;
    // Text acknowledgements for the slot, while values are awaited.
    uint32_t last_push = 0;
    ASSERT_TRUE(rig.run_until(
        [&] {
            if (rig.d.now() - last_push > 50) {
                EXPECT_EQ(rig.sim.ctl("raw " + frame_hex(MSG_SCENE_IMPORT_TEXT, {5})), "ok");
                last_push = rig.d.now();
            }
            return shown("IMPORT SCENE FAIL!") != nullptr;
        },
        4000));
    uint32_t failed = rig.d.now();
    EXPECT_NEAR(double(failed - t0), 3000, 60);
    EXPECT_EQ(scene_import_state(), 0);
    EXPECT_EQ(busy_overlay_layer(), nullptr);
    std::vector<DriverTx> blocks = rig.sent_of(MSG_SCENE_IMPORT_VALUES);
    ASSERT_GE(blocks.size(), 25u);
    for (size_t i = 1; i < blocks.size(); i++)
        EXPECT_EQ(blocks[i].frame, blocks[0].frame) << "the first block again";
    expect_resend_period(blocks);
    EXPECT_TRUE(rig.sent_of(MSG_SCENE_IMPORT_TEXT).empty());
}

TEST(SceneTransferE2E, ConsoleSilentMidExportGivesUpAfter5s)
{
    Rig rig({"--scene-noack", "93"});
    ASSERT_TRUE(rig.connected);
    rig.press(scene_fx::ROW_EXPORT);
    ASSERT_TRUE(rig.run_until([&] { return !rig.sent_of(MSG_SCENE_EXPORT_TEXT).empty(); }, 3000));
    uint32_t t0 = rig.sent_of(MSG_SCENE_EXPORT_TEXT).at(0).at;
    ASSERT_TRUE(rig.run_until([] { return shown("EXPORT SCENE FAIL!") != nullptr; }, 6000));
    EXPECT_NEAR(double(rig.d.now() - t0), 5000, 60);
    EXPECT_TRUE(has_line("cena: EXPORT parado no passo 2, desiste"));
    std::vector<DriverTx> texts = rig.sent_of(MSG_SCENE_EXPORT_TEXT);
    ASSERT_GE(texts.size(), 40u);
    for (size_t i = 1; i < texts.size(); i++)
        EXPECT_EQ(texts[i].frame, (std::vector<uint8_t>{1, 0})) << "the pending request again";
    expect_resend_period(texts);
    ASSERT_TRUE(rig.run_until([] { return busy_overlay_layer() == nullptr; }, 1700)) << "overlay gone";
    EXPECT_EQ(scene_export_state(), 0);
}

}  // namespace
