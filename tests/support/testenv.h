#pragma once
// Helpers shared by the tests: a private folder per test process, where rendered images go, and
// waiting for a started program to listen for the request to end.
#include <filesystem>
#include <string>

namespace vnt::test {

// A folder private to this test process; settings, state, data and lock files live below it.
std::filesystem::path TempRoot();

// A fresh empty folder below TempRoot() for one test.
std::filesystem::path FreshDir(const std::string& name);

// The whole file as bytes (empty when it cannot be read).
std::string ReadFileText(const std::filesystem::path& path);

// Where tests leave files for a reviewer to look at (rendered widgets): <build>/test-output.
std::filesystem::path OutputDir();

// Waits (at most 30 s, less once the process has gone) until process `pid` catches SIGTERM, so that
// a program still starting on a loaded machine is asked to end only once it can end cleanly.
void WaitUntilEndRequestHandled(long long pid);

} // namespace vnt::test
