/*
 * Wraps an OpenSSL digest context that is kept ready for input: the constructor and Finish both
 * end in Restart, so data may be fed in any number of pieces. The one-call helpers run a temporary
 * Md5 through Update and Finish, and ToHex turns the digest into text.
 */
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include <new>

namespace narravel::platform {

Md5::Md5() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Restart();
}

Md5::~Md5() { EVP_MD_CTX_free(context_); }

void Md5::Restart() {
    // Only fails when the digest is unavailable, which the OpenSSL default provider never is.
    EVP_DigestInit_ex(context_, EVP_md5(), nullptr);
}

void Md5::Update(std::span<const std::uint8_t> bytes) {
    // An empty span may carry a null pointer, and adding no bytes leaves the digest unchanged.
    if (!bytes.empty()) EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

void Md5::Update(std::string_view bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

Md5::Digest Md5::Finish() {
    Digest digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_, digest.data(), &size);
    // A finalised context takes no more data until it is initialised again.
    Restart();
    return digest;
}

Md5::Digest Md5::Hash(std::span<const std::uint8_t> bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.Finish();
}

Md5::Digest Md5::Hash(std::string_view bytes) {
    Md5 md5;
    md5.Update(bytes);
    return md5.Finish();
}

std::string Md5::HashHex(std::span<const std::uint8_t> bytes) { return ToHex(Hash(bytes)); }
std::string Md5::HashHex(std::string_view bytes) { return ToHex(Hash(bytes)); }

std::string Md5::ToHex(const Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (std::uint8_t b : digest) {
        // High half first: 0x3a gives "3a".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

} // namespace narravel::platform
