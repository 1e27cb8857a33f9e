// The console's own settings that the setup pages drive: its lock password
// and lock state, the factory restore behind a guard value, and the network
// settings with a chosen answer.
//
//   --password TEXT          the lock password (default 1234)
//   --factory-guard N        the value on id 56 that asks for a factory restore
//   --forcelock ok|refuse    whether the panel's lock-now locks (default ok)
//   --reset-result OK|FAIL   the RESULT of a factory restore (default OK)
//   --net-result OK|FAIL|none  the RESULT line of network commands (default OK)
//
// Control commands: `password [TEXT]`, `forcelock ok|refuse`,
// `resetresult OK|FAIL`, `netresult OK|FAIL|none`.

#include <cstring>

#include "sim_ext.h"

namespace {

// Plays the console's side of the setup pages: it checks passwords, sets the lock word, stores
// network settings and sends the result the test has chosen. Options and control commands set the
// state in st, setup_frame() answers text commands from it, and setup_write() watches parameter
// writes for the guard value. The lock state itself is not in st but in the shared parameter bank,
// and network settings live in the shared text table.
constexpr uint8_t KIND_SCAN = 56;
constexpr uint8_t KIND_COMMAND = 58;
constexpr uint16_t LOCK_ID = 3302;
// A parameter id, unrelated to KIND_SCAN, which is a frame kind with the same number.
constexpr uint16_t GUARDED_ID = 56;

struct SetupSim {
    std::string password = "1234";
    // Wider than the 16-bit values it is compared with, so -1 can mean "no guard" while 0 to 65535
    // all remain usable.
    long guard = -1;  // none given: id 56 is an ordinary word
    bool forcelock_refuse = false;
    std::string reset_result = "OK";
    std::string net_result = "OK";  // "" = no RESULT line
    // These have no initialisers and start at 0 only because st has static storage; a local
    // SetupSim would leave them indeterminate.
    unsigned long chgpwd, chglock, forcelock, factory_resets, scans, net_commands, wrong_passwords;
};
SetupSim st;

// The network keys of the text table and their first values.
const char *const network_defaults[][2] = {
    {"ETH_DHCP", "off"},         {"ETH_IP", "192.168.1.50"},    {"ETH_NETMASK", "255.255.255.0"},
    {"ETH_GATEWAY", "192.168.1.1"}, {"ETH_DNS", "192.168.1.1"},  {"WIFI_EN", "on"},
    {"WIFI_MODE", "sta"},        {"WIFI_DHCP", "on"},           {"WIFI_IP", "10.0.0.7"},
    {"WIFI_NETMASK", "255.255.255.0"}, {"WIFI_GATEWAY", "10.0.0.1"}, {"WIFI_DNS", "10.0.0.1"},
    {"WIFI_STATE", "up"},        {"STA_SSID", "stage-net"},     {"STA_KEY", ""},
    {"AP_SSID", "korve-sim"},    {"AP_KEY", "sim-pass-01"},     {"APIP", "192.168.4.1"},
    {"DOMAIN", "korve.local"},
};

bool is_network_key(const std::string &k)
{
    for (auto &d : network_defaults)
        if (k == d[0]) return true;
    return false;
}

// Leaves *out unchanged when it returns false, so a rejected word keeps the earlier setting.
// "none" is stored as an empty string.
bool parse_result(const std::string &v, std::string *out, bool allow_none)
{
    if (v == "OK" || v == "FAIL") *out = v;
    else if (allow_none && v == "none") out->clear();
    else return false;
    return true;
}

// Returns the number of arguments used, 0 for an option not handled here, or -1 for a missing or
// bad value.
int setup_option(int argc, char **argv, int i)
{
    std::string arg = argv[i], value;
    // Splitting at the first '=' keeps later ones in the value: "--password=a=b" sets the password
    // to "a=b".
    size_t eq = arg.find('=');
    bool inline_value = eq != std::string::npos;
    std::string name = inline_value ? arg.substr(0, eq) : arg;
    if (name != "--password" && name != "--factory-guard" && name != "--forcelock" && name != "--reset-result" &&
        name != "--net-result")
        return 0;
    if (inline_value) value = arg.substr(eq + 1);
    else if (i + 1 < argc) value = argv[i + 1];
    else return -1;
    int used = inline_value ? 1 : 2;
    if (name == "--password") st.password = value;
    else if (name == "--factory-guard") {
        uint16_t g;
        if (!sim_parse_u16(value.c_str(), &g)) return -1;
        st.guard = g;
    } else if (name == "--forcelock") {
        if (value != "ok" && value != "refuse") return -1;
        st.forcelock_refuse = value == "refuse";
    } else if (name == "--reset-result") {
        if (!parse_result(value, &st.reset_result, false)) return -1;
    } else if (!parse_result(value, &st.net_result, true)) {
        return -1;
    }
    return used;
}

void setup_start(void)
{
    // Fills in only missing keys, so a text already in the table is not overwritten.
    for (auto &d : network_defaults)
        if (!sim_texts().count(d[0])) sim_texts()[d[0]] = d[1];
}

void lock_set(uint16_t v)
{
    uint16_t *p = sim_param(LOCK_ID);
    if (!p) return;
    *p = v;
    // The send is given only the id, so the new value has to be in the bank before it.
    sim_send_values({LOCK_ID});
}

void answer(const std::string &cmd, bool ok)
{
    sim_send_text(KIND_COMMAND, {"CMD=" + cmd, std::string("RESULT=") + (ok ? "OK" : "FAIL")});
}

bool setup_frame(uint8_t kind, const uint8_t *p, size_t n)
{
    if (kind == KIND_SCAN) {
        st.scans++;  // the console's network list is not simulated
        return true;
    }
    if (kind != KIND_COMMAND) return false;
    // Kept beside the map because the network branch echoes the lines in the order they arrived,
    // which the sorted map loses.
    std::vector<std::pair<std::string, std::string>> lines = sim_text_lines(p, n);
    std::map<std::string, std::string> kv(lines.begin(), lines.end());
    auto cmd = kv.find("CMD");
    if (cmd != kv.end()) {
        const std::string &c = cmd->second;
        // Testing for the key first makes a command without a PWD line count as wrong even if the
        // password is empty.
        bool pwd_ok = kv.count("PWD") && kv["PWD"] == st.password;
        if (c == "CHGPWD") {
            st.chgpwd++;
            // pwd_ok was worked out against the old password, so the answer below still reports OK
            // after the change.
            if (pwd_ok) st.password = kv["NEWPWD"];
            else st.wrong_passwords++;
            answer(c, pwd_ok);
            return true;
        }
        if (c == "CHGLOCK") {
            st.chglock++;
            if (!pwd_ok) st.wrong_passwords++;
            // The answer goes out before the lock word, so the client sees the result first and
            // then the new state. FORCELOCK keeps the same order.
            answer(c, pwd_ok);
            if (pwd_ok) lock_set(kv["LOCK"] == "ON" ? 1 : 0);
            return true;
        }
        if (c == "FORCELOCK") {
            st.forcelock++;
            answer(c, !st.forcelock_refuse);
            if (!st.forcelock_refuse) lock_set(1);
            return true;
        }
        // A frame with an unknown CMD is left unclaimed and is not tried as a network command,
        // even if it contains network keys.
        return false;
    }
    bool network = false;
    // One network key is enough to claim the whole frame; the loop below then stores and echoes
    // every line, including those with other keys.
    for (auto &l : lines) network = network || is_network_key(l.first);
    if (!network) return false;
    st.net_commands++;
    std::vector<std::string> reply;
    for (auto &l : lines) {
        sim_texts()[l.first] = l.second;
        reply.push_back(l.first + "=" + l.second);
    }
    // The chosen result affects only this line: with FAIL the settings are stored all the same.
    // With "none", a frame ETH_DHCP=on is answered by that line alone.
    if (!st.net_result.empty()) reply.push_back("RESULT=" + st.net_result);
    sim_send_text(KIND_COMMAND, reply);
    return true;
}

void setup_write(uint16_t id, uint16_t value)
{
    // Without a guard, every write to id 56 passes as an ordinary one. On a match the restore is
    // only counted and answered; no parameter is changed here.
    if (id != GUARDED_ID || st.guard < 0 || value != st.guard) return;
    st.factory_resets++;
    sim_send_text(KIND_COMMAND, {"CMD=RESET", "RESULT=" + st.reset_result});
}

bool setup_command(const std::vector<std::string> &w, const std::string &, std::string *reply)
{
    if (w.empty()) return false;
    const std::string &c = w[0];
    if (c == "password") {
        // Without a second word the command just reports the current password.
        if (w.size() >= 2) st.password = w[1];
        *reply = "ok " + sim_escape_text(st.password);
        return true;
    }
    if (c == "forcelock") {
        if (w.size() != 2 || (w[1] != "ok" && w[1] != "refuse")) *reply = "err usage: forcelock ok|refuse";
        else {
            st.forcelock_refuse = w[1] == "refuse";
            *reply = "ok";
        }
        return true;
    }
    if (c == "resetresult" || c == "netresult") {
        std::string *target = c == "resetresult" ? &st.reset_result : &st.net_result;
        // Only netresult accepts "none"; a factory restore reply always has its RESULT line.
        if (w.size() != 2 || !parse_result(w[1], target, c == "netresult")) *reply = "err bad result";
        else *reply = "ok";
        return true;
    }
    return false;
}

void setup_stats(std::string *out)
{
    // Read from the bank at the time of the call, so it also shows lock changes made by other
    // means; 0 is reported if the word is unavailable.
    uint16_t *lock = sim_param(LOCK_ID);
    *out += " lock=" + std::to_string(lock ? *lock : 0) + " chgpwd=" + std::to_string(st.chgpwd) +
            " chglock=" + std::to_string(st.chglock) + " forcelock=" + std::to_string(st.forcelock) +
            " wrong_pwd=" + std::to_string(st.wrong_passwords) + " factory_resets=" +
            std::to_string(st.factory_resets) + " scans=" + std::to_string(st.scans) +
            " net_cmds=" + std::to_string(st.net_commands);
}

// Only the counters are cleared. The password, guard, refusal switch and chosen results carry
// over, so a test that changed them has to set them back itself.
void setup_reset(void)
{
    st.chgpwd = st.chglock = st.forcelock = st.factory_resets = st.scans = st.net_commands = st.wrong_passwords = 0;
}

const SimExt setup_ext = {
    "setup",
    "  --password TEXT  --factory-guard N  --forcelock ok|refuse  --reset-result OK|FAIL\n"
    "  --net-result OK|FAIL|none   lock password, factory guard on id 56, lock-now, answers\n"
    "  password [TEXT]  forcelock ok|refuse  resetresult OK|FAIL  netresult OK|FAIL|none",
    setup_option, setup_start, setup_frame, setup_write, setup_command, nullptr, setup_stats, setup_reset, nullptr,
};

}  // namespace

SIM_EXT_REGISTER(setup_ext);
