#include "app/shell.h"

#include "platform/sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A socket with a few datagrams waiting, then nothing; or a failing one.
std::vector<std::vector<uint8_t>> waiting;
int recv_error;

int fake_recv(int, void *buf, int size, uint32_t *from_addr, uint16_t *from_port)
{
    if (recv_error) return recv_error;
    if (waiting.empty()) return SYS_AGAIN;
    std::vector<uint8_t> d = waiting.front();
    waiting.erase(waiting.begin());
    int n = (int)d.size() < size ? (int)d.size() : size;
    if (n > 0) memcpy(buf, d.data(), (size_t)n);
    *from_addr = 0x7F000002;
    *from_port = 8086;
    return n;
}

std::vector<int> handed;
void on_datagram(const uint8_t *, int length, uint32_t from_addr, uint16_t from_port)
{
    EXPECT_EQ(from_addr, 0x7F000002u);
    EXPECT_EQ(from_port, 8086);
    handed.push_back(length);
}

TEST(Shell, ReceiveDrainsTheSocket)
{
    sys.udp_recv = fake_recv;
    ShellSteps saved = shell_steps;
    shell_steps.datagram = on_datagram;
    shell.sock = 3;

    waiting = {std::vector<uint8_t>(6, 0x80), std::vector<uint8_t>(0), std::vector<uint8_t>(2000, 1)};
    handed.clear();
    EXPECT_EQ(shell_receive_step(), 3);
    // Every waiting datagram in one pass, the oversized one cut to 1500.
    EXPECT_EQ(handed, (std::vector<int>{6, 0, SHELL_DATAGRAM_MAX}));

    recv_error = SYS_ERR;
    EXPECT_EQ(shell_receive_step(), 0);
    recv_error = 0;
    shell.sock = -1;  // no socket: nothing is read
    waiting = {std::vector<uint8_t>(6, 0x80)};
    EXPECT_EQ(shell_receive_step(), 0);

    shell_steps = saved;
    sys_reset();
}

}  // namespace
