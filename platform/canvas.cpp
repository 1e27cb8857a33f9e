/*
 * Chooses the canvas size, owns its frame and draw buffers, and copies drawn areas into the frame.
 * The size comes either from a fixed text or from the window's client area, and canvas_resize_due
 * holds a change back until the window has settled. canvas_alloc overwrites the struct without
 * freeing it, so buffers already held must go through canvas_free first.
 */
#include "platform/canvas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Canvas shell_canvas;

bool canvas_size_from_env(const char *text, int *w, int *h)
{
    int cw = 0, ch = 0;
    if (!text || sscanf(text, "%dx%d", &cw, &ch) != 2) return false;
    if (cw < CANVAS_MIN_W || cw > CANVAS_MAX_W || ch < CANVAS_MIN_H || ch > CANVAS_MAX_H) return false;
    *w = cw;
    *h = ch;
    return true;
}

bool canvas_size_for_client(int client_w, int client_h, int *w, int *h)
{
    if (client_w < 1 || client_h < 1) return false;
    int nw = client_h > client_w ? CANVAS_NARROW_W : CANVAS_DEFAULT_W;
    // The product is taken in 64 bits before dividing, to keep precision without overflow. A
    // 1920x1080 client gives 1080 * 1600 / 1920 = 900 rows; a 600x1200 one gives 1200 * 900 / 600
    // = 1800.
    long long nh = (long long)client_h * nw / client_w;
    // A very narrow or very flat window would otherwise ask for a canvas the
    // toolkit's coordinates cannot hold (or a frame buffer of many MB).
    if (nh < CANVAS_MIN_H) nh = CANVAS_MIN_H;
    if (nh > CANVAS_MAX_H) nh = CANVAS_MAX_H;
    *w = nw;
    *h = (int)nh;
    return true;
}

bool canvas_resize_due(bool pending, uint32_t last_change_ms, uint32_t now_ms)
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFC0 to 100 is 164 ms,
    // so the resize is due.
    return pending && (uint32_t)(now_ms - last_change_ms) >= CANVAS_RESIZE_SETTLE_MS;
}

int canvas_alloc(Canvas *c, int w, int h)
{
    *c = Canvas{};
    if (w < 1 || h < 1) return -1;
    uint16_t *frame = (uint16_t *)calloc((size_t)w * (size_t)h, sizeof(uint16_t));
    uint16_t *draw = (uint16_t *)malloc((size_t)w * CANVAS_DRAW_LINES * sizeof(uint16_t));
    if (!frame || !draw) {
        free(frame);
        free(draw);
        return -1;
    }
    c->w = w;
    c->h = h;
    c->frame = frame;
    c->draw = draw;
    return 0;
}

void canvas_free(Canvas *c)
{
    free(c->frame);
    free(c->draw);
    *c = Canvas{};
}

void canvas_copy_area(Canvas *c, int x1, int y1, int x2, int y2, const uint16_t *pixels)
{
    if (!c->frame || x2 < x1 || y2 < y1) return;
    // The source stride is the unclipped width. For x from -2 to 5 it is 8 pixels, of which each
    // row skips 2 and copies 6.
    int src_w = x2 - x1 + 1;
    int cx1 = x1 < 0 ? 0 : x1, cy1 = y1 < 0 ? 0 : y1;
    int cx2 = x2 >= c->w ? c->w - 1 : x2, cy2 = y2 >= c->h ? c->h - 1 : y2;
    if (cx2 < cx1 || cy2 < cy1) return;
    size_t bytes = (size_t)(cx2 - cx1 + 1) * sizeof(uint16_t);
    for (int y = cy1; y <= cy2; y++)
        memcpy(c->frame + (size_t)y * c->w + cx1, pixels + (size_t)(y - y1) * src_w + (cx1 - x1), bytes);
}
