// Records what the store sends: every kind-3 write as an id/value pair, in
// order, and the log lines, for tests of the screens' write plans.
#pragma once

#include <stdarg.h>
#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "model/hooks.h"

namespace rec {

typedef std::vector<std::pair<int, int>> Writes;

inline Writes &writes()
{
    static Writes w;
    return w;
}
inline std::vector<std::string> &logs()
{
    static std::vector<std::string> l;
    return l;
}

inline int send_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == 3 && n == 4) writes().push_back({(p[0] << 8) | p[1], (p[2] << 8) | p[3]});
    return 0;
}

__attribute__((format(printf, 1, 2))) inline void log_line(const char *fmt, ...)
{
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    logs().push_back(buf);
}

// Points the store's send and the log at the recorder, both emptied.
inline void attach()
{
    writes().clear();
    logs().clear();
    hooks.link_send_frame = send_frame;
    hooks.log_line = log_line;
}

// "ID=VALUE ..." of the writes, for readable failures.
inline std::string text(const Writes &w)
{
    std::string s;
    for (auto &p : w) s += std::to_string(p.first) + "=" + std::to_string(p.second) + " ";
    return s;
}

}  // namespace rec
