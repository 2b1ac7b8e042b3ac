#pragma once
// Runs part of a test in a child process of its own. The process environment may be written only
// where no other thread runs: the test program's threads (the log's, the HTTP client's) read it
// through the C library at any time, so a test that must change it (the settings file) does so
// in the child, which starts with the calling thread alone. The child starts no thread and keeps
// its work small: a lock another thread held at the fork (the sanitizers' allocator's among them)
// stays held in it for good. A test that needs a stand-in program names it rather than changing
// the PATH (see ExternalBrowser::setDesktopProgram).

#include <functional>
#include <string>

namespace support {

// Runs `check` in a forked child and gives the text it returned (empty when everything was as
// expected), plus a line when the child did not finish normally. The child leaves with _exit():
// nothing of the parent's exit (its threads, its static objects) runs in it.
std::string reportFromChildProcess(const std::function<std::string()>& check);

}  // namespace support
