// The link's key material, read from the key file.
//
// The file holds one `name=hex` line per value; blank lines and lines starting
// with '#' are skipped, blanks around name and value are allowed:
//
//   signing_scalar  32 bytes  Ed25519 secret scalar (little-endian)
//   signing_prefix  32 bytes  Ed25519 nonce prefix
//   public_key      32 bytes  Ed25519 public key
//   context         12 bytes  first bytes of every signed message
//   derivation_key  16 bytes  SipHash key of the link keys (k0 LE, then k1 LE)
//   proof_key       16 bytes  SipHash key of the key-confirmation proof
//
// Every name must appear exactly once. `ZV_K` names the file; by default it is
// `link.key` in the working directory, which start-up makes the folder of the
// executable. The material is read for one answer and wiped right after it;
// no value of the file ever reaches the log.
#pragma once

#include <cstddef>
#include <cstdint>

struct LinkKeyMaterial {
    uint8_t signing_scalar[32];
    uint8_t signing_prefix[32];
    uint8_t public_key[32];
    uint8_t context[12];
    uint8_t derivation_key[16];
    uint8_t proof_key[16];
};

enum {
    KEYFILE_OK = 0,
    KEYFILE_ERR_OPEN = -1,     // missing or unreadable
    KEYFILE_ERR_FORMAT = -2,   // a line that is not name=hex, an unknown or repeated name
    KEYFILE_ERR_LENGTH = -3,   // a value of the wrong size
    KEYFILE_ERR_MISSING = -4,  // a name that never appears
    KEYFILE_ERR_MISMATCH = -5, // the public key is not the scalar's
};

// Parses the text of a key file into *out. On failure *out is wiped and `why`
// (when given) receives a short reason that names at most a line number and a
// value name, never a value.
int keyfile_parse(const char *text, size_t length, LinkKeyMaterial *out, char *why, size_t why_cap);

// The key file's path: ZV_K when set and not empty, else "link.key".
const char *keyfile_path();

// Reads and parses keyfile_path(). On failure logs one line naming the file and
// the reason, and *out is wiped.
int keyfile_load(LinkKeyMaterial *out);

// Wipes key material (not removable by the compiler).
void keyfile_wipe(LinkKeyMaterial *km);
