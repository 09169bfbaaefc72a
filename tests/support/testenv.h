#pragma once
// Helpers shared by the tests: a private folder per test process and where rendered images go.
#include <filesystem>
#include <string>

namespace vnt::test {

// A folder private to this test process; settings, state, data and lock files live below it.
std::filesystem::path TempRoot();

// A fresh empty folder below TempRoot() for one test.
std::filesystem::path FreshDir(const std::string& name);

// Where tests leave files for a reviewer to look at (rendered widgets): <build>/test-output.
std::filesystem::path OutputDir();

} // namespace vnt::test
