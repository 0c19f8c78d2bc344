#include "case_exclusions.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// A name DOS takes as it is: up to 8 characters, a dot and up to 3, of the
// ASCII letters, digits and the few marks DOS allows.
bool is_8_3(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  auto plain = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(), [](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch)) ||
             std::string("_-!#$&'()@^{}~").find(ch) != std::string::npos;
    });
  };
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && plain(base) &&
         plain(ext);
}

}  // namespace

std::string dos_name(std::string s) {
  for (char& ch : s)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

std::string foreign_exclusion(const test_case& c, bool dos) {
  if (dos && c.program == "rid-image") return "DOS mounts its own disks";
  if (!c.fault.empty() || c.max_files >= 0 || c.max_file_size >= 0)
    return "faults are preloaded into, and limits set on, Linux processes";
  for (const fixture& f : c.files)
    if (f.mode >= 0) return "Unix permission bits";
  if (c.terminal)
    return "a terminal of a Unix process; Windows' console shows Japanese "
           "whatever the locale";
  if (!c.posix_only.empty() || !dos) return c.posix_only;
  if (!c.not_dos.empty()) return c.not_dos;
  if (!c.closed.empty() || !c.stdout_path.empty())
    return "descriptors, pipes and devices of a Unix process";
  std::set<std::string> seen;
  for (const fixture& f : c.files) {
    if (f.kind == fixture::link || f.kind == fixture::fifo)
      return "links and FIFOs";
    if (!is_8_3(f.name)) return "names that are not 8.3";
    if (!seen.insert(dos_name(f.name)).second)
      return "names differing only in case";
  }
  for (const std::string& a : c.args)
    if (!is_8_3(a)) return "names that are not 8.3";
  return {};
}

std::string node_exclusion(const test_case& c) {
  if (!c.fault.empty() || c.max_files >= 0 || c.max_file_size >= 0)
    return "faults are preloaded into, and limits set on, the programs' own "
           "calls of the C library";
  if (!c.closed.empty() || c.stdout_path == "broken-pipe")
    return "node holds its standard descriptors itself";
  return {};
}
