// SipHash-2-4 against the published vectors (key 00..0f, message 00..n-1,
// tags in wire order, least significant byte first).
#include "link/siphash.h"

#include <gtest/gtest.h>

#include <vector>

#include "siphash_ref.h"

namespace {

// Compares siphash24 with fixed tags first and with ref_siphash24 second, so the reference is
// itself held to the fixed tags before it judges other keys and lengths. The same 00, 01, 02...
// message serves the table and the split test, which ties them to one key pair.
const uint64_t K0 = 0x0706050403020100ULL;  // key bytes 00..07
const uint64_t K1 = 0x0f0e0d0c0b0a0908ULL;  // key bytes 08..0f

struct Vector {
    size_t length;
    uint8_t tag[8];
};

const Vector vectors[] = {
    {0, {0x31, 0x0e, 0x0e, 0xdd, 0x47, 0xdb, 0x6f, 0x72}},
    {1, {0xfd, 0x67, 0xdc, 0x93, 0xc5, 0x39, 0xf8, 0x74}},
    {7, {0x37, 0xd1, 0x01, 0x8b, 0xf5, 0x00, 0x02, 0xab}},
    {8, {0x62, 0x24, 0x93, 0x9a, 0x79, 0xf5, 0xf5, 0x93}},
    {15, {0xe5, 0x45, 0xbe, 0x49, 0x61, 0xca, 0x29, 0xa1}},
    {16, {0xdb, 0x9b, 0xc2, 0x57, 0x7f, 0xcc, 0x2a, 0x3f}},
    {45, {0x87, 0x57, 0x75, 0x19, 0x04, 0x8f, 0x53, 0xa9}},
    {63, {0x72, 0x45, 0x06, 0xeb, 0x4c, 0x32, 0x8a, 0x95}},
};

std::vector<uint8_t> message(size_t n)
{
    std::vector<uint8_t> m(n);
    for (size_t i = 0; i < n; i++)
        m[i] = (uint8_t)i;
    return m;
}

TEST(SipHash24, PublishedVectors)
{
    for (const Vector &v : vectors) {
        std::vector<uint8_t> m = message(v.length);
        uint8_t wire[8];
        store_le64(wire, siphash24(K0, K1, m.data(), m.size(), nullptr, 0));
        EXPECT_EQ(std::vector<uint8_t>(wire, wire + 8), std::vector<uint8_t>(v.tag, v.tag + 8))
            << "length " << v.length;
        // The test's own reference agrees, so it can check the transmitter.
        EXPECT_EQ(ref_siphash24(K0, K1, m), load_le64(v.tag)) << "length " << v.length;
    }
}

TEST(SipHash24, TwoPartsEqualOneAtEverySplit)
{
    const std::vector<uint8_t> m = message(45);
    // Index 6 is the 45-byte row, so this number has to follow if rows are inserted or moved.
    const uint64_t want = load_le64(vectors[6].tag);
    // The bound is inclusive, so an empty first part and an empty second part are both tried, as
    // are cuts inside an eight-byte block.
    for (size_t split = 0; split <= m.size(); split++)
        EXPECT_EQ(siphash24(K0, K1, m.data(), split, m.data() + split, m.size() - split), want)
            << "split at " << split;
}

TEST(SipHash24, AgreesWithTheReferenceOnOtherKeysAndLengths)
{
    const uint64_t k0 = 0x0123456789abcdefULL, k1 = 0xfedcba9876543210ULL;
    for (size_t n : {0u, 3u, 41u, 45u, 259u, 1028u}) {
        std::vector<uint8_t> m(n);
        for (size_t i = 0; i < n; i++)
            m[i] = (uint8_t)(i * 7 + 3);
        // The first part takes four bytes, or the whole message when it is shorter: n = 3 splits
        // into 3 and 0, n = 41 into 4 and 37.
        EXPECT_EQ(siphash24(k0, k1, m.data(), 4 < n ? 4 : n, m.data() + (4 < n ? 4 : n), n - (4 < n ? 4 : n)),
                  ref_siphash24(k0, k1, m))
            << n;
    }
    // One byte past the limit must give 0 and no tag.
    std::vector<uint8_t> big(SIPHASH_INPUT_MAX + 1);
    EXPECT_EQ(siphash24(k0, k1, big.data(), big.size(), nullptr, 0), 0u);
}

}  // namespace
