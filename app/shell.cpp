#include "app/shell.h"

#include "app/automation.h"

#include "link/discovery.h"
#include "link/link.h"
#include "link/session.h"
#include "model/hooks.h"
#include "model/model.h"
#include "platform/archive.h"
#include "platform/archive_blob.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/sys.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

ShellState shell = {false, false, -1, 0, nullptr};

namespace {

int no_gui_start(Canvas *) { return 0; }
void no_step() {}
void no_canvas_step(Canvas *) {}
bool no_automation(uint32_t) { return true; }
uint32_t no_timers() { return SHELL_IDLE_WAIT_MAX_MS; }

void link_datagram(const uint8_t *data, int length, uint32_t from_addr, uint16_t from_port)
{
    link_on_datagram(data, (size_t)length, from_addr, from_port, tick_ms());
}

void link_idle(uint32_t now_ms)
{
    link_loop_pass(now_ms, shell.auto_mode, shell.start_ms);
}

}  // namespace

ShellSteps shell_steps = {
    no_gui_start, no_step, no_step, no_canvas_step, no_timers, no_step,
    no_step, no_step, send_discovery_broadcast, link_datagram, link_idle, no_automation,
};

// ---- the link's window on the host ------------------------------------------

namespace {

int transport_send(void *, uint32_t ipv4, uint16_t port, const uint8_t *data, size_t length)
{
    if (length > 0x7FFFFFFF) return -1;
    return sys.udp_send(shell.sock, ipv4, port, data, (int)length) == (int)length ? 0 : -1;
}

int interfaces(uint32_t *addr, uint32_t *mask, int capacity)
{
    SysIfAddr ifs[64];
    int n = sys.if_list(ifs, capacity < 64 ? capacity : 64);
    for (int i = 0; i < n; i++) {
        addr[i] = ifs[i].addr;
        mask[i] = ifs[i].mask;
    }
    return n;
}

bool trace_enabled() { return shell.trace && log_is_open(); }
bool visible() { return window_is_visible(); }

}  // namespace

void shell_link_install()
{
    hooks.log_line = log_line;
    hooks.trace_enabled = trace_enabled;
    hooks.ipv4_interfaces = interfaces;
    hooks.window_is_visible = visible;
    LinkTransport t{nullptr, transport_send};
    link_transport_set(shell.sock >= 0 ? &t : nullptr);
    link_hooks_install();
}

void shell_resize_step(uint32_t now_ms)
{
    uint32_t last = 0;
    if (!canvas_resize_due(window_resize_pending(&last), last, now_ms)) return;
    window_resize_clear();
    if (shell.canvas_fixed) return;
    int cw = 0, ch = 0, w = 0, h = 0;
    window_client_size(&cw, &ch);
    if (!canvas_size_for_client(cw, ch, &w, &h)) return;
    if (w == shell_canvas.w && h == shell_canvas.h) return;
    Canvas fresh;
    if (canvas_alloc(&fresh, w, h) != 0) return;  // keep the old canvas
    Canvas old = shell_canvas;
    shell_canvas = fresh;
    shell_steps.gui_canvas_changed(&shell_canvas);
    window_set_canvas(&shell_canvas);
    canvas_free(&old);
    shell_steps.device_list_fit();
    if (native_edit_exists()) native_edit_hide();
    shell_steps.screen_reshow();
    log_line("lona %dx%d (janela %ldx%ld)", w, h, (long)cw, (long)ch);
}

int shell_receive_step()
{
    int count = 0;
    uint8_t buf[SHELL_DATAGRAM_MAX];
    while (shell.sock >= 0) {
        uint32_t addr = 0;
        uint16_t port = 0;
        int n = sys.udp_recv(shell.sock, buf, sizeof(buf), &addr, &port);
        if (n < 0) break;
        shell_steps.datagram(buf, n, addr, port);
        count++;
    }
    return count;
}

int shell_run()
{
    // The executable's folder is the working directory (lang.txt and
    // relative "A:" paths are found there).
    char dir[4096];
    if (platform_exe_dir(dir, sizeof(dir)) > 0) sys.set_cwd(dir);

    // Log and trace flag.
    const char *log_path = getenv("ZV_L");
    if (log_path && log_path[0]) log_open(log_path);
    shell.trace = getenv("ZV_LT") != nullptr;

    // The embedded archive.
    archive_index(korve_archive_data, (size_t)korve_archive_size, &shell_archive);
    log_line("embutidos: %d arquivos", shell_archive.count);

    // The one UDP socket: non-blocking, broadcast allowed, not bound.
    shell.sock = sys.udp_open();
    shell_link_install();

    // The window, titled with the model's name; touch arrives with its own
    // events.
    if (window_create(model_desc->model_name, SHELL_CLIENT_W, SHELL_CLIENT_H) != 0) {
        fprintf(stderr, "korve: no window can be opened (is there a display?)\n");
        log_close();
        return 1;
    }
    log_line("toque: janela %s", "registrada (WM_TOUCH)");
    window_show();

    // The canvas: ZV_W fixes its size, else the default.
    int w = CANVAS_DEFAULT_W, h = CANVAS_DEFAULT_H;
    shell.canvas_fixed = canvas_size_from_env(getenv("ZV_W"), &w, &h);
    if (canvas_alloc(&shell_canvas, w, h) != 0) {
        log_close();
        return 1;
    }
    window_set_canvas(&shell_canvas);

    // Toolkit, its set-up, drive A over the archive (registered after the
    // stdio driver on the same letter, so it serves every "A:" path), the
    // first screen.
    if (shell_steps.gui_start(&shell_canvas) != 0) {
        log_close();
        return 1;
    }
    shell_steps.gui_extras_init();
    archive_drive_register(&shell_archive);
    shell_steps.gui_startup_finish();

    // Device list, first discovery broadcast, loop settings.
    shell_steps.device_list_build();
    shell_steps.discovery_send();
    shell.auto_mode = getenv("ZV_A");
    shell.start_ms = tick_ms();
    automation_install(shell.start_ms);

    bool readable = true;  // the socket may hold datagrams
    for (;;) {
        int ev = window_poll_event();
        if (ev < 0) break;
        if (ev > 0) continue;  // events first: idle work waits for an empty queue
        uint32_t now = tick_ms();
        shell_resize_step(now);
        if (readable) shell_receive_step();
        shell_steps.link_idle(now);
        uint32_t next = shell_steps.gui_timer_handler();
        if (!shell_steps.automation_step(tick_ms())) break;
        readable = window_wait(next < SHELL_IDLE_WAIT_MAX_MS ? next : SHELL_IDLE_WAIT_MAX_MS, shell.sock);
    }

    sys.udp_close(shell.sock);
    shell.sock = -1;
    log_close();
    return 0;
}
