// Parameter store, write path, link rules and change subscriptions.
//
// Divisions: banks and start-up state; write path; link rules; mirror list;
// subscriptions.
#include "model/param.h"

#include <cstdlib>
#include <cstring>

#include "model/hooks.h"
#include "model/model.h"

/* ------------------------------------------------------------------------ */
/* Banks and start-up state                                                  */
/* ------------------------------------------------------------------------ */

namespace {

enum {
    METER_FIRST = 2,           // meter words filled with "no signal" at start-up
    METER_LAST = 53,
    METER_LAST_VARIANT = 52,
    METER_EXTRA_FIRST_DEFAULT = 2854,
    METER_EXTRA_LAST_DEFAULT = 2879,
    METER_NO_SIGNAL = 0x8080,  // two 8-bit levels of 0x80
    BALANCE_CENTRE = 100,
    BALANCE_WORDS_MAX = 16,
    SOLO_ON = 1200,
};

uint16_t bank_a[PARAM_BANK_SIZE];
uint16_t bank_b[PARAM_BANK_SIZE];
bool seeded;

// The slot of id, or NULL outside both banks.
uint16_t *slot_of(uint16_t id)
{
    if (id < PARAM_BANK_A_FIRST + PARAM_BANK_SIZE)
        return &bank_a[id];
    if (id >= PARAM_BANK_B_FIRST && id < PARAM_BANK_B_FIRST + PARAM_BANK_SIZE)
        return &bank_b[id - PARAM_BANK_B_FIRST];
    return nullptr;
}

void fill_a(int first, int last, uint16_t value)
{
    if (last >= PARAM_BANK_SIZE)
        last = PARAM_BANK_SIZE - 1;
    for (int id = first; id <= last; id++)
        bank_a[id] = value;
}

void seed(void)
{
    const ModelDescriptor *m = model_desc;
    seeded = true;

    for (const ParamDefault &d : param_defaults)
        if (d.id < PARAM_BANK_SIZE)
            bank_a[d.id] = d.value;

    if (m->bus_balance_base) {
        int words = m->aux_pairs + 1;
        if (words > BALANCE_WORDS_MAX)
            words = BALANCE_WORDS_MAX;
        fill_a(m->bus_balance_base, m->bus_balance_base + words - 1, BALANCE_CENTRE);
    }

    // Inputs start with their faders and sends down, whatever the table says.
    for (int r = 0; r < m->input_count; r++) {
        int base = chan_block_base(r);
        fill_a(base + m->ch_level, base + m->ch_level, 0);
        fill_a(base + m->ch_aux_send, base + m->ch_aux_send + m->aux_count - 1, 0);
        fill_a(base + m->ch_fx_send, base + m->ch_fx_send + m->fx_count - 1, 0);
    }

    int main_l = m->main_base + m->main_l_index * m->bus_stride;
    int main_r = m->main_base + m->main_r_index * m->bus_stride;
    fill_a(main_l + m->bus_solo, main_l + m->bus_solo, SOLO_ON);
    fill_a(main_r + m->bus_solo2, main_r + m->bus_solo2, SOLO_ON);

    if (m->model_variant == 0) {
        fill_a(METER_FIRST, METER_LAST, METER_NO_SIGNAL);
    } else {
        fill_a(METER_FIRST, METER_LAST_VARIANT, METER_NO_SIGNAL);
        int first = m->meter_extra_first ? m->meter_extra_first : (int)METER_EXTRA_FIRST_DEFAULT;
        int last = m->meter_extra_last ? m->meter_extra_last : (int)METER_EXTRA_LAST_DEFAULT;
        fill_a(first, last, METER_NO_SIGNAL);
    }
}

inline void ensure_seeded(void)
{
    if (!seeded)
        seed();
}

bool is_writable(uint16_t id)
{
    uint16_t n = model_desc->param_count;
    return id < n || (id >= PARAM_BANK_B_FIRST && id < PARAM_BANK_B_FIRST + n);
}

}  // namespace

uint16_t param_get(uint16_t id)
{
    ensure_seeded();
    uint16_t *p = slot_of(id);
    return p ? *p : 0;
}

int param_store_value(uint16_t id, uint16_t value)
{
    uint16_t *p = slot_of(id);
    if (!p)
        return -1;
    ensure_seeded();
    if (*p == value)
        return 0;
    *p = value;
    return 1;
}

void param_set_local(uint16_t id, uint16_t value)
{
    uint16_t *p = slot_of(id);
    if (!p)
        return;
    ensure_seeded();
    *p = value;
    param_notify(id, value);
}

/* ------------------------------------------------------------------------ */
/* Write path                                                                */
/* ------------------------------------------------------------------------ */

void send_param_write(uint16_t id, uint16_t value)
{
    if (!is_writable(id))
        return;
    ensure_seeded();
    *slot_of(id) = value;
    const uint8_t payload[4] = {(uint8_t)(id >> 8), (uint8_t)id, (uint8_t)(value >> 8), (uint8_t)value};
    hooks.link_send_frame(PARAM_KIND_WRITE, payload, sizeof payload);
    param_notify(id, value);
}

void param_request(const uint16_t *ids, int n)
{
    uint8_t payload[PARAM_REQUEST_MAX * 2];
    if (n < 0)
        n = 0;
    if (n > PARAM_REQUEST_MAX)
        n = PARAM_REQUEST_MAX;
    for (int i = 0; i < n; i++) {
        payload[2 * i] = (uint8_t)(ids[i] >> 8);
        payload[2 * i + 1] = (uint8_t)ids[i];
    }
    hooks.link_send_frame(PARAM_KIND_READ, payload, (size_t)n * 2);
}

/* ------------------------------------------------------------------------ */
/* Mirror list                                                               */
/* ------------------------------------------------------------------------ */

namespace {

enum MirrorMode { MIRROR_COPY = 0, MIRROR_RESET_AFTER = 1, MIRROR_RESET_BEFORE = 2 };

struct MirrorEntry {
    uint16_t id;
    uint16_t partner;
    uint8_t mode;
};

MirrorEntry mirror[PARAM_MIRROR_MAX];
int mirror_count;

void mirror_append(uint16_t id, uint16_t partner, uint8_t mode)
{
    if (mirror_count >= PARAM_MIRROR_MAX)
        return;
    mirror[mirror_count++] = {id, partner, mode};
}

}  // namespace

void param_mirror_add(uint16_t id, uint16_t partner)
{
    mirror_append(id, partner, MIRROR_COPY);
}

void param_mirror_add_reset(uint16_t id, uint16_t partner, int before)
{
    mirror_append(id, partner, before ? MIRROR_RESET_BEFORE : MIRROR_RESET_AFTER);
}

/* ------------------------------------------------------------------------ */
/* Link rules                                                                */
/* ------------------------------------------------------------------------ */

// Link words are 16-bit masks; a bit past the word is never set.
static bool bit_set(uint16_t word, int bit)
{
    return bit >= 0 && bit < 16 && ((word >> bit) & 1);
}

bool param_is_linked_channel(uint16_t id, int *row, int *word)
{
    const ModelDescriptor *m = model_desc;
    if (!m->stereo_link || !m->link_mask_id || !m->chan_stride || id < m->chan_base)
        return false;
    int r = (id - m->chan_base) / m->chan_stride;
    if (r >= m->input_count || (r ^ 1) >= m->input_count || r > 31)
        return false;
    if (!bit_set(param_get(m->link_mask_id), r / 2))
        return false;
    if (row)
        *row = r;
    if (word)
        *word = (id - m->chan_base) % m->chan_stride;
    return true;
}

namespace {

// The link rules after the write itself. Each rule writes through
// send_param_write only, so a write made here never applies the rules again.
void apply_links(uint16_t id, uint16_t value)
{
    const ModelDescriptor *m = model_desc;
    uint16_t bus_link = param_get((uint16_t)(m->link_mask_id + 1));
    int main_l = m->main_base + m->main_l_index * m->bus_stride;
    int main_r = m->main_base + m->main_r_index * m->bus_stride;

    // Main L/R link: the two SOLO words cross over.
    if (m->bus_stride && (bit_set(bus_link, m->aux_pairs) || m->mono_main)) {
        int w = -1, other = 0;
        if (id >= main_l && id < main_l + m->bus_stride) {
            w = id - main_l;
            other = main_r;
        } else if (id >= main_r && id < main_r + m->bus_stride) {
            w = id - main_r;
            other = main_l;
        }
        if (w >= 0) {
            int w2 = w == m->bus_solo ? m->bus_solo2 : w == m->bus_solo2 ? m->bus_solo : w;
            send_param_write((uint16_t)(other + w2), value);
            return;
        }
    }

    // AUX-pair link.
    if (m->bus_stride && m->aux_count >= 2) {
        for (int b = 0; b < m->aux_count; b++) {
            int base = param_bus_base(b);
            if (id < base || id >= base + m->bus_stride)
                continue;
            if (bit_set(bus_link, b / 2) && (b ^ 1) < m->aux_count) {
                int w = id - base;
                if (w != BUS_UNLINKED_WORD)
                    send_param_write((uint16_t)(param_bus_base(b ^ 1) + w), value);
                return;
            }
            break;
        }
    }

    // A send into a linked AUX pair goes to the pair's other bus too.
    auto pair_linked = [&](int s) {
        return s >= 0 && s < m->aux_count && (s ^ 1) < m->aux_count && bit_set(bus_link, s / 2);
    };
    if (m->chan_stride && id >= m->chan_base) {
        int row = (id - m->chan_base) / m->chan_stride;
        int s = (id - m->chan_base) % m->chan_stride - m->ch_aux_send;
        if (row < m->row_count && pair_linked(s))
            send_param_write((uint16_t)(id - s + (s ^ 1)), value);
    }
    if (m->fx_stride && id >= m->fx_base && id < m->fx_base + m->fx_count * m->fx_stride) {
        int s = (id - m->fx_base) % m->fx_stride - m->fx_aux_send;
        if (pair_linked(s))
            send_param_write((uint16_t)(id - s + (s ^ 1)), value);
    }

    // Channel link: the same word of the partner row, except the words that
    // make a stereo pair (pan, main assignment, phase, delay).
    int row, word;
    if (param_is_linked_channel(id, &row, &word)) {
        if (word == m->ch_pan || word == m->ch_main_l || word == m->ch_main_r ||
            word == m->ch_phase || (m->ch_delay && word == m->ch_delay))
            return;
        uint16_t partner = (uint16_t)(chan_block_base(row ^ 1) + word);
        send_param_write(partner, value);
        int s = word - m->ch_aux_send;
        if (pair_linked(s))
            send_param_write((uint16_t)(partner - s + (s ^ 1)), value);
    }
}

}  // namespace

void param_set(uint16_t id, uint16_t value)
{
    const ModelDescriptor *m = model_desc;

    // One main fader drives both sides: a write that would change nothing on
    // the right side is dropped so the pair does not echo.
    if (m->mono_main && m->bus_stride) {
        int main_r = m->main_base + m->main_r_index * m->bus_stride;
        if (id >= main_r && id < main_r + m->bus_stride && param_get(id) == value)
            return;
    }

    // Walk by index and re-read the count: a callback may add entries or
    // clear the list.
    for (int i = 0; i < mirror_count; i++)
        if (mirror[i].id == id && mirror[i].mode == MIRROR_RESET_BEFORE)
            send_param_write(mirror[i].partner, 0);

    send_param_write(id, value);

    if (m->stereo_link && m->link_mask_id)
        apply_links(id, value);

    for (int i = 0; i < mirror_count; i++) {
        const MirrorEntry e = mirror[i];
        if (e.id != id || e.partner == PARAM_NO_PARTNER)
            continue;
        if (e.mode == MIRROR_COPY)
            send_param_write(e.partner, value);
        else if (e.mode == MIRROR_RESET_AFTER)
            send_param_write(e.partner, 0);
    }
}

/* ------------------------------------------------------------------------ */
/* Subscriptions                                                             */
/* ------------------------------------------------------------------------ */
// Nodes live in one growable array and are named by index, so the array may
// move while a walk is under way. A handle is (serial << SLOT_BITS) | slot;
// serials are never reused, so a handle whose subscription has ended can
// never match a later one in the same slot.
//
// While any notification walk is running, an ended subscription is only
// marked dead: its node keeps its place and its link, so a walk standing on
// it or before it goes on safely. The outermost walk sweeps the dead nodes
// out when it ends.

namespace {

enum { SLOT_BITS = 24, SLOT_MASK = (1 << SLOT_BITS) - 1, FIRST_CAPACITY = 256 };

struct SubNode {
    int32_t next;        // next node of the bucket, or of the free list; -1 = end
    uint16_t id;
    bool live;
    ParamChangeFn callback;
    void *context;
    uint64_t serial;     // 0 while free or dead
};

SubNode *nodes;
int32_t node_capacity;
int32_t free_head = -1;
int32_t buckets[PARAM_SUB_BUCKETS];
bool buckets_ready;
uint64_t next_serial = 1;
int walk_depth;
int dead_pending;
int live_count;

void buckets_init(void)
{
    for (int32_t &b : buckets)
        b = -1;
    buckets_ready = true;
}

bool grow(void)
{
    int32_t cap = node_capacity ? node_capacity * 2 : FIRST_CAPACITY;
    if (cap > SLOT_MASK + 1)
        return false;
    SubNode *n = (SubNode *)std::realloc(nodes, (size_t)cap * sizeof(SubNode));
    if (!n)
        return false;
    nodes = n;
    for (int32_t i = cap - 1; i >= node_capacity; i--) {
        nodes[i] = SubNode{free_head, 0, false, nullptr, nullptr, 0};
        free_head = i;
    }
    node_capacity = cap;
    return true;
}

void node_release(int32_t i)
{
    nodes[i] = SubNode{free_head, 0, false, nullptr, nullptr, 0};
    free_head = i;
}

// Unlinks and frees every dead node. Only outside any walk.
void sweep(void)
{
    for (int32_t &head : buckets) {
        int32_t *link = &head;
        while (*link >= 0) {
            int32_t i = *link;
            if (nodes[i].live) {
                link = &nodes[i].next;
            } else {
                *link = nodes[i].next;
                node_release(i);
            }
        }
    }
    dead_pending = 0;
}

void node_end(int32_t i)
{
    live_count--;
    if (walk_depth > 0) {
        nodes[i].live = false;
        nodes[i].serial = 0;
        nodes[i].callback = nullptr;
        dead_pending++;
        return;
    }
    int32_t *link = &buckets[nodes[i].id & 0xFF];
    while (*link != i)
        link = &nodes[*link].next;
    *link = nodes[i].next;
    node_release(i);
}

}  // namespace

ParamSubHandle param_subscribe(uint16_t id, ParamChangeFn callback, void *context)
{
    if (!callback)
        return 0;
    if (!buckets_ready)
        buckets_init();
    if (free_head < 0 && !grow())
        return 0;
    int32_t i = free_head;
    free_head = nodes[i].next;
    int32_t &head = buckets[id & 0xFF];
    uint64_t serial = next_serial++;
    nodes[i] = SubNode{head, id, true, callback, context, serial};
    head = i;
    live_count++;
    return (serial << SLOT_BITS) | (uint64_t)i;
}

void param_unsubscribe(ParamSubHandle handle)
{
    int64_t slot = (int64_t)(handle & SLOT_MASK);
    uint64_t serial = handle >> SLOT_BITS;
    if (serial == 0 || slot >= node_capacity)
        return;
    if (!nodes[slot].live || nodes[slot].serial != serial)
        return;
    node_end((int32_t)slot);
}

void param_notify(uint16_t id, uint16_t value)
{
    if (buckets_ready) {
        walk_depth++;
        // Index walk: nodes may move (growth) or end during a callback, but
        // no node is unlinked or reused until the outermost walk is over.
        for (int32_t i = buckets[id & 0xFF]; i >= 0; i = nodes[i].next) {
            if (!nodes[i].live || nodes[i].id != id)
                continue;
            nodes[i].callback(id, value, nodes[i].context);
        }
        if (--walk_depth == 0 && dead_pending)
            sweep();
    }
    hooks.panel_fader_follow(id, value);
}

void bindings_clear_all(void)
{
    mirror_count = 0;
    hooks.reply_handlers_clear();
    if (walk_depth > 0) {
        for (int32_t i = 0; i < node_capacity; i++)
            if (nodes[i].live)
                node_end(i);
        return;
    }
    std::free(nodes);
    nodes = nullptr;
    node_capacity = 0;
    free_head = -1;
    live_count = 0;
    dead_pending = 0;
    buckets_init();
}

int param_subscription_count(void)
{
    return live_count;
}

void param_store_reset(void)
{
    bindings_clear_all();
    std::memset(bank_a, 0, sizeof bank_a);
    std::memset(bank_b, 0, sizeof bank_b);
    seeded = false;
}
