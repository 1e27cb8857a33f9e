// Starting and steering the simulated console from a GoogleTest test.
//
//   SimConsole sim({"--loss", "7"});       // 127.0.0.2, free ports, fresh key
//   setenv("ZV_P", std::to_string(sim.desk_port).c_str(), 1);
//   ... sim.ctl("set 100 5"), sim.stats()["bad_tag"] ...
//
// Link `korve_sim_harness` to get the paths of the two programs and to have
// them built first. The key file is made once per test process by
// korve-keygen in a private temporary folder (sim_key_path()), removed at
// exit; point the program at it too. The console is stopped with `quit` when
// the object goes, and a test fails unless it then exits cleanly (in the
// sanitized build that also means no sanitizer report).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string &sim_temp_dir_name()
{
    static std::string dir;
    return dir;
}

inline void sim_temp_dir_remove()
{
    unlink((sim_temp_dir_name() + "/link.key").c_str());
    rmdir(sim_temp_dir_name().c_str());
}

// A private folder for this test process; removed at exit once empty.
inline std::string sim_temp_dir()
{
    std::string &dir = sim_temp_dir_name();
    if (dir.empty()) {
        char tmpl[] = "/tmp/korve-sim-XXXXXX";
        if (mkdtemp(tmpl)) {
            dir = tmpl;
            atexit(sim_temp_dir_remove);
        }
    }
    return dir;
}

inline pid_t sim_spawn(const std::vector<std::string> &argv, int stdout_fd)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (stdout_fd >= 0) dup2(stdout_fd, STDOUT_FILENO);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Runs a program to its end with stdout discarded; returns its exit code.
inline int sim_run(const std::vector<std::string> &argv)
{
    int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = sim_spawn(argv, devnull);
    if (devnull >= 0) close(devnull);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One fresh key file per test process.
inline const std::string &sim_key_path()
{
    static std::string path;
    if (path.empty()) {
        path = sim_temp_dir() + "/link.key";
        EXPECT_EQ(sim_run({KORVE_KEYGEN_BIN, path}), 0) << "korve-keygen failed";
    }
    return path;
}

inline sockaddr_in sim_loopback(const char *ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// A running simulated console on 127.0.0.2 with free desk and control ports,
// read from its "ready" line. Extra flags follow the defaults, so they win.
class SimConsole {
public:
    explicit SimConsole(std::vector<std::string> extra = {})
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> argv = {KORVE_SIM_BIN, "--key", sim_key_path(), "--port", "0", "--control", "0"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        pid_ = sim_spawn(argv, out[1]);
        close(out[1]);
        FILE *f = fdopen(out[0], "r");
        char line[256] = {};
        if (f && fgets(line, sizeof line, f)) {
            unsigned dp = 0, cp = 0;
            if (sscanf(line, "ready desk=127.0.0.2:%u control=127.0.0.1:%u", &dp, &cp) == 2) {
                desk_port = (int)dp;
                control_port = (int)cp;
            }
        }
        if (f) fclose(f);
        else close(out[0]);
        if (desk_port == 0) ADD_FAILURE() << "simulated console did not start";
        ctl_fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    }
    SimConsole(const SimConsole &) = delete;
    SimConsole &operator=(const SimConsole &) = delete;

    ~SimConsole()
    {
        if (control_port > 0) ctl("quit");
        if (pid_ > 0) {
            int status = -1;
            for (int i = 0; i < 200; i++) {
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                usleep(10000);
            }
            if (pid_ > 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                ADD_FAILURE() << "simulated console did not stop";
            } else {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "simulated console exit " << status;
            }
        }
        if (ctl_fd_ >= 0) close(ctl_fd_);
    }

    // One control command; the reply line without its newline, or "timeout".
    std::string ctl(const std::string &cmd)
    {
        sockaddr_in to = sim_loopback("127.0.0.1", control_port);
        sendto(ctl_fd_, cmd.data(), cmd.size(), 0, (sockaddr *)&to, sizeof to);
        pollfd p = {ctl_fd_, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1) return "timeout";
        char buf[4096];
        ssize_t n = recv(ctl_fd_, buf, sizeof buf, 0);
        std::string r(buf, n > 0 ? (size_t)n : 0);
        while (!r.empty() && r.back() == '\n') r.pop_back();
        return r;
    }

    // The `stats` reply as name -> value.
    std::map<std::string, std::string> stats()
    {
        std::map<std::string, std::string> m;
        std::istringstream in(ctl("stats"));
        std::string word;
        while (in >> word) {
            size_t eq = word.find('=');
            if (eq != std::string::npos) m[word.substr(0, eq)] = word.substr(eq + 1);
        }
        return m;
    }

    int desk_port = 0;
    int control_port = 0;

private:
    pid_t pid_ = -1;
    int ctl_fd_ = -1;
};
