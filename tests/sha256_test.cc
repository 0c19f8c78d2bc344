// The core's SHA-256 against the published vectors and, at the lengths where
// padding takes a second block, digests of runs of "a"; each given whole and
// in uneven pieces, which the pending bytes must join.

#include "core/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Finishes the hash through final, so the caller's object is spent afterwards; both callers pass a
// local one and return at once.
std::string hex(sha256& hash) {
  unsigned char digest[32];
  hash.final(digest);
  std::string s;
  // Two hex digits and the terminating NUL that snprintf writes.
  char two[3];
  for (unsigned char b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    s += two;
  }
  return s;
}

// Empty text still makes one update call here, of size 0, while in_pieces makes none.
std::string whole(const std::string& text) {
  sha256 hash;
  hash.update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return hex(hash);
}

// Pieces of 1, 2, 3... bytes in turn.
std::string in_pieces(const std::string& text) {
  sha256 hash;
  std::size_t at = 0;
  for (std::size_t n = 1; at < text.size(); ++n) {
    // The last piece is cut to what is left: 64 bytes go as 1 to 10, which make 55, then 9.
    std::size_t take = std::min(n, text.size() - at);
    hash.update(reinterpret_cast<const unsigned char*>(text.data()) + at, take);
    at += take;
  }
  return hex(hash);
}

// The digest is compared as text, so it must be lowercase like the output of hex.
struct vector {
  std::string text;
  const char* digest;
};

TEST(sha256, gives_the_known_digests_whole_and_in_pieces) {
  // Padding adds at least 9 bytes, a marker and an 8-byte length: 55 bytes just fill one 64-byte
  // block, 56 need a second, and 119 just fill two.
  const vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'),
       "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'),
       "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'),
       "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const vector& v : vectors) {
    // Two rows are 56 bytes long; the expected digest in the report tells them apart.
    EXPECT_EQ(whole(v.text), v.digest) << v.text.size() << " bytes";
    EXPECT_EQ(in_pieces(v.text), v.digest) << v.text.size() << " bytes";
  }
}

}  // namespace
