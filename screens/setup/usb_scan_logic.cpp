// The USB folder scan: a depth-first walk of the drive, one listing entry
// per request, with its folder tree, track lists, retries and end codes, and
// the list view's paging and clicks.
#include <cstdlib>
#include <cstring>

#include "platform/utf8.h"
#include "screens/setup/media_logic.h"

namespace {

UsbScan usb_initial(void)
{
    // Index fields start at -1 because 0 is a valid index: current at -1 means that no scan runs,
    // open_folder at -1 that the folder list is shown. The zeroed table pointers and capacities
    // let table_room make the first allocation through realloc.
    UsbScan s = {};
    s.current = -1;
    s.prev_child = -1;
    s.list_track_count = -1;
    s.open_folder = -1;
    s.node_max = USB_NODES_MAX;
    s.record_max = USB_RECORDS_MAX;
    s.file_max = USB_FILES_MAX;
    return s;
}

#define VIEW(fn) \
    do { if (media_view.fn) media_view.fn(); } while (0)

// Doubles a table from USB_TABLE_START up to max entries; false when it is
// full or the memory is not there (the table is then left as it was).
template <typename T> bool table_room(T **table, int *cap, int count, int max)
{
    if (count >= max) return false;
    if (count < *cap) return true;
    int want = *cap ? *cap * 2 : USB_TABLE_START;
    if (want > max) want = max;
    // realloc may move the table, so a pointer into it must not be used after the next call; the
    // folder tree links its nodes by index instead. On failure the old block stays valid.
    T *grown = static_cast<T *>(std::realloc(*table, size_t(want) * sizeof(T)));
    if (!grown) return false;
    *table = grown;
    *cap = want;
    return true;
}

// Names are cut to 63 bytes at a character boundary, so a long UTF-8 name
// never ends in half a character.
void name_copy(char *dst, const char *src)
{
    size_t n = utf8_cut(src, std::strlen(src), USB_NAME_MAX - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

void send_continuation(void)
{
    // The request names the handle of the last accepted entry, which on_entry stores before it
    // dispatches. State 1 makes media_scan_step repeat this request, not the folder request, when
    // the answer is late.
    uint8_t req[LISTING_REQ_NEXT_LEN];
    listing_request_next(usb.handle, req);
    media_send(req, sizeof req);
    usb.listing_state = 1;
    usb.request_ms = media_clock();
}

void start_folder(int node)
{
    // State 0 waits for the folder's first answer, 1 for a further entry, and 2 lets an empty
    // folder rest before the walk moves on. prev_child must be cleared, or this folder's first
    // subfolder would be chained to a node of the folder before.
    usb.current = node;
    usb.listing_state = 0;
    usb.first_entry = true;
    usb.prev_child = -1;
    request_folder_listing(node);
}

void file_entry(const ListingEntry *e)
{
    // Names starting with "._" count as entries but are not listed. The record waits for the first
    // listed file, so a folder holding nothing else gets none.
    bool hidden = e->name[0] == '.' && e->name[1] == '_';
    if (usb.first_entry) usb.record_pending = true;
    if (!hidden) {
        if (usb.record_pending) {
            usb.record_pending = false;
            usb.record_added = table_room(&usb.records, &usb.record_cap, usb.record_count, usb.record_max);
            if (usb.record_added) {
                MediaFolderEntry *r = &usb.records[usb.record_count++];
                std::memcpy(r->name, usb.nodes[usb.current].name, USB_NAME_MAX);
                // A start and a count are enough: the walk finishes one folder's entries before it
                // requests another, so a record's files lie side by side.
                r->first_file = usb.file_count;
                r->file_count = 0;
            }
        }
        // record_added is false when the record table had no room; without this test the files
        // would be counted into the previous folder's record.
        if (usb.record_added && table_room(&usb.files, &usb.file_cap, usb.file_count, usb.file_max)) {
            MediaFileEntry *f = &usb.files[usb.file_count++];
            f->id = listing_entry_file_id(e);
            name_copy(f->name, e->name);
            usb.records[usb.record_count - 1].file_count++;
        }
    }
    // Hidden files and files that found no room count too. With a track_count of 10, the 11th file
    // entry ends the scan with USB_END_GONE; a track_count of 0 turns the test off.
    usb.entries++;
    if (media.track_count != 0 && media.track_count < usb.entries) media_scan_finished(USB_END_GONE);
    else usb.counter_marked = true;
    usb.first_entry = false;
    // That end has set current to -1, which must not index nodes below.
    if (!media_scan_running()) return;
    if (e->flags & LISTING_FLAG_LAST) {
        int child = usb.nodes[usb.current].first_child;
        if (usb.listing_state == 1 && child >= 0) start_folder(child);
        else media_scan_next_folder();
    } else {
        send_continuation();
    }
}

void folder_entry(const ListingEntry *e)
{
    int n = media_file_list_add(e->id, e->name, usb.current);
    if (n < 0) {
        media_scan_finished(USB_END_TREE_FULL);
        return;
    }
    // Example: a root at index 0 with folders 1 and 2 gets first_child 1, and node 1 gets
    // next_sibling 2. When folder 2 carries the last flag, the walk goes down into node 1.
    if (usb.prev_child < 0) usb.nodes[usb.current].first_child = n;
    else usb.nodes[usb.prev_child].next_sibling = n;
    usb.prev_child = n;
    if (e->flags & LISTING_FLAG_LAST) start_folder(usb.nodes[usb.current].first_child);
    else send_continuation();
}

void on_entry(const ListingEntry *e, void *)
{
    // More frames may follow in the buffer after one has ended the scan. They are dropped here,
    // before current at -1 could index nodes, and they do not reset tries.
    if (e->status == LISTING_STATUS_IGNORE || usb.current < 0 || usb.listing_state == 2) return;
    usb.tries = 0;
    // The empty status has this meaning only as the answer to a folder request. The walk moves on
    // later, from media_scan_step, once USB_EMPTY_MOVE_MS has passed.
    if (usb.listing_state == 0 && e->status == LISTING_STATUS_EMPTY) {
        usb.listing_state = 2;
        usb.empty_ms = media_clock();
        return;
    }
    usb.handle[0] = e->handle[0];
    usb.handle[1] = e->handle[1];
    if (e->flags & LISTING_FLAG_FILE) file_entry(e);
    else folder_entry(e);
}

void limits_default(void)
{
    usb.node_max = USB_NODES_MAX;
    usb.record_max = USB_RECORDS_MAX;
    usb.file_max = USB_FILES_MAX;
}

}  // namespace

UsbScan usb = usb_initial();

void media_logic_reset(void)
{
    std::free(usb.nodes);
    std::free(usb.records);
    std::free(usb.files);
    usb = usb_initial();
    media = MediaState{};
}

void media_scan_limits(int nodes, int records, int files)
{
    // Starting from the defaults makes a zero or negative argument mean the default, not the limit
    // set before.
    limits_default();
    if (nodes > 0) usb.node_max = nodes;
    if (records > 0) usb.record_max = records;
    if (files > 0) usb.file_max = files;
}

bool media_scan_running(void) { return usb.current >= 0; }

int media_file_list_add(const uint8_t id[4], const char *name, int parent)
{
    if (!table_room(&usb.nodes, &usb.node_cap, usb.node_count, usb.node_max)) return -1;
    MediaFolderNode *n = &usb.nodes[usb.node_count];
    std::memcpy(n->id, id, 4);
    name_copy(n->name, name);
    n->parent = parent;
    n->first_child = -1;
    n->next_sibling = -1;
    return usb.node_count++;
}

void request_folder_listing(int node)
{
    uint8_t req[LISTING_REQ_FOLDER_LEN];
    listing_request_folder(usb.nodes[node].id, req);
    media_send(req, sizeof req);
    usb.request_ms = media_clock();
}

void media_browser_reset(void)
{
    // The counts go to zero but the tables keep their memory for this scan. With node_count at 0
    // the root gets index 0.
    usb.node_count = usb.file_count = usb.record_count = 0;
    usb.entries = usb.tries = 0;
    usb.record_pending = usb.record_added = false;
    usb.failed = false;
    usb.open_folder = -1;
    usb.first_row = 0;
    // Whatever a broken or earlier listing left behind must not be read as
    // the answer to this scan.
    listing_stream_clear(&usb.stream);
    static const uint8_t root_id[4] = {0, 0, 0, 0};
    int root = media_file_list_add(root_id, "ROOT", -1);
    if (root < 0) {
        media_scan_finished(USB_END_TREE_FULL);
        return;
    }
    start_folder(root);
    VIEW(counter_show);
    VIEW(list_build);
}

void media_listing_parse(void) { listing_stream_parse(&usb.stream, on_entry, nullptr); }

void media_scan_next_folder(void)
{
    // Climbs until a node has a sibling. With root 0 and folders 1 and 2, node 1 leads to 2; from
    // 2 the climb passes the root, finds no sibling and ends the scan. Children are not looked at
    // here: the entry handlers go down first.
    for (int n = usb.current; n >= 0; n = usb.nodes[n].parent) {
        if (usb.nodes[n].next_sibling >= 0) {
            start_folder(usb.nodes[n].next_sibling);
            return;
        }
    }
    media_scan_finished(USB_END_DONE);
}

void media_scan_finished(int code)
{
    media_note("scan finished! count: %d    err: %d", usb.entries, code);
    switch (code) {
    case USB_END_DEVICE:
        usb.list_track_count = -1;
        usb.failed = false;
        break;
    case USB_END_GONE:
        // A first code-1 end lets the automatic scan try once more; a second
        // in a row keeps the count, which stops the retries.
        if (!usb.removal_latch) {
            usb.removal_latch = true;
            usb.list_track_count = -1;
            usb.failed = false;
        } else {
            usb.list_track_count = media.track_count;
            usb.failed = true;
        }
        break;
    default:
        // The count is kept for a complete list and for one cut short; failed tells the two apart.
        usb.list_track_count = media.track_count;
        usb.failed = code != USB_END_DONE;
        break;
    }
    usb.prev_child = -1;
    usb.current = -1;
    media_note("saving play list...");
    media_note("save play list finish!");
    if (media.drive_present) usb.auto_done = false;
    usb.counter_marked = false;
    VIEW(counter_show);
    VIEW(list_build);
}

void media_usb_removed(void)
{
    media_note("==== usb disk pull out ====");
    usb.failed = false;
    // Must be cleared before the scan is ended, or media_scan_finished would set auto_done back to
    // false. list_track_count is set after that call, because a second USB_END_GONE in a row
    // stores the track count there.
    media.drive_present = false;
    usb.auto_done = true;
    if (media_scan_running()) media_scan_finished(USB_END_GONE);
    usb.list_track_count = -1;
    usb.file_count = usb.record_count = 0;
    usb.open_folder = -1;
    usb.first_row = 0;
    media.song_announced = 0;
    listing_stream_clear(&usb.stream);
    VIEW(list_build);
    VIEW(time_display);
}

void media_scan_step(void)
{
    // The stream first: when a busy window closes, the answer to the last
    // request is usually waiting already, and asking again would have the
    // console send that entry a second time.
    media_listing_parse();
    uint32_t now = media_clock();
    if (media_scan_running()) {
        // on_entry zeroes tries with each accepted entry, so the limit applies to late answers in
        // a row, not to the whole scan.
        if (usb.tries > USB_RETRY_MAX - 1) {
            media_scan_finished(USB_END_SILENT);
        } else if (now - usb.request_ms > USB_RETRY_MS) {
            usb.tries++;
            if (usb.listing_state == 0) request_folder_listing(usb.current);
            else if (usb.listing_state == 1) send_continuation();
        }
        // Asked again because the silent end above may have stopped the scan.
        // media_scan_next_folder with current at -1 would finish it a second time as USB_END_DONE
        // and clear failed.
        if (media_scan_running() && usb.listing_state == 2 && now - usb.empty_ms > USB_EMPTY_MOVE_MS)
            media_scan_next_folder();
    }
}

void media_scan_stop_claimed(void)
{
    // Ends the scan without media_scan_finished: no end code is noted, failed and removal_latch
    // stay as they were, and no view hook runs. Frames that still arrive are dropped by on_entry.
    usb.current = -1;
    usb.prev_child = -1;
    usb.list_track_count = -1;
    usb.file_count = usb.record_count = 0;
    usb.open_folder = -1;
    usb.first_row = 0;
    usb.auto_done = false;
}

void media_rescan(void)
{
    if (media_scan_running() || !media.drive_present) return;
    usb.list_track_count = -1;
    usb.removal_latch = false;
    media_browser_reset();
}

int media_list_count(void)
{
    if (usb.open_folder < 0) return usb.record_count;
    return usb.records[usb.open_folder].file_count;
}

void media_list_pages(int rows, int *page, int *pages)
{
    // rows must be above 0. Example: 25 entries at 10 rows give (25 + 9) / 10 = 3 pages; an empty
    // list gives page 1 of 1.
    int count = media_list_count();
    *pages = count > 0 ? (count + rows - 1) / rows : 1;
    *page = usb.first_row / rows + 1;
    // The last page may start off the page grid: in that example media_list_page stops at row 15,
    // where 15 / 10 + 1 gives 2, and this test makes it 3.
    if (usb.first_row + rows >= count) *page = *pages;
}

bool media_list_page(int d, int rows)
{
    int count = media_list_count();
    int first = usb.first_row + d * rows;
    // The order of the two clamps matters: a list shorter than a page gives a negative start here,
    // which the next line brings to 0.
    if (first > count - rows) first = count - rows;
    if (first < 0) first = 0;
    if (first == usb.first_row) return false;
    usb.first_row = first;
    return true;
}

const MediaFileEntry *media_list_file(int index)
{
    // index counts from the folder's first file, not from the first visible row. The pointer
    // returned goes into the files table, so it must not be kept across a scan.
    if (usb.open_folder < 0 || index < 0 || index >= usb.records[usb.open_folder].file_count) return nullptr;
    return &usb.files[usb.records[usb.open_folder].first_file + index];
}

bool media_list_click(int index)
{
    if (usb.open_folder >= 0) {
        const MediaFileEntry *f = media_list_file(index);
        if (!f) return false;
        uint8_t req[LISTING_REQ_PLAY_LEN];
        listing_request_play(f->id, req);
        media_send(req, sizeof req);
        media.busy = true;
        media.busy_ms = media_clock();
        usb.last_played_id = f->id;
        return true;
    }
    if (index < 0 || index >= usb.record_count) return false;
    usb.open_folder = index;
    usb.first_row = 0;
    return true;
}

bool media_list_back(void)
{
    if (usb.open_folder < 0) return false;
    usb.open_folder = -1;
    usb.first_row = 0;
    return true;
}

bool media_file_is_playing(uint32_t id)
{
    return (media.playing_file_id != 0 && id == media.playing_file_id) ||
           (usb.last_played_id != 0 && id == usb.last_played_id);
}

const char *media_playing_name(void)
{
    if (media.playing_file_id == 0) return "";
    for (int i = 0; i < usb.file_count; i++)
        if (usb.files[i].id == media.playing_file_id) return usb.files[i].name;
    return "";
}
