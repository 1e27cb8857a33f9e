// GEQ INSERT decisions and write lists.
#include <gtest/gtest.h>

#include <string>

#include "screens/processing/geq_insert_logic.h"

namespace {

// Table tests for the rules behind assigning, pairing and clearing the two GEQ inserts, run on
// plain word values with no screen involved. The commit tests turn a state and a request into a
// write list, split it into immediate and postponed writes, and compare both as one short string.
// The decision tests check whether a click leads to a notice, a dialog or a direct commit, and
// whether a request still holds when it is confirmed. The last test checks which channel rows each
// insert offers.
const uint16_t BASE = 2990;

GeqInsertWords words(uint16_t a, uint16_t b)
{
    // The limit of 26 decides which words count as assigned: 1 to 26 name a channel, 0 is empty,
    // and the 30 and 40 used in the tables are treated as no channel.
    return GeqInsertWords{BASE, a, b, 26};
}

// "A B a* b*" style text of a list: offsets from the base; "a*" / "b*" for
// all eight band words of an insert in a row; postponed writes after "|".
std::string render(const InsertWrite *w, int n)
{
    // A list with A's word 0 and eight zeroed A bands gives "0=0 a* ". The trailing space stays,
    // so the expected strings in the tables need it too.
    std::string s;
    for (int i = 0; i < n; i++) {
        int off = w[i].id - BASE;
        if (off == 2 || off == 10) {
            bool a = off == 2;
            // Starts out true only if seven more entries follow, which keeps w[i + k] inside the n
            // entries.
            bool all = i + 7 < n;
            for (int k = 1; all && k < 8; k++) {
                // A's bands are the offsets 2 to 9 without a gap. B's are 10 to 16 and then 18, so
                // the last step (k = 7) expects 18 and not 17.
                int want = a ? 2 + k : (k < 7 ? 10 + k : 18);
                all = w[i + k].id - BASE == want && w[i + k].value == 0 && !w[i + k].postponed;
            }
            // A block with a nonzero, missing or misplaced word is not shortened. Its words are
            // printed one by one, so the comparison fails and the message shows which word
            // differs.
            if (all && w[i].value == 0) {
                s += a ? "a* " : "b* ";
                // Skips seven entries; the loop's own increment passes the eighth.
                i += 7;
                continue;
            }
        }
        s += std::to_string(off) + "=" + std::to_string(w[i].value) + " ";
    }
    return s;
}

// Runs one request through the list builder and renders both halves. The immediate half comes back
// sorted by id, while the postponed half keeps the order of the list, because that order is part
// of what the table checks: "1=260 0=9" moves B before A.
std::string commit(uint16_t a, uint16_t b, InsertRequest r)
{
    InsertWriteList l;
    geq_insert_commit_list(words(a, b), r, &l);
    InsertWrite imm[GEQ_INSERT_WRITE_MAX];
    int n = geq_insert_immediate_sorted(l, imm);
    InsertWrite later[GEQ_INSERT_WRITE_MAX];
    int m = 0;
    for (int i = 0; i < l.count; i++)
        if (l.w[i].postponed) later[m++] = l.w[i];
    return render(imm, n) + "| " + render(later, m);
}

// The immediate half mostly rewrites the assignment words with their present or cleared values and
// zeroes the bands; the new channel follows in the postponed half. For a pair the right channel
// goes to B with the stereo bit, so channel 5 gives 0=5 and 1=518, which is 512 + 6. A single
// assignment on B drops that bit: 1=516 is replaced by 1=7.
TEST(GeqInsertCommit, Table)
{
    const uint16_t S = GEQ_INSERT_STEREO_BIT;
    const struct {
        uint16_t a, b;
        InsertRequest r;
        const char *want;  // immediate (sorted by id) | postponed (list order)
    } cases[] = {
        // clears
        {3, 4 | S, {0, 0, false, true}, "0=0 1=0 a* b* | "},
        {3, 0, {0, 0, false, true}, "0=0 a* | "},
        {0, 7, {1, 0, false, true}, "1=0 b* | "},
        // a pair on A; with B assigned B's bands are flattened too
        {0, 0, {0, 5, true, false}, "0=0 a* | 0=5 1=518 "},
        {3, 9, {0, 5, true, false}, "0=3 a* b* | 0=5 1=518 "},
        {0, 0, {0, 26, true, false}, "| "},  // the pair's right row would not exist
        // single on B, A consistent or not
        {3, 0, {1, 7, false, false}, "1=0 b* | 1=7 "},
        {3, 4 | S, {1, 7, false, false}, "1=516 b* | 1=7 "},
        {0, 0, {1, 7, false, false}, "0=0 1=0 a* b* | 1=7 "},     // A empty, B unassigned
        {40, 0, {1, 7, false, false}, "0=0 1=0 a* b* | 1=7 "},    // A's channel above the limit
        {0x100, 3, {1, 7, false, false}, "0=0 1=3 a* b* | 1=7 "}, // A bits without a channel
        // single on A
        {3, 4 | S, {0, 9, false, false}, "0=3 1=0 a* b* | 0=9 "},  // stereo mode
        {3, 4, {0, 9, false, false}, "0=3 a* | 0=9 "},             // B assigned alone
        {3, 0, {0, 9, false, false}, "0=3 a* | 0=9 "},             // B empty, A assigned
        {0, 0x104 | S, {0, 9, false, false}, "0=0 a* b* | 1=260 0=9 "},  // B runs on A's bands
        {0, 0, {0, 9, false, false}, "0=0 1=0 a* b* | 0=9 "},      // any other state
        {0, 40, {0, 9, false, false}, "0=0 1=0 a* b* | 0=9 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(commit(c.a, c.b, c.r), c.want) << "A " << c.a << " B " << c.b << " insert " << c.r.insert
                                                 << " ch " << c.r.channel << (c.r.pair ? " pair" : "")
                                                 << (c.r.clear ? " clear" : "");
}

// Writes to the same id must keep their order, since the last one decides the final value. Here
// 1=5 stays before 1=6 after sorting, and the postponed 0=2 is left out, so three of the four
// entries remain.
TEST(GeqInsertCommit, EqualIdsKeepListOrderAndForeignIdsDropTheList)
{
    InsertWriteList l{};
    l.w[0] = {BASE + 1, 5, 0};
    l.w[1] = {BASE, 1, 0};
    l.w[2] = {BASE + 1, 6, 0};
    l.w[3] = {BASE, 2, 1};
    l.count = 4;
    InsertWrite out[GEQ_INSERT_WRITE_MAX];
    ASSERT_EQ(geq_insert_immediate_sorted(l, out), 3);
    EXPECT_EQ(render(out, 3), "0=1 1=5 1=6 ");
    EXPECT_TRUE(geq_insert_list_valid(l, BASE));
    // 17 is the gap between B's band words, 19 lies past the last word and -1 just before the
    // first. One such id is enough to make the whole list invalid.
    for (int off : {17, 19, -1}) {
        l.w[1].id = (uint16_t)(BASE + off);
        EXPECT_FALSE(geq_insert_list_valid(l, BASE)) << off;
    }
    l.w[1].id = BASE + 18;
    EXPECT_TRUE(geq_insert_list_valid(l, BASE));
}

// An update in progress is answered before anything else, even for a recover. A dialog is expected
// where a present assignment would be lost, and a direct commit where the target is empty. With
// the link off, the chosen 9 is ignored and the request keeps A's channel 3. On B a pair choice
// becomes a single one.
TEST(GeqInsertDecide, ApplyAndRecover)
{
    const uint16_t S = GEQ_INSERT_STEREO_BIT;
    const struct {
        const char *what;
        uint16_t a, b;
        bool recover;
        int k, chosen;
        bool pair, link_off, updating;
        InsertActionKind kind;
        const char *notice;
        InsertRequest req;
    } cases[] = {
        {"busy", 3, 0, false, 0, 5, false, false, true, INSERT_NOTICE, GEQ_INSERT_MSG_UPDATING, {}},
        {"busy recover", 3, 0, true, 0, 0, false, false, true, INSERT_NOTICE, GEQ_INSERT_MSG_UPDATING, {}},
        {"link off keeps A", 3, 4 | S, false, 0, 9, false, true, false, INSERT_DIALOG, nullptr, {0, 3, false, false}},
        {"none on empty", 0, 0, false, 0, 0, false, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_NO_CHANGE, {}},
        {"none clears", 3, 0, false, 0, 0, false, false, false, INSERT_DIALOG, nullptr, {0, 0, false, true}},
        {"same pair", 3, 4 | S, false, 0, 3, true, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_NO_CHANGE, {}},
        {"stereo single", 3, 4 | S, false, 0, 3, false, false, false, INSERT_DIALOG, nullptr, {0, 3, false, false}},
        {"same channel", 3, 0, false, 0, 3, false, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_NO_CHANGE, {}},
        {"other's channel", 3, 0, false, 1, 3, false, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_USED, {}},
        {"overwrite", 3, 0, false, 0, 5, false, false, false, INSERT_DIALOG, nullptr, {0, 5, false, false}},
        {"pair over B", 0, 7, false, 0, 5, true, false, false, INSERT_DIALOG, nullptr, {0, 5, true, false}},
        {"pair on empty", 0, 0, false, 0, 5, true, false, false, INSERT_COMMIT, nullptr, {0, 5, true, false}},
        {"B free", 3, 0, false, 1, 5, true, false, false, INSERT_COMMIT, nullptr, {1, 5, false, false}},
        {"recover empty", 3, 0, true, 1, 0, false, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_NO_CHANGE, {}},
        {"recover", 3, 0, true, 0, 0, false, false, false, INSERT_DIALOG, nullptr, {0, 0, false, true}},
        {"channel over limit", 30, 0, true, 0, 0, false, false, false, INSERT_NOTICE, GEQ_INSERT_MSG_NO_CHANGE, {}},
    };
    for (const auto &c : cases) {
        // Recover takes no choice, so chosen, pair and link_off have no effect in the recover
        // rows.
        InsertAction a = c.recover ? geq_insert_recover_decide(words(c.a, c.b), c.k, c.updating)
                                   : geq_insert_apply_decide(words(c.a, c.b), c.k, c.chosen, c.pair, c.link_off,
                                                             c.updating);
        EXPECT_EQ(a.kind, c.kind) << c.what;
        if (c.kind == INSERT_NOTICE) {
            EXPECT_STREQ(a.notice, c.notice) << c.what;
            // The no-change notice is white; the refusals, still updating and channel in use, are
            // red.
            EXPECT_EQ(a.color, c.notice == GEQ_INSERT_MSG_NO_CHANGE ? INSERT_WHITE : INSERT_RED) << c.what;
        } else {
            // The request is compared only for dialogs and commits, so the empty one in the notice
            // rows is just a filler.
            EXPECT_EQ(a.request.insert, c.req.insert) << c.what;
            EXPECT_EQ(a.request.channel, c.req.channel) << c.what;
            EXPECT_EQ(a.request.pair, c.req.pair) << c.what;
            EXPECT_EQ(a.request.clear, c.req.clear) << c.what;
        }
    }
}

// A request is checked again when the dialog is confirmed, because the words can change while it
// is open. It is stale once it would change nothing or its channel is on the other insert. Keeping
// channel 3 on A is not stale while the inserts are in stereo, as it still splits the pair.
TEST(GeqInsertDecide, StaleAtConfirmationAndDialogTexts)
{
    const uint16_t S = GEQ_INSERT_STEREO_BIT;
    const struct {
        uint16_t a, b;
        InsertRequest r;
        bool stale;
        const char *title;
        bool both_text;
    } cases[] = {
        {0, 0, {0, 0, false, true}, true, "INSERT A", false},      // cleared meanwhile
        {3, 0, {0, 0, false, true}, false, "INSERT A", false},
        {3, 0, {1, 3, false, false}, true, "INSERT B", false},     // the other insert took it
        {3, 4 | S, {0, 3, false, false}, false, "INSERT A+B", true},  // keep the channel on A alone
        {3, 4 | S, {0, 3, true, false}, true, "INSERT A+B", true},    // that pair is already there
        {3, 4 | S, {0, 5, true, false}, false, "INSERT A+B", true},
        {0, 9, {0, 5, true, false}, false, "INSERT A+B", true},
        {0, 9, {1, 0, false, true}, false, "INSERT B", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(geq_insert_request_stale(words(c.a, c.b), c.r), c.stale) << c.a << "/" << c.b;
        InsertDialogText t = geq_insert_dialog_text(words(c.a, c.b), c.r);
        EXPECT_STREQ(t.title, c.title) << c.a << "/" << c.b;
        // Both spellings are searched because the word may open a sentence or stand inside one. It
        // must appear just when the title is "INSERT A+B".
        EXPECT_EQ(std::string(t.text).find("Both") != std::string::npos ||
                      std::string(t.text).find("both") != std::string::npos,
                  c.both_text)
            << t.text;
    }
}

bool every_row(int) { return true; }
// Names only the left row of each pair; the right rows 5 and 25 follow from it.
bool pair_at_4_and_24(int row) { return row == 4 || row == 24; }
bool not_row_2(int row) { return row != 2; }

// A lists a pair as one entry on its left row: 26 rows less the two right ones gives 24. B leaves
// out both rows of a pair, so 26 - 4 gives 22.
TEST(GeqInsertOptions, PairsOnceOnANeverOnB)
{
    InsertOptionRow rows[GEQ_INSERT_OPTIONS_MAX];
    int n = geq_insert_option_rows(0, 26, every_row, pair_at_4_and_24, rows);
    ASSERT_EQ(n, 24);  // rows 5 and 25 stand behind their pairs
    EXPECT_EQ(rows[4].row, 4);
    EXPECT_TRUE(rows[4].pair);
    EXPECT_EQ(rows[5].row, 6);
    // The last entry is row 24, the second pair; index and row differ by one from entry 5 on.
    EXPECT_EQ(rows[23].row, 24);
    n = geq_insert_option_rows(1, 26, every_row, pair_at_4_and_24, rows);
    EXPECT_EQ(n, 22);
    for (int i = 0; i < n; i++) EXPECT_FALSE(rows[i].pair);
    n = geq_insert_option_rows(1, 26, not_row_2, pair_at_4_and_24, rows);
    // Row 2 is refused by the first predicate, which takes one more entry off the 22.
    EXPECT_EQ(n, 21);
}

}  // namespace
