/*
 * Implements the Rijndael block cipher for blocks and keys of 16, 24 or 32 bytes, and CBC mode on
 * top of it. Lookup tables are computed once, on first use, and shared by all ciphers. Make
 * expands a key into round keys for both directions and precomputes the row shifts as index lists;
 * EncryptBlock and DecryptBlock then work in place on one block. RijndaelCbc makes a cipher per
 * call, taking the block length from the length of the IV.
 */
#include "platform/crypto/rijndael.h"

#include <cstring>

namespace narravel::platform {
namespace {

// Doubles in GF(2^8): when the top bit is shifted out, 0x1b folds it back in. 0x57 gives 0xae, and
// 0xae gives 0x5c ^ 0x1b = 0x47.
std::uint8_t XTime(std::uint8_t b) { return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0)); }

// Shift-and-add multiplication where adding is XOR: Mul(0x57, 3) = 0x57 ^ 0xae = 0xf9. It is slow,
// but runs only while the tables are built.
std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

// The S-box: the multiplicative inverse in GF(2^8) followed by the affine map with constant 0x63.
struct Tables {
    std::array<std::uint8_t, 256> sbox{};
    std::array<std::uint8_t, 256> inverse{};
    std::array<std::uint8_t, 256> mul9{}, mul11{}, mul13{}, mul14{};
    // te[r][x]: the column that S-box output S(x) in row r contributes through MixColumns; byte k (bits
    // 8k) is row k.
    std::array<std::array<std::uint32_t, 256>, 4> te{};
    // td[r][x]: the same for the inverse S-box and InvMixColumns.
    std::array<std::array<std::uint32_t, 256>, 4> td{};
    Tables() {
        for (int x = 0; x < 256; ++x) {
            std::uint8_t inv = 0;
            // Searches for the inverse by trial. Zero has none and keeps inv = 0, which makes
            // sbox[0] 0x63.
            for (int y = 1; y < 256 && x; ++y) {
                if (Mul(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)) == 1) {
                    inv = static_cast<std::uint8_t>(y);
                    break;
                }
            }
            std::uint8_t s = inv;
            std::uint8_t r = inv;
            // The affine map is the inverse XORed with its four left rotations. For x = 1 that is
            // 1 ^ 2 ^ 4 ^ 8 ^ 16 = 0x1f, and 0x1f ^ 0x63 = 0x7c.
            for (int i = 0; i < 4; ++i) {
                r = static_cast<std::uint8_t>((r << 1) | (r >> 7));
                s ^= r;
            }
            s ^= 0x63;
            sbox[x] = s;
            // Fills `inverse` out of order (inverse[0x7c] = 1), so it is complete only after the
            // whole loop; the td tables must be built later.
            inverse[s] = static_cast<std::uint8_t>(x);
        }
        for (int x = 0; x < 256; ++x) {
            auto b = static_cast<std::uint8_t>(x);
            mul9[x] = Mul(b, 9);
            mul11[x] = Mul(b, 11);
            mul13[x] = Mul(b, 13);
            mul14[x] = Mul(b, 14);
        }
        static constexpr std::uint8_t kMix[4][4] = {{2, 3, 1, 1}, {1, 2, 3, 1}, {1, 1, 2, 3}, {3, 1, 1, 2}};
        // Row r of the state meets column r of the matrix. For x = 0, S(x) is 0x63 and te[0][0]
        // holds 0xc6, 0x63, 0x63, 0xa5 from the low byte up.
        for (int r = 0; r < 4; ++r) {
            for (int x = 0; x < 256; ++x) {
                std::uint32_t w = 0;
                for (int k = 0; k < 4; ++k)
                    w |= static_cast<std::uint32_t>(Mul(sbox[x], kMix[k][r])) << (8 * k);
                te[r][x] = w;
            }
        }
        static constexpr std::uint8_t kInvMix[4][4] = {
            {14, 11, 13, 9}, {9, 14, 11, 13}, {13, 9, 14, 11}, {11, 13, 9, 14}};
        for (int r = 0; r < 4; ++r) {
            for (int x = 0; x < 256; ++x) {
                std::uint32_t w = 0;
                for (int k = 0; k < 4; ++k)
                    w |= static_cast<std::uint32_t>(Mul(inverse[x], kInvMix[k][r])) << (8 * k);
                td[r][x] = w;
            }
        }
    }
};

// A function-local static, so the tables are built on the first call, and concurrent first calls
// wait for that one construction.
const Tables& T() {
    static const Tables tables;
    return tables;
}

// Row r of the state moves left by this many columns; the offsets depend only on the block length.
int Shift(std::size_t nb, int row) {
    if (row == 0) return 0;
    // 32-byte blocks shift rows 1 to 3 by 1, 3 and 4 columns; the shorter blocks shift them by 1,
    // 2 and 3.
    if (nb == 8) return row == 1 ? 1 : row == 2 ? 3 : 4;
    return row;
}

bool ValidLength(std::size_t bytes) { return bytes == 16 || bytes == 24 || bytes == 32; }

} // namespace

// Returns nullopt for any other block or key length. The longer of the two sets the rounds: a
// 16-byte block with a 32-byte key has nb_ = 4 and nk = 8, hence 14 rounds and 15 round keys, 60
// words in all.
std::optional<Rijndael> Rijndael::Make(std::size_t blockBytes, std::span<const std::uint8_t> key) {
    if (!ValidLength(blockBytes) || !ValidLength(key.size())) return std::nullopt;
    const Tables& t = T();
    Rijndael c;
    c.nb_ = blockBytes / 4;
    const std::size_t nk = key.size() / 4;
    c.rounds_ = static_cast<int>(std::max(c.nb_, nk)) + 6;
    for (std::size_t col = 0; col < c.nb_; ++col) {
        for (int r = 0; r < 4; ++r) {
            // Each entry names the byte that moves into that place. With four columns, place 13
            // (column 3, row 1) takes byte 4 * ((3 + 1) % 4) + 1 = 1.
            c.shiftIndex_[4 * col + r] = static_cast<std::uint8_t>(4 * ((col + Shift(c.nb_, r)) % c.nb_) + r);
            // The opposite move: place 1 takes byte 13. Adding nb_ before subtracting keeps the
            // unsigned value from wrapping below zero.
            c.invShiftIndex_[4 * col + r] =
                static_cast<std::uint8_t>(4 * ((col + c.nb_ - static_cast<std::size_t>(Shift(c.nb_, r))) % c.nb_) + r);
        }
    }
    const std::size_t words = c.nb_ * static_cast<std::size_t>(c.rounds_ + 1);
    std::uint8_t* w = c.roundKeys_.data();
    std::memcpy(w, key.data(), key.size());
    std::uint8_t rcon = 1;
    // The key itself forms the first nk words; each later word is the one nk places back XORed
    // with temp, which starts as the word just before it.
    for (std::size_t i = nk; i < words; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            // Saved because temp[0] is overwritten before the rotation needs it for temp[3].
            const std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(t.sbox[temp[1]] ^ rcon);
            temp[1] = t.sbox[temp[2]];
            temp[2] = t.sbox[temp[3]];
            temp[3] = t.sbox[first];
            rcon = XTime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Reached only with 32-byte keys, at words 12, 20, 28 and so on: an extra substitution
            // halfway through each group of eight, without rotation or round constant.
            for (auto& b : temp)
                b = t.sbox[b];
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<std::uint8_t>(w[4 * (i - nk) + j] ^ temp[j]);
    }
    // Round keys 1 .. rounds-1 through InvMixColumns, for the table-driven inverse rounds.
    c.decryptKeys_ = c.roundKeys_;
    // The first and last round keys are left out, because DecryptBlock adds those two through
    // AddRoundKey from roundKeys_.
    for (std::size_t col = c.nb_; col < c.nb_ * static_cast<std::size_t>(c.rounds_); ++col) {
        std::uint8_t* k = c.decryptKeys_.data() + 4 * col;
        // All four bytes are read first, since each new byte depends on the whole old column.
        const std::uint8_t a0 = k[0], a1 = k[1], a2 = k[2], a3 = k[3];
        k[0] = t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3];
        k[1] = t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3];
        k[2] = t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3];
        k[3] = t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3];
    }
    return c;
}

// XOR undoes itself, so both directions share this. It reads roundKeys_, never the transformed
// decryptKeys_.
void Rijndael::AddRoundKey(std::uint8_t* state, int round) const {
    const std::uint8_t* k = roundKeys_.data() + static_cast<std::size_t>(round) * nb_ * 4;
    for (std::size_t i = 0; i < nb_ * 4; ++i)
        state[i] ^= k[i];
}

// The state is stored column by column, as the block's bytes come: byte 4c + r is row r of column c.
void Rijndael::EncryptBlock(std::uint8_t* s) const {
    const Tables& t = T();
    const std::size_t nb = nb_;
    const std::uint8_t* at = shiftIndex_.data();
    // Room for the largest block. A separate buffer is needed because a column takes its bytes
    // from several columns of the old state.
    std::uint8_t tmp[32];
    AddRoundKey(s, 0);
    for (int round = 1; round < rounds_; ++round) {
        // SubBytes, ShiftRows and MixColumns of each column at once through the tables.
        for (std::size_t c = 0; c < nb; ++c) {
            const std::uint8_t* i = at + 4 * c;
            const std::uint32_t w = t.te[0][s[i[0]]] ^ t.te[1][s[i[1]]] ^ t.te[2][s[i[2]]] ^ t.te[3][s[i[3]]];
            // Taking w apart by shifts matches how the tables were packed, whatever the machine's
            // byte order.
            tmp[4 * c] = static_cast<std::uint8_t>(w);
            tmp[4 * c + 1] = static_cast<std::uint8_t>(w >> 8);
            tmp[4 * c + 2] = static_cast<std::uint8_t>(w >> 16);
            tmp[4 * c + 3] = static_cast<std::uint8_t>(w >> 24);
        }
        std::memcpy(s, tmp, nb * 4);
        AddRoundKey(s, round);
    }
    // The last round has no MixColumns, so it uses the plain S-box instead of te.
    for (std::size_t c = 0; c < nb; ++c) {
        for (int r = 0; r < 4; ++r)
            tmp[4 * c + r] = t.sbox[s[at[4 * c + r]]];
    }
    std::memcpy(s, tmp, nb * 4);
    AddRoundKey(s, rounds_);
}

// The equivalent inverse cipher: InvShiftRows, InvSubBytes and InvMixColumns of a column at once through the
// tables, with round keys 1 .. rounds-1 passed through InvMixColumns in advance (see Make).
void Rijndael::DecryptBlock(std::uint8_t* s) const {
    const Tables& t = T();
    const std::size_t nb = nb_;
    const std::uint8_t* at = invShiftIndex_.data();
    std::uint8_t tmp[32];
    AddRoundKey(s, rounds_);
    // Rounds run backwards, from rounds_ - 1 down to 1; key rounds_ was added above and key 0
    // comes last.
    for (int round = rounds_ - 1; round >= 1; --round) {
        for (std::size_t c = 0; c < nb; ++c) {
            const std::uint8_t* i = at + 4 * c;
            const std::uint32_t w = t.td[0][s[i[0]]] ^ t.td[1][s[i[1]]] ^ t.td[2][s[i[2]]] ^ t.td[3][s[i[3]]];
            tmp[4 * c] = static_cast<std::uint8_t>(w);
            tmp[4 * c + 1] = static_cast<std::uint8_t>(w >> 8);
            tmp[4 * c + 2] = static_cast<std::uint8_t>(w >> 16);
            tmp[4 * c + 3] = static_cast<std::uint8_t>(w >> 24);
        }
        const std::uint8_t* k = decryptKeys_.data() + static_cast<std::size_t>(round) * nb * 4;
        for (std::size_t j = 0; j < nb * 4; ++j)
            s[j] = tmp[j] ^ k[j];
    }
    // Undoes the first encryption round's substitution and shift, with no column mixing left to
    // undo.
    for (std::size_t c = 0; c < nb; ++c) {
        for (int r = 0; r < 4; ++r)
            tmp[4 * c + r] = t.inverse[s[at[4 * c + r]]];
    }
    std::memcpy(s, tmp, nb * 4);
    AddRoundKey(s, 0);
}

std::optional<std::vector<std::uint8_t>> RijndaelCbc::Encrypt(std::span<const std::uint8_t> plain,
                                                              std::span<const std::uint8_t> key,
                                                              std::span<const std::uint8_t> iv) {
    auto cipher = Rijndael::Make(iv.size(), key);
    if (!cipher) return std::nullopt;
    const std::size_t n = iv.size();
    // Rounds up to whole blocks and fills the rest with zeros: with n = 16, 17 bytes become 32
    // while 16 stay 16. Empty input gives empty output. The original length is not recorded.
    std::vector<std::uint8_t> out((plain.size() + n - 1) / n * n, 0);
    if (!plain.empty()) std::memcpy(out.data(), plain.data(), plain.size());
    const std::uint8_t* previous = iv.data();
    for (std::size_t at = 0; at < out.size(); at += n) {
        for (std::size_t i = 0; i < n; ++i)
            out[at + i] ^= previous[i];
        cipher->EncryptBlock(out.data() + at);
        // Points into `out`, which is not resized after this, so the ciphertext block is still
        // there for the next XOR.
        previous = out.data() + at;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> RijndaelCbc::Decrypt(std::span<const std::uint8_t> input,
                                                              std::span<const std::uint8_t> key,
                                                              std::span<const std::uint8_t> iv) {
    auto cipher = Rijndael::Make(iv.size(), key);
    // The cipher test comes first: an empty IV already fails in Make, so the remainder is never
    // taken by zero. Input that is not a whole number of blocks is refused.
    if (!cipher || input.size() % iv.size() != 0) return std::nullopt;
    const std::size_t n = iv.size();
    std::vector<std::uint8_t> out(input.begin(), input.end());
    for (std::size_t at = 0; at < out.size(); at += n) {
        cipher->DecryptBlock(out.data() + at);
        // Taken from the input, because the same block in `out` has already been turned into
        // plaintext.
        const std::uint8_t* previous = at == 0 ? iv.data() : input.data() + at - n;
        for (std::size_t i = 0; i < n; ++i)
            out[at + i] ^= previous[i];
    }
    // Any zeros that Encrypt added as padding are still at the end.
    return out;
}

} // namespace narravel::platform
