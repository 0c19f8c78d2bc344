#ifndef RID_TESTS_CASE_EXCLUSIONS_H_
#define RID_TESTS_CASE_EXCLUSIONS_H_

// Why a case cannot hold for a build other than the native one; each rule
// is written in the head of cases.txt too.

#include <string>

#include "case_table.h"

// Why the case cannot hold for rid.exe under Wine, or with `dos` for the
// DOS programs in an emulator; empty where it can.
std::string foreign_exclusion(const test_case& c, bool dos);

// Why the case cannot hold for the programs run by node; empty where it
// can.
std::string node_exclusion(const test_case& c);

// The name as DOS holds it, in upper case.
std::string dos_name(std::string s);

#endif  // RID_TESTS_CASE_EXCLUSIONS_H_
