// The manual pages show every message as the message table has it: in the
// English pages the Japanese text, where the device has its glyphs, and the
// romanised one, where it has not; in the Japanese pages the Japanese text.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct entry {
  const char* name;
  std::string text;
  std::string romaji;
};

// A message's first line: what follows it (rid-image's list of the VQ.EXE
// it found) is no text of the table's.
std::string first_line(const std::string& s) {
  return s.substr(0, s.find('\n'));
}

// Every kind's words, and its words for another subject where it has them.
const std::vector<entry>& table() {
  static const std::vector<entry> messages = {
#define MESSAGE(name, status, text, romaji) \
  {#name, first_line(text), first_line(romaji)},
#define SUBJECT_FORM(name, text, romaji) \
  {#name, first_line(text), first_line(romaji)},
#include "core/messages.def"
#undef SUBJECT_FORM
#undef MESSAGE
  };
  return messages;
}

// A text as a page may show it: with "%s" for the subject, or, said of
// VQ.EXE in the current folder, with "VQ.exe" in its place.
std::vector<std::string> forms_of(const std::string& text) {
  std::vector<std::string> forms = {text};
  std::size_t at = text.find("%s");
  if (at != std::string::npos)
    forms.push_back(text.substr(0, at) + "VQ.exe" + text.substr(at + 2));
  return forms;
}

void append_utf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// A message as a page writes it, in the table's terms: \[uXXXX] escapes as
// UTF-8, and the name in italics, \fIname\fP, as "%s".
std::string as_in_table(const std::string& troff) {
  static const std::regex italic(R"(\\fI[a-z]+\\fP)");
  std::string s = std::regex_replace(troff, italic, "%s");
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 3, "\\[u") == 0 && i + 8 <= s.size() && s[i + 7] == ']') {
      append_utf8(out, std::stoul(s.substr(i + 3, 4), nullptr, 16));
      i += 7;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// What the pages show: (Japanese, romaji) pairs from the English pages'
// .ie/.el lines, and the texts of their .B lines.
struct shown {
  std::set<std::pair<std::string, std::string>> pairs;
  std::set<std::string> english_b, japanese_b;
};

shown read_pages() {
  static const std::regex ie(R"(^\.ie \\n\[JP\] \\fB(.*)\\fP$)");
  static const std::regex el(R"(^\.el \\fB(.*)\\fP \(in Japanese\)$)");
  static const std::regex b(R"re(^\.B "(.*)"$)re");
  shown s;
  for (const char* program :
       {"rid", "rid-show", "rid-save", "rid-make", "rid-image"}) {
    std::string doc = std::string(RID_DOC) + "/" + program;
    std::vector<std::string> en = lines_of(doc + ".1");
    std::smatch m, n;
    for (std::size_t i = 0; i < en.size(); ++i) {
      if (std::regex_match(en[i], m, b)) s.english_b.insert(as_in_table(m[1]));
      if (!std::regex_match(en[i], m, ie)) continue;
      EXPECT_TRUE(i + 1 < en.size() && std::regex_match(en[i + 1], n, el))
          << doc << ".1:" << i + 2 << ": no romaji after the Japanese";
      s.pairs.insert({as_in_table(m[1]), as_in_table(n[1])});
    }
    for (const std::string& line : lines_of(doc + ".ja.1"))
      if (std::regex_match(line, m, b)) s.japanese_b.insert(as_in_table(m[1]));
  }
  return s;
}

TEST(manual_pages, show_every_message_as_the_table_has_it) {
  shown pages = read_pages();
  for (const entry& e : table()) {
    if (e.text == "%s") continue;  // rid-show's listing
    const std::vector<std::string> texts = forms_of(e.text);
    const std::vector<std::string> romaji = forms_of(e.romaji);
    bool english = false, japanese = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      english = english || (e.text == e.romaji
                                ? pages.english_b.count(texts[i]) > 0
                                : pages.pairs.count({texts[i], romaji[i]}) > 0);
      japanese = japanese || pages.japanese_b.count(texts[i]) > 0;
    }
    EXPECT_TRUE(english) << e.name << ": no .ie/.el pair of \"" << e.text
                         << "\" and \"" << e.romaji << "\" in an English page";
    EXPECT_TRUE(japanese) << e.name << ": not in a Japanese page: " << e.text;
  }
}

TEST(manual_pages, show_no_message_the_table_lacks) {
  std::set<std::pair<std::string, std::string>> known;
  for (const entry& e : table()) {
    const std::vector<std::string> texts = forms_of(e.text);
    const std::vector<std::string> romaji = forms_of(e.romaji);
    for (std::size_t i = 0; i < texts.size(); ++i)
      known.insert({texts[i], romaji[i]});
  }
  for (const auto& pair : read_pages().pairs)
    EXPECT_TRUE(known.count(pair))
        << "\"" << pair.first << "\" / \"" << pair.second << "\"";
}

}  // namespace
