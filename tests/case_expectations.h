#ifndef RID_TESTS_CASE_EXPECTATIONS_H_
#define RID_TESTS_CASE_EXPECTATIONS_H_

// What a case's run must leave: what it prints, and each file's bytes.

#include <string>

#include "case_table.h"

// The message as rid must print it. rid.exe, its output redirected, and
// RID.COM write Shift_JIS with CR LF and the name in code page 932; rid
// writes the locale's encoding, and the name's bytes as they are.
std::string expected_output(const test_case& c, bool foreign,
                            const std::string& temporary);

// The bytes the case's file `f` holds after the run: as laid out, but for a
// file the case expects or patches.
std::string expected_bytes(const test_case& c, const fixture& f);

#endif  // RID_TESTS_CASE_EXPECTATIONS_H_
