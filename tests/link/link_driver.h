// Drives the program's link layer against a real UDP peer, the way the main
// loop does: drain the socket into link_on_datagram, run the link's idle
// pass, sleep. Used by the end-to-end tests and the benchmark.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/auth.h"
#include "link/discovery.h"
#include "link/link.h"
#include "link/names.h"
#include "link/session.h"
#include "link/upkeep.h"
#include "model/hooks.h"
#include "model/model.h"
#include "model/param.h"

// One frame the link handed to the socket (suffix cut off), with its time.
struct DriverTx {
    uint32_t at;
    uint8_t kind;
    std::vector<uint8_t> frame;
};

class LinkDriver {
public:
    // desk_port: the console's port; key: the key file; sleep_ms: the pause of
    // one idle pass (the main loop's is 5 ms).
    LinkDriver(int desk_port, const std::string &key, int sleep_ms = 5) : sleep_ms_(sleep_ms)
    {
        current() = this;
        fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        int yes = 1;
        setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        setenv("ZV_B", "127.0.0.2", 1);
        setenv("ZV_P", std::to_string(desk_port).c_str(), 1);
        setenv("ZV_K", key.c_str(), 1);

        link_reset();
        hooks_reset();
        param_store_reset();
        upkeep_reset();
        session_reset();
        auth_forget();
        device_table_clear(&device_table);
        meter_list_set_channel(-1);
        std::memset(channel_names, 0, sizeof channel_names);
        link_hooks_install();
        static const LinkTransport transport = {nullptr, send_to};
        link_transport_set(&transport);
        hooks.log_line = log;
        epoch_ = std::chrono::steady_clock::now();
        start_ = now();
    }
    ~LinkDriver()
    {
        link_reset();
        hooks_reset();
        param_store_reset();
        if (fd_ >= 0)
            close(fd_);
        current() = nullptr;
        unsetenv("ZV_B");
        unsetenv("ZV_P");
        unsetenv("ZV_K");
    }

    uint32_t now() const
    {
        auto d = std::chrono::steady_clock::now() - epoch_;
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + 1000;
    }

    // The start-up broadcast, as the shell sends it.
    void search() { send_discovery_broadcast(); }

    // ZV_A of the passes (null: unset).
    const char *auto_mode = "connect";

    // One main-loop pass.
    void pass()
    {
        uint8_t buf[1500];
        for (;;) {
            sockaddr_in from{};
            socklen_t fl = sizeof from;
            ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, (sockaddr *)&from, &fl);
            if (n < 0)
                break;
            ++received;
            link_on_datagram(buf, size_t(n), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port), now());
        }
        link_loop_pass(now(), auto_mode, start_);
        if (sleep_ms_ > 0)
            usleep(useconds_t(sleep_ms_) * 1000);
    }

    // Passes until done() or timeout; true when done.
    bool run_until(const std::function<bool()> &done, uint32_t timeout_ms)
    {
        uint32_t until = now() + timeout_ms;
        while (!done()) {
            if (int32_t(now() - until) > 0)
                return false;
            pass();
        }
        return true;
    }
    void run_for(uint32_t ms)
    {
        run_until([] { return false; }, ms);
    }

    bool logged(const std::string &needle) const
    {
        for (const std::string &l : lines)
            if (l.find(needle) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;
    std::vector<DriverTx> sent;
    int received = 0;

private:
    static LinkDriver *&current()
    {
        static LinkDriver *d;
        return d;
    }
    static int send_to(void *, uint32_t ip, uint16_t port, const uint8_t *b, size_t n)
    {
        LinkDriver *d = current();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(ip);
        size_t frame = n >= 2 && size_t(b[1]) + 2 <= n ? size_t(b[1]) + 2 : n;
        d->sent.push_back({d->now(), n > 2 ? b[2] : uint8_t(0), std::vector<uint8_t>(b, b + frame)});
        return sendto(d->fd_, b, n, 0, (sockaddr *)&to, sizeof to) == ssize_t(n) ? 0 : -1;
    }
    static void log(const char *fmt, ...)
    {
        char line[1024];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(line, sizeof line, fmt, ap);
        va_end(ap);
        current()->lines.push_back(line);
    }

    int fd_ = -1;
    int sleep_ms_;
    std::chrono::steady_clock::time_point epoch_;
    uint32_t start_ = 0;
};

// The simulated console's default starting value of an id.
inline uint16_t sim_hash_value(uint16_t id)
{
    return id == 3302 ? 0 : uint16_t((id * 0x9E37u + 0x7F4Au) & 0xFFFF);
}
