#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/ExternalBrowser.hpp"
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
      {"https://example.com:8443/a", true},
      {"https://b\xc3\xbc"
       "cher.example/a",
       true},
      // A user name shows one host and opens another.
      {"https://ann@example.com:8443/a", false},
      {"https://shop.example@evil.example/coat", false},
      {"https://shop.example:pw@evil.example", false},
      {"http://", false},
      {"https://:80/", false},
      {"https://example.com:/a", false},
      {"https://example.com:8o/a", false},
      {"https://example.com:123456", false},
      {"https://.example.com", false},
      {"https://exa_mple.com", false},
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
  std::vector<bool> answers;
  const auto record = [&](bool opened) { answers.push_back(opened); };
  EXPECT_FALSE(ExternalBrowser::hasOpener());
  ExternalBrowser::open("https://example.com", record);
  EXPECT_EQ(answers, std::vector<bool>{false}) << "no opener: not opened, said at once";
  std::vector<std::string> handed;
  ExternalBrowser::setOpener([&](const std::string& url, ExternalBrowser::Completion done) {
    handed.push_back(url);
    done(true);
  });
  ExternalBrowser::open("file:///etc/passwd", record);
  ExternalBrowser::open("https://shop.example@evil.example/coat", record);
  ExternalBrowser::open("https://example.com", record);
  EXPECT_EQ(handed, std::vector<std::string>{"https://example.com"});
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
}

// A stand-in xdg-open writes the arguments it got, one a line: the address arrives as one
// argument, exactly as given, and nothing in it runs as a command.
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
  ExternalBrowser::setDesktopProgram((bin / "xdg-open").string());
  const std::string url = "https://example.com/a;touch${IFS}" + marker.string() +
                          "&q=$(touch${IFS}" + marker.string() + ")";

  std::vector<bool> answers;
  ExternalBrowser::openWithDesktop(url, [&](bool opened) { answers.push_back(opened); });
  ASSERT_TRUE(queue().runUntil([&] { return !answers.empty(); }, 30))
      << "no answer after xdg-open exited";
  EXPECT_EQ(answers, std::vector<bool>{true})
      << "a browser that took the address was told as not opened";
  ASSERT_TRUE(support::eventually([&] { return std::filesystem::exists(out); }))
      << "the browser never wrote the address";
  ExternalBrowser::openWithDesktop("file:///etc/passwd",
                                   [&](bool opened) { answers.push_back(opened); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false})) << "a file address was not refused at once";
  std::ifstream in(out);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// xdg-open that finds no browser exits with 3; one that runs the browser itself stays until the
// browser ends. The first is told as not opened once it exits; the second counts as opened once
// the hand-over time has passed, and its later exit, whatever its status, changes nothing.
TEST_F(ExternalBrowserTest, TheDesktopOpenerAnswersFromXdgOpensExit) {
  const auto bin = tempDir() / "bin";
  const auto release = tempDir() / "release";
  const auto exited = tempDir() / "exited";
  std::filesystem::create_directories(bin);
  {
    // Exits 3 at once, or, for an address ending in "/stays", once `release` appears.
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\ncase \"$1\" in */stays)\n  i=0\n  while [ ! -e '" << release.string()
           << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n  touch '" << exited.string()
           << "'\nesac\nexit 3\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  ExternalBrowser::setDesktopProgram((bin / "xdg-open").string());
  // The stand-in that waits is let go however the test ends.
  struct Release {
    std::filesystem::path file;
    ~Release() { std::ofstream(file.string()).put('\n'); }
  } letGo{release};

  std::vector<bool> failing;
  ExternalBrowser::openWithDesktop("https://example.com/none",
                                   [&](bool opened) { failing.push_back(opened); });
  ASSERT_TRUE(queue().runUntil([&] { return !failing.empty(); }, 30))
      << "no answer after xdg-open exited with 3";
  ASSERT_EQ(failing, std::vector<bool>{false}) << "xdg-open's exit status 3 was told as opened";

  std::vector<bool> staying;
  ExternalBrowser::openWithDesktop("https://example.com/stays",
                                   [&](bool opened) { staying.push_back(opened); });
  queue().runUntilIdle();
  ASSERT_TRUE(staying.empty()) << "answered before xdg-open exited or the hand-over time passed";
  clock().advance(ExternalBrowser::kHandOverSeconds);
  ASSERT_EQ(staying, std::vector<bool>{true})
      << "an xdg-open still running after the hand-over time was not opened";
  std::ofstream(release.string()).put('\n');
  ASSERT_TRUE(support::eventually([&] { return std::filesystem::exists(exited); }))
      << "the stand-in never exited";
  // The exit's report reaches the queue as a task of its own.
  ASSERT_TRUE(support::eventually([&] { return queue().pendingTaskCount() > 0; }))
      << "the late exit was never reported";
  queue().runUntilIdle();
  EXPECT_EQ(staying, std::vector<bool>{true}) << "the late exit answered a second time";
}

}  // namespace
