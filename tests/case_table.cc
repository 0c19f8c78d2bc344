#include "case_table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>

#include "harness.h"

namespace {

// Byte i of every generated file; no stretch of it looks like the marker.
char filler(std::size_t i) {
  return static_cast<char>((i * 31 + 7) & 0xff);
}

int hex_digit(char c) {
  if (std::isdigit(static_cast<unsigned char>(c))) return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw std::runtime_error(std::string("not a hex digit: ") + c);
}

// Splits a line into words; a word may be quoted, and \xHH, \0, \\ and \"
// stand for one byte inside quotes.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string w;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ')
        w += line[i++];
    } else {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
          w += line[i];
        } else if (line[++i] == 'x') {
          w += static_cast<char>(hex_digit(line[i + 1]) * 16 +
                                 hex_digit(line[i + 2]));
          i += 2;
        } else {
          w += line[i] == '0' ? '\0' : line[i];
        }
      }
      if (i == line.size()) throw std::runtime_error("unclosed quote");
      ++i;
    }
    out.push_back(w);
  }
  return out;
}

// What a table defines by name: pieces of files, and lines of cases with
// the number of each.
struct definitions {
  std::map<std::string, std::vector<std::string>> pieces;
  std::map<std::string, std::vector<std::pair<int, std::string>>> lines;
};

// file NAME PIECE... where a piece is size N, marker@OFFSET, put@OFFSET TEXT,
// hex@OFFSET DIGITS, blanks@OFFSET N, zeros@OFFSET N, mode OCTAL or the
// name of a fixture's
// pieces, each laid over what comes before.
fixture parse_file(const std::vector<std::string>& w,
                   const definitions& defined) {
  fixture f;
  f.name = w.at(1);
  std::vector<std::string> pieces(w.begin() + 2, w.end());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (auto n = defined.pieces.find(pieces[i]); n != defined.pieces.end()) {
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                    n->second.begin(), n->second.end());
      --i;
      continue;
    }
    const std::string& piece = pieces[i];
    auto put = [&](std::size_t at, const std::string& bytes) {
      if (f.bytes.size() < at + bytes.size()) f.bytes.resize(at + bytes.size());
      f.bytes.replace(at, bytes.size(), bytes);
    };
    if (piece == "mode") {
      f.mode = std::stoi(pieces.at(++i), nullptr, 8);
    } else if (piece == "size") {
      std::size_t n = std::stoul(pieces.at(++i));
      f.bytes.resize(n);
      for (std::size_t k = 0; k < n; ++k)
        f.bytes[k] = filler(k);
    } else if (piece.rfind("hex@", 0) == 0) {
      const std::string& h = pieces.at(++i);
      if (h.size() % 2) throw std::runtime_error("odd number of hex digits");
      std::string bytes;
      for (std::size_t k = 0; k + 1 < h.size(); k += 2)
        bytes += static_cast<char>(hex_digit(h[k]) * 16 + hex_digit(h[k + 1]));
      put(std::stoul(piece.substr(4)), bytes);
    } else if (piece.rfind("marker@", 0) == 0) {
      put(std::stoul(piece.substr(7)), palette_marker);
    } else if (piece.rfind("put@", 0) == 0) {
      put(std::stoul(piece.substr(4)), pieces.at(++i));
    } else if (piece.rfind("blanks@", 0) == 0) {
      put(std::stoul(piece.substr(7)),
          std::string(std::stoul(pieces.at(++i)), ' '));
    } else if (piece.rfind("zeros@", 0) == 0) {
      put(std::stoul(piece.substr(6)),
          std::string(std::stoul(pieces.at(++i)), '\0'));
    } else {
      throw std::runtime_error("unknown piece " + piece);
    }
  }
  return f;
}

// One line of a case, its key the first word.
void add_line(test_case& c, const std::string& line,
              const definitions& defined) {
  std::vector<std::string> w = words(line);
  const std::string& key = w[0];
  std::string rest = line.substr(std::min(line.size(), key.size() + 1));
  if (key == "file") {
    c.files.push_back(parse_file(w, defined));
  } else if (key == "dir" || key == "fifo" || key == "link") {
    fixture f;
    f.kind = key == "dir"    ? fixture::dir
             : key == "fifo" ? fixture::fifo
                             : fixture::link;
    f.name = w.at(1);
    if (f.kind == fixture::link) f.bytes = w.at(2);
    c.files.push_back(f);
  } else if (key == "run") {
    c.args.assign(w.begin() + 1, w.end());
  } else if (key == "locale") {
    c.locale = w.at(1);
  } else if (key == "env") {
    c.env.assign(w.begin() + 1, w.end());
  } else if (key == "files-open") {
    c.max_files = std::stoi(w.at(1));
  } else if (key == "file-size-limit") {
    c.max_file_size = std::stol(w.at(1));
  } else if (key == "temporary") {
    c.temporary = true;
  } else if (key == "terminal") {
    c.terminal = true;
  } else if (key == "own-user") {
    c.own_user = true;
  } else if (key == "stdout") {
    c.stdout_path = w.at(1);
  } else if (key == "closed") {
    for (std::size_t i = 1; i < w.size(); ++i)
      c.closed.push_back(std::stoi(w[i]));
  } else if (key == "fault") {
    c.fault = w.at(1);
  } else if (key == "posix-only") {
    c.posix_only = rest;
  } else if (key == "not-dos") {
    c.not_dos = rest;
  } else if (key == "expect") {
    c.expects.push_back(parse_file(w, defined));
  } else if (key == "encoding") {
    c.encoding = w.at(1);
  } else if (key == "says") {
    bool quoted = rest.size() > 1 && rest.front() == '"' && rest.back() == '"';
    c.says.push_back(quoted ? w.at(1) : rest);
  } else if (key == "program") {
    c.program = w.at(1);
  } else if (key == "exits") {
    c.exits = w.at(1) == "killed" ? -1 : std::stoi(w.at(1));
  } else if (key == "patched") {
    c.patched = w.at(1);
    c.patched_at = std::stol(w.at(2));
  } else {
    throw std::runtime_error("unknown line");
  }
}

}  // namespace

std::vector<test_case> load_cases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  auto mistake = [&](int number, const std::string& what) {
    return std::runtime_error(path + ":" + std::to_string(number) + ": " +
                              what);
  };
  std::vector<test_case> cases;
  definitions defined;
  std::vector<std::pair<int, std::string>>* naming = nullptr;  // lines
  int naming_at = 0;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    try {
      std::vector<std::string> w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      const std::string& key = w[0];
      if (naming) {
        if (key == "end")
          naming = nullptr;
        else
          naming->emplace_back(number, line);
      } else if (key == "fixture") {
        defined.pieces[w.at(1)].assign(w.begin() + 2, w.end());
        parse_file(w, defined);  // to report a mistake here
      } else if (key == "lines") {
        naming = &defined.lines[w.at(1)];
        naming_at = number;
      } else if (key == "case") {
        cases.push_back({});
        cases.back().name = line.substr(std::min(line.size(), key.size() + 1));
        cases.back().line = number;
      } else if (cases.empty()) {
        throw std::runtime_error("no case yet");
      } else if (key == "use") {
        auto n = defined.lines.find(w.at(1));
        if (n == defined.lines.end()) throw std::runtime_error("no such lines");
        for (const auto& [at, text] : n->second) {
          try {
            add_line(cases.back(), text, defined);
          } catch (const std::exception& e) {
            throw mistake(at, e.what());
          }
        }
      } else {
        add_line(cases.back(), line, defined);
      }
    } catch (const std::exception& e) {
      throw mistake(number, e.what());
    }
  }
  if (naming) throw mistake(naming_at, "lines without end");
  return cases;
}

const fixture* find_fixture(const test_case& c, const std::string& name) {
  for (const fixture& f : c.files)
    if (f.name == name) return &f;
  return nullptr;
}

void PrintTo(const test_case& c, std::ostream* os) {
  *os << c.name;
}
