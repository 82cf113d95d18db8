#pragma once
// Rijndael: the block cipher of Daemen and Rijmen with every block and key length it defines (16, 24 or 32
// bytes each), written from the published algorithm. AES is the 16-byte-block case; the local content
// cache uses the 32-byte block with a 32-byte key, which OpenSSL does not offer.
//
// `RijndaelCbc` chains blocks (CBC) and pads with zero bytes to a whole block: decryption cannot tell the
// padding from data, so the caller knows its own length. No authentication: this is obfuscation of cached
// files, not protection against tampering.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace narravel::platform {

class Rijndael {
public:
    // Block and key lengths in bytes: 16, 24 or 32. Returns none for any other length.
    static std::optional<Rijndael> Make(std::size_t blockBytes, std::span<const std::uint8_t> key);

    std::size_t BlockBytes() const { return nb_ * 4; }
    // One block in place; `block` holds exactly BlockBytes() bytes.
    void EncryptBlock(std::uint8_t* block) const;
    void DecryptBlock(std::uint8_t* block) const;

private:
    Rijndael() = default;
    void AddRoundKey(std::uint8_t* state, int round) const;

    std::size_t nb_ = 4; // columns of the state
    int rounds_ = 10;
    std::array<std::uint8_t, 4 * 8 * 15> roundKeys_{};   // (rounds + 1) round keys of nb columns
    std::array<std::uint8_t, 4 * 8 * 15> decryptKeys_{}; // round keys for the equivalent inverse cipher
    std::array<std::uint8_t, 32> shiftIndex_{};          // ShiftRows: state byte feeding each position
    std::array<std::uint8_t, 32> invShiftIndex_{};       // InvShiftRows: the same
};

struct RijndaelCbc {
    // Zero-pads `plain` to whole blocks and encrypts it. None when the key or IV length is not valid (the IV
    // is one block).
    static std::optional<std::vector<std::uint8_t>>
    Encrypt(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
    // Output as long as the input (the zero padding stays). None when the input is not whole blocks or the
    // key or IV length is not valid.
    static std::optional<std::vector<std::uint8_t>>
    Decrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
};

} // namespace narravel::platform
