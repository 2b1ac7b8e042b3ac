#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ui/ExternalBrowser.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::ExternalBrowser;

class ExternalBrowserTest : public support::TestEnvironment {};

TEST_F(ExternalBrowserTest, OnlyHttpAndHttpsAddressesWithAHostCount) {
  const struct {
    const char* url;
    bool web;
  } cases[] = {
      {"https://example.com", true},
      {"HTTP://Example.com/Look?id=1#top", true},
      {"https://ann@example.com:8443/a", true},
      {"http://", false},
      {"https://:80/", false},
      {"https://exa mple.com", false},
      {"https://example.com/\n", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"example.com", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExternalBrowser::isWebAddress(c.url), c.web) << c.url;
}

TEST_F(ExternalBrowserTest, NothingOpensWithoutAnOpenerOrForAnotherScheme) {
  EXPECT_FALSE(ExternalBrowser::hasOpener());
  EXPECT_FALSE(ExternalBrowser::open("https://example.com"));
  int calls = 0;
  ExternalBrowser::setOpener([&](const std::string&) { return ++calls > 0; });
  EXPECT_FALSE(ExternalBrowser::open("file:///etc/passwd"));
  EXPECT_TRUE(ExternalBrowser::open("https://example.com"));
  EXPECT_EQ(calls, 1);
}

// A stand-in xdg-open on the PATH writes the arguments it got, one a line: the address arrives
// as one argument, exactly as given, and nothing in it runs as a command. The PATH is changed in a
// child process, where no other thread reads the environment; the child reports what it saw.
TEST_F(ExternalBrowserTest, TheDesktopOpenerPassesTheAddressAsOneArgument) {
  const auto bin = tempDir() / "bin";
  const auto out = tempDir() / "args.txt";
  const auto marker = tempDir() / "ran";
  std::filesystem::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
           << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const std::string url = "https://example.com/a;touch${IFS}" + marker.string() +
                          "&q=$(touch${IFS}" + marker.string() + ")";

  const std::string report = support::reportFromChildProcess([&] {
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    std::string found;
    if (!ExternalBrowser::openWithDesktop(url))
      found += "not started\n";
    if (ExternalBrowser::openWithDesktop("file:///etc/passwd"))
      found += "a file address was handed over\n";
    if (!support::eventually([&] { return std::filesystem::exists(out); }))
      found += "the browser never wrote the address\n";
    return found;
  });
  EXPECT_EQ(report, "");
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
