// korve-sim-ctl: sends control commands to a running simulated console over
// its UDP control port and prints each reply line, for shell tests.
//
//   korve-sim-ctl PORT COMMAND...      one command (the words joined)
//   korve-sim-ctl PORT --all-history   every history pair, one "ID=VALUE" a line
//
// Exits 1 when the console does not answer within a second or answers "err".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int fd = -1;
sockaddr_in to{};

bool ask(const std::string &cmd, std::string *reply)
{
    if (sendto(fd, cmd.data(), cmd.size(), 0, (const sockaddr *)&to, sizeof to) < 0) return false;
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) return false;
    char buf[65536];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    reply->assign(buf, (size_t)n);
    while (!reply->empty() && (reply->back() == '\n' || reply->back() == '\r')) reply->pop_back();
    return true;
}

// Pages through `history FROM` answers ("ok total=N from=F ID=V ...").
int all_history()
{
    long from = 0;
    for (;;) {
        std::string r;
        if (!ask("history " + std::to_string(from), &r) || r.rfind("ok ", 0) != 0) return 1;
        long total = strtol(r.c_str() + r.find("total=") + 6, nullptr, 10);
        size_t pos = r.find(' ', r.find("from="));
        long got = 0;
        while (pos != std::string::npos) {
            size_t next = r.find(' ', pos + 1);
            std::string word = r.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
            if (word.rfind("dropped=", 0) != 0) {
                printf("%s\n", word.c_str());
                got++;
            }
            pos = next;
        }
        from += got;
        if (got == 0 || from >= total) return 0;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: korve-sim-ctl PORT COMMAND... | PORT --all-history\n");
        return 2;
    }
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    to.sin_family = AF_INET;
    to.sin_port = htons((uint16_t)atoi(argv[1]));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (fd < 0) return 1;
    if (strcmp(argv[2], "--all-history") == 0) return all_history();
    std::string cmd;
    for (int i = 2; i < argc; i++) cmd += (i > 2 ? " " : "") + std::string(argv[i]);
    std::string reply;
    if (!ask(cmd, &reply)) {
        fprintf(stderr, "korve-sim-ctl: no answer to %s\n", cmd.c_str());
        return 1;
    }
    printf("%s\n", reply.c_str());
    return reply.rfind("err", 0) == 0 ? 1 : 0;
}
