#include "case_expectations.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "harness.h"

namespace {

// `text` in `charset`; with `unknown`, a character it cannot hold becomes
// that, else it is an error.
std::string convert(const std::string& text, const char* charset,
                    const char* unknown = nullptr) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("no converter to ") + charset);
  std::string out;
  std::string in_copy = text;
  char* in = in_copy.data();
  std::size_t in_left = in_copy.size();
  while (in_left > 0) {
    char buf[256];
    char* o = buf;
    std::size_t o_left = sizeof buf;
    std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (!unknown) throw std::runtime_error("not convertible: " + text);
    out += unknown;
    do {  // past the rest of the UTF-8 sequence
      ++in;
      --in_left;
    } while (in_left > 0 && (*in & 0xc0) == 0x80);
  }
  iconv_close(cd);
  return out;
}

// The encoding a case's message is in, where it does not say: that of the
// locale's name.
std::string encoding_of(const test_case& c) {
  if (!c.encoding.empty()) return c.encoding;
  if (c.locale.find("UTF-8") != std::string::npos) return "utf8";
  return "sjis";
}

}  // namespace

// The message as rid must print it. rid.exe, its output redirected, and
// RID.COM write Shift_JIS with CR LF and the name in code page 932; rid
// writes the locale's encoding, and the name's bytes as they are.
std::string expected_output(const test_case& c, bool foreign,
                            const std::string& temporary) {
  std::string encoding = foreign ? "sjis" : encoding_of(c);
  std::string out;
  for (const std::string& line : c.says) {
    std::string text = encoding == "utf8" || encoding == "romaji" ? line
                       : encoding == "eucjp" ? convert(line, "EUC-JP")
                                             : convert(line, "CP932");
    std::size_t at = text.find("%s");
    if (at != std::string::npos && !c.args.empty())
      text.replace(at, 2,
                   foreign ? convert(c.args[0], "CP932", "?") : c.args[0]);
    if ((at = text.find("%t")) != std::string::npos)
      text.replace(at, 2, temporary);
    out += text + (foreign ? "\r\n" : "\n");
  }
  return out;
}

std::string expected_bytes(const test_case& c, const fixture& f) {
  for (const fixture& e : c.expects)
    if (e.name == f.name) return e.bytes;
  if (f.name != c.patched) return f.bytes;
  // rid takes the palette file first; rid-image after the image.
  const std::size_t palette_arg = c.program == "rid-image" ? 1 : 0;
  const fixture* pal = c.args.size() <= palette_arg
                           ? nullptr
                           : find_fixture(c, c.args[palette_arg]);
  if (!pal || pal->bytes.size() < 48)
    throw std::runtime_error("patched, but no 48-byte palette file named");
  std::string out = f.bytes;
  out.replace(static_cast<std::size_t>(c.patched_at), 48,
              block_colours(pal->bytes));
  return out;
}
