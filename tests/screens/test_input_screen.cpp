// The INPUT screen's builder: which controls each kind of row gets, the
// source select against the record routing, what an own rebuild keeps, the
// channel selector and the processing row.
#include "tests/screens/input_fixture.h"

#include <map>

#include "link/names.h"
#include "screens/mixing/channel_names.h"
#include "screens/mixing/input_layout_logic.h"
#include "screens/mixing/mix_ops.h"

namespace {

using namespace inp;

struct Selector {
    std::vector<lv_area_t> cells;
    std::vector<std::string> marked;  // texts of entries with the selected look
};

// Finds the channel selector's entries by place: clickable objects that are not labels and lie
// wholly within the left column. The order is that of the walk, which the tests match with the
// entry index.
Selector selector_entries()
{
    Selector s;
    walk(screen_container(), [&](lv_obj_t *o) {
        if (!lv_obj_has_flag(o, LV_OBJ_FLAG_CLICKABLE) || is_label(o)) return;
        lv_area_t a = area(o);
        if (a.x1 < design_x(6) || a.x2 > design_x(190) || a.y1 < design_y(68) || a.y2 > design_y(690)) return;
        s.cells.push_back(a);
        // Reads child 0 as the caption, so an entry with the selected look must have its label as
        // first child.
        if (bg565(o) == look565(1)) s.marked.push_back(lv_label_get_text(lv_obj_get_child(o, 0)));
    });
    return s;
}

// x of the header page buttons with the title-bar look.
std::vector<lv_coord_t> marked_pages()
{
    // Only direct children of the screen container whose top is at design y 4 count, which keeps
    // other title-bar coloured objects out of the list.
    std::vector<lv_coord_t> xs;
    walk(screen_container(), [&](lv_obj_t *o) {
        if (lv_obj_get_parent(o) != screen_container() || !lv_obj_has_flag(o, LV_OBJ_FLAG_CLICKABLE)) return;
        if (bg565(o) == UI_RGB_TITLE_BAR && area(o).y1 == design_y(4)) xs.push_back(area(o).x1);
    });
    return xs;
}

class InputScreen : public Fixture {};

TEST_F(InputScreen, EachKindOfRowGetsItsControls)
{
    // Rows 0 and 1 have HI-Z beside a 48 V button of 78; without HI-Z the button takes 160, which
    // is 2 x 78 + 4. Row 24 has no source, gain or 48 V, and its name tile grows from 220 to 300.
    // Rows 24 and 25 expect no marked entry, though one page button is still marked.
    struct Case {
        int row;
        bool hiz;
        int p48_w;  // 0: none
        bool source_and_gain;
        int32_t name_w;
        size_t entries;
        const char *marked_entry;  // nullptr: none
        int32_t marked_page_x;
    } cases[] = {
        {0, true, 78, true, 220, 24, "CH1", 188},    {1, true, 78, true, 220, 24, "CH2", 188},
        {2, false, 160, true, 220, 24, "CH3", 188},  {24, false, 0, false, 300, 24, nullptr, 970},
        {25, false, 160, true, 220, 8, nullptr, 188},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        show(c.row);
        EXPECT_EQ(label("HI-Z") != nullptr, c.hiz);
        lv_obj_t *p48 = button("48V");
        ASSERT_EQ(p48 != nullptr, c.p48_w != 0);
        if (p48) {
            lv_area_t a = area(p48);
            EXPECT_EQ(lv_area_get_width(&a), design_x(c.p48_w));
        }
        EXPECT_EQ(label("GAIN") != nullptr, c.source_and_gain);
        EXPECT_EQ(label("RECORD / OUTPUT") != nullptr, c.source_and_gain);
        EXPECT_EQ(label("REC PLAY") != nullptr, c.source_and_gain);
        lv_obj_t *tile = nullptr;
        // The name tile is found by its corner because its text depends on the channel. The first
        // clickable match is kept, so objects inside it at the same place do not replace it.
        walk(screen_container(), [&](lv_obj_t *o) {
            lv_area_t a = area(o);
            if (!tile && a.x1 == design_x(263) && a.y1 == design_y(136) && lv_obj_has_flag(o, LV_OBJ_FLAG_CLICKABLE))
                tile = o;
        });
        ASSERT_TRUE(tile) << "the name tile";
        lv_area_t ta = area(tile);
        EXPECT_EQ(lv_area_get_width(&ta), design_x(c.name_w));
        Selector s = selector_entries();
        EXPECT_EQ(s.cells.size(), c.entries);
        if (c.marked_entry) {
            ASSERT_EQ(s.marked.size(), 1u);
            EXPECT_EQ(s.marked[0], c.marked_entry);
        } else {
            EXPECT_TRUE(s.marked.empty());
        }
        std::vector<lv_coord_t> pages = marked_pages();
        // Exactly one page button may be marked, also for a row that has no entry in the selector.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], design_x(c.marked_page_x));
        // The meter list follows the row shown.
        EXPECT_EQ(meter_channel_list()->count, c.row <= 25 ? 3 : 0);
    }
}

TEST_F(InputScreen, LongNamesAreCutToTheirPlacesBuffers)
{
    // The header title, the header's name button and the selector entry hold
    // 16 bytes (15 characters); the name tile shows the whole name.
    const char *name = "ABCDEFGHIJKLMNOPQRST";
    // The name has 20 characters, longer than the short buffers. It goes straight into the global
    // name table, so it has to be cleared again at the end of the test.
    name_slot_store(&channel_names[name_slot_of_channel(0)], (const uint8_t *)name, strlen(name));
    show(0);
    std::map<std::string, int> shown;
    walk(screen_container(), [&](lv_obj_t *o) {
        if (is_label(o) && strncmp(lv_label_get_text(o), "ABC", 3) == 0) shown[lv_label_get_text(o)]++;
    });
    // Counts by exact text: three places cut at 15 characters and one shows all 20. A count for
    // the 16-character text would mean that a buffer had no room left for its terminator.
    EXPECT_EQ(shown["ABCDEFGHIJKLMNO"], 3);
    EXPECT_EQ(shown.count("ABCDEFGHIJKLMNOP"), 0u);
    EXPECT_EQ(shown["ABCDEFGHIJKLMNOPQRST"], 1);
    channel_names[name_slot_of_channel(0)] = NameTableSlot{};
}

TEST_F(InputScreen, CopyIndicatorNameStartsAtItsLeftWhenTooWide)
{
    // The indicator's label centres a name that fits its 62 pixels; a wider
    // one starts at the left, so its first characters show.
    struct Case {
        const char *name;
        bool left;
    } cases[] = {{"AB", false}, {"ABCDEFGHIJKLMNOPQRST", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        name_slot_store(&channel_names[name_slot_of_channel(0)], (const uint8_t *)c.name, strlen(c.name));
        // Channel 0 is copied but row 8 is shown, so the header's own title carries a different
        // name from the indicator.
        channel_copy(0);
        show(8);
        lv_obj_t *label = nullptr;
        walk(screen_container(), [&](lv_obj_t *o) {
            if (is_label(o) && strcmp(lv_label_get_text(o), c.name) == 0 && area(o).y1 < design_y(72)) label = o;
        });
        ASSERT_TRUE(label);
        // The parent of the label is the indicator's box. For a short name the left and right
        // margins may differ by one pixel, since an odd remainder cannot be split evenly.
        lv_area_t box = area(lv_obj_get_parent(label)), a = area(label);
        EXPECT_EQ(box.x1, design_x(736));
        if (c.left)
            EXPECT_EQ(a.x1, box.x1);
        else
            EXPECT_LE(abs((a.x1 - box.x1) - (box.x2 - a.x2)), 1);
    }
    // The clipboard and the name table outlive the test, so both are put back for the tests that
    // follow.
    channel_clipboard_reset();
    channel_names[name_slot_of_channel(0)] = NameTableSlot{};
}

TEST_F(InputScreen, SourceSelectFollowsTheTrackThatPlaysIntoTheRow)
{
    // The routing words are indexed by track and hold the row plus one: 2799 + 3 is track 4, and
    // its value 5 means row 4. The source switch is indexed by that playing track too, not by the
    // row, hence the offset 3 again.
    const uint16_t sw = 2847 + 3;
    param_set_local(2799 + 3, 5);  // track 4 plays into row 4
    param_set_local(2783 + 6, 5);  // track 7 records row 4
    param_set_local(sw, 0);
    show(4);
    lv_obj_t *mic = button("MIC/LINE 5"), *play = button("REC4 PLAY");
    ASSERT_TRUE(mic && play);
    EXPECT_TRUE(label("RECORD LEVEL  >  REC7 IN"));
    EXPECT_TRUE(label("PLAY LEVEL  <  REC4"));
    // Switch value 0 selects REC PLAY, drawn with look 3; value 1 selects MIC/LINE, drawn with
    // look 1.
    EXPECT_EQ(bg565(play), look565(3));
    tap_obj(play);
    EXPECT_TRUE(writes().empty()) << "REC PLAY is already chosen";
    tap_obj(mic);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0], Write(sw, 1));
    EXPECT_EQ(bg565(mic), look565(1));
    // A tap on the source already chosen must send nothing, so the log stays at one write until
    // REC PLAY is tapped.
    tap_obj(mic);
    EXPECT_EQ(writes().size(), 1u) << "MIC/LINE twice writes once";
    tap_obj(play);
    ASSERT_EQ(writes().size(), 2u);
    EXPECT_EQ(writes()[1], Write(sw, 0));

    // No track plays into row 5 and none records it: inert buttons, a dimmed bar.
    show(5);
    // Without a track there is no switch word to write. The caption loses its track number,
    // MIC/LINE is drawn as the chosen source and both buttons stay silent.
    ASSERT_TRUE(button("REC PLAY"));
    EXPECT_TRUE(label("RECORD LEVEL  >  REC -"));
    EXPECT_TRUE(label("PLAY LEVEL"));
    tap_obj(button("REC PLAY"));
    tap_obj(button("MIC/LINE 6"));
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(bg565(button("MIC/LINE 6")), look565(1));
    EXPECT_EQ(bg565(button("REC PLAY")), look565(0));
    bool dimmed = false;
    walk(screen_container(), [&](lv_obj_t *o) {
        if (lv_obj_get_style_opa(o, LV_PART_MAIN) == 90) dimmed = true;
    });
    EXPECT_TRUE(dimmed) << "the PLAY LEVEL bar is drawn dimmed";
}

TEST_F(InputScreen, OwnRebuildsKeepTheAnalyserSourceAndKnobTab)
{
    // Static, because the hook is a lambda without captures and could not reach a local otherwise.
    static std::vector<int> rta;
    hooks.rta_source_select = [](int s) { rta.push_back(s); };
    struct Case {
        const char *what;
        std::function<void()> act;
        // Showing the row that is already on screen through screen_show still counts as an arrival
        // and sends the source again; the screen's own rebuilds must not.
        bool sends_source;
    } cases[] = {
        {"arrival", [] { screen_show(SCREEN_INPUT, 3); }, true},
        {"SELECT FADER then PARAMETERS",
         [] {
             tap_obj(button("FADER"));
             tap_obj(button("PARAMETERS"));
         },
         false},
        {"reopen after a rename", [] { input_screen_reopen(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(3);
        // Picks tab 0 first, so that a reset to -1 can be told from a tab that was kept.
        knob_panel.selected = 0;
        knob_panel_apply_tab();
        // Emptied after show(3), as that is an arrival and sends a source of its own.
        rta.clear();
        c.act();
        tk::advance(20);
        EXPECT_EQ(input_state.row, 3);
        if (c.sends_source) {
            // The analyser source is the row plus one, so row 3 sends 4, and exactly once.
            EXPECT_EQ(rta, std::vector<int>{4});
            EXPECT_EQ(knob_panel.selected, -1);
        } else {
            EXPECT_TRUE(rta.empty());
            // SELECT clears the tab itself; the reopen keeps it.
            if (strcmp(c.what, "reopen after a rename") == 0) {
                EXPECT_EQ(knob_panel.selected, 0);
            }
        }
        // The keep flag must be down again after every path, or the next arrival would be treated
        // as a rebuild.
        EXPECT_FALSE(input_state.keep);
    }
}

TEST_F(InputScreen, SelectorOfTwentyFourRowsHasTwelveRowsPerColumn)
{
    show(7);
    Selector s = selector_entries();
    ASSERT_EQ(s.cells.size(), 24u);
    SelectorLayout l = selector_layout(12);
    for (size_t e = 0; e < 24; e++) {
        SCOPED_TRACE(e);
        SelectorCell c = selector_cell(&l, (int)e);
        // Two entries share a line, so e / 2 is the line. Twelve lines with eleven gaps of 6 leave
        // 614 - 66 = 548, which is 12 x 45 + 8: the first four lines are 45 high and the last
        // eight 46.
        EXPECT_EQ(c.h, e / 2 < 4 ? 45 : 46);
        EXPECT_EQ(s.cells[e].x1, design_x(c.x));
        EXPECT_EQ(s.cells[e].y1, design_y(c.y));
    }
    // The last row ends where the column does: 70 + 614.
    SelectorCell last = selector_cell(&l, 23);
    EXPECT_EQ(last.y + last.h, 684);
    // Lists of 0 and 1 rows still get one row per column.
    EXPECT_EQ(selector_rows_for(0), 1);
    EXPECT_EQ(selector_rows_for(1), 1);
    // A single line has no gaps and takes the full 614.
    EXPECT_EQ(selector_layout(1).base_h, 614);
}

TEST_F(InputScreen, SelectorOfAnyLengthStaysInsideItsColumn)
{
    // Two entries a line: an odd list needs (k + 1) / 2 lines, and its last
    // entry must still end above the sends (70 + 614).
    for (int k = 1; k <= 32; k++) {
        SCOPED_TRACE(k);
        // Five entries need (5 + 1) / 2 = 3 lines. Rounding down to 2 would put entry 4 on a line
        // below the column's end.
        SelectorLayout l = selector_layout(selector_rows_for(k));
        SelectorCell last = selector_cell(&l, k - 1);
        EXPECT_LE(last.y + last.h, 684);
    }
}

TEST_F(InputScreen, ProcessingRowMakesRoomForTheInsert)
{
    // The hooks are lambdas without captures, so the case values reach them through statics set
    // before each show().
    static bool insert, box;
    struct Case {
        bool insert, box;
        // An insert moves PEQ from 697 to 627. COMP goes to 1045 when the hook reports that it
        // drew the box, and to 836 when it did not.
        int32_t comp_x, peq_x;
    } cases[] = {{false, false, 976, 697}, {true, true, 1045, 627}, {true, false, 836, 627}};
    for (const Case &c : cases) {
        insert = c.insert;
        box = c.box;
        hooks.geq_insert_slot_of = [](int) { return insert ? 0 : -1; };
        hooks.geq_insert_box_create = [](void *, int, int, int) { return box; };
        show(0);
        // The caption starts 16 units inside its tile, so the tile's x is checked through the
        // label.
        EXPECT_EQ(area(label("COMP")).x1, design_x(c.comp_x + 16));
        EXPECT_EQ(area(label("PEQ")).x1, design_x(c.peq_x + 16));
    }
    // A tile opens the processing screen of its page for the row.
    insert = false;
    show(5);
    tap_obj(label("COMP"));
    EXPECT_EQ(screen_get_kind(), SCREEN_PROCESSING);
    // COMP is page 2, packed above the row: 2 << 8 | 5 = 517.
    EXPECT_EQ(screen_get_row(), 2 << 8 | 5);
}

TEST_F(InputScreen, ProcessingSwitchesDimTheirTiles)
{
    const uint16_t b = chan_block_base(0);
    struct Case {
        const char *tile;
        // These are the tile positions plus 16 for a row without an insert: PEQ 697 + 16 = 713 and
        // COMP 976 + 16 = 992. With an insert the search below would not find PEQ or COMP.
        int32_t inner_x;
        uint16_t word;
    } cases[] = {{"GATE", 279, (uint16_t)(b + 2)}, {"PEQ", 713, (uint16_t)(b + 36)}, {"COMP", 992, (uint16_t)(b + 29)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tile);
        // Set before the screen is built, so the first check covers the look at build time; the
        // change to 1 further down covers the update of a tile already on screen.
        param_set_local(c.word, 0);
        show(0);
        lv_obj_t *inner = nullptr;
        walk(screen_container(), [&](lv_obj_t *o) {
            lv_area_t a = area(o);
            if (a.x1 == design_x(c.inner_x) && a.y1 == design_y(346) && bg565(o) == UI_RGB_FIELD) inner = o;
        });
        ASSERT_TRUE(inner);
        EXPECT_EQ(lv_obj_get_style_opa(inner, LV_PART_MAIN), 90);
        param_set_local(c.word, 1);
        EXPECT_EQ(lv_obj_get_style_opa(inner, LV_PART_MAIN), LV_OPA_COVER);
    }
}

}  // namespace
