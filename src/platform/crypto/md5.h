#pragma once
// MD5 digests (OpenSSL EVP). MD5 is used here only as a content checksum and cache name the server and
// stored files already rely on, never for security. Feed data with Update, read the digest with Finish
// (which also makes the object ready for a new digest), or use the one-call helpers.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace narravel::platform {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    void Update(std::string_view bytes);
    Digest Finish();

    static Digest Hash(std::span<const std::uint8_t> bytes);
    static Digest Hash(std::string_view bytes);
    // 32 lower-case hexadecimal digits, no separators.
    static std::string HashHex(std::span<const std::uint8_t> bytes);
    static std::string HashHex(std::string_view bytes);
    static std::string ToHex(const Digest& digest);

private:
    void Restart();
    evp_md_ctx_st* context_ = nullptr;
};

} // namespace narravel::platform
