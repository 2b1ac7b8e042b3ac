/*
 * Tests the layering in kit::Settings. A value set() for the current run beats a pinned one, which
 * beats an environment variable named after the key, which beats the file named by
 * Settings::kFileVariable, which beats a registered default. Tests that change the process
 * environment run in support::reportFromChildProcess and collect mismatches in a Findings, so the
 * parent only checks that the returned report is empty. A broken or missing file shows in
 * fileProblem and leaves defaults in force, and kit::resetAll drops set() values but keeps pins.
 */
#include "platform/foundation/Settings.hpp"

#include <stdlib.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "platform/foundation/Resets.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Settings;

// Collects, in the child process, every value that was not as expected.
class Findings {
 public:
  // A null want means no value is expected; it is compared as nullopt and printed as none.
  void expect(std::string_view key, const std::optional<std::string>& got, const char* want) {
    const std::optional<std::string> wanted =
        want ? std::optional<std::string>(want) : std::nullopt;
    if (got != wanted) {
      text_ << key << ": got " << (got ? "\"" + *got + "\"" : "none") << ", want "
            << (want ? "\"" + std::string(want) + "\"" : "none") << "\n";
    }
  }
  void expectTrue(bool condition, const char* what) {
    if (!condition)
      text_ << what << "\n";
  }
  // An empty text means every expectation held, which the parent checks with EXPECT_EQ(report,
  // "").
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
};

class SettingsTest : public support::TestEnvironment {
 protected:
  // Writes a settings file and names it in the environment: in a child process only (the
  // settings file and the variables are named in the environment, which other threads read).
  void useSettingsFile(const std::string& text) {
    const auto path = tempDir() / "settings.json";
    std::ofstream(path) << text;
    setenv(Settings::kFileVariable, path.c_str(), 1);
    // The shared Settings is reloaded so that it reads the file just named before any value is
    // checked.
    Settings::shared().reload();
  }
};

TEST_F(SettingsTest, EnvironmentBeatsFileWhichBeatsTheDefault) {
  // The variable name is TAVLIN_ followed by the key upper-cased with dots turned to underscores,
  // as both examples show.
  EXPECT_EQ(Settings::environmentVariable("test.service.base_url"), "TAVLIN_TEST_SERVICE_BASE_URL");
  EXPECT_EQ(Settings::environmentVariable("api.token"), "TAVLIN_API_TOKEN");
  const std::string report = support::reportFromChildProcess([this] {
    Findings found;
    Settings& settings = Settings::shared();
    // These defaults are registered inside the child, so they never reach the parent's shared
    // Settings.
    settings.registerDefault("test.service.base_url", "https://default.example");
    settings.registerDefault("test.timeout", "50");
    settings.registerDefault("test.flag", "false");
    found.expect("default", settings.value("test.service.base_url"), "https://default.example");
    found.expect("unknown", settings.value("test.unknown"), nullptr);

    useSettingsFile(R"({"test.service.base_url": "https://file.example", "test.timeout": 30,
                        "test.flag": true})");
    // A file read without trouble reports an empty problem text, not none.
    found.expect("file problem", settings.fileProblem(), "");
    found.expect("from the file", settings.value("test.service.base_url"), "https://file.example");
    // A JSON number and a JSON boolean come back as their text, "30" and "true".
    found.expect("number", settings.value("test.timeout"), "30");
    found.expect("flag", settings.value("test.flag"), "true");

    setenv("TAVLIN_TEST_SERVICE_BASE_URL", "http://127.0.0.1:8080", 1);
    found.expect("environment", settings.value("test.service.base_url"), "http://127.0.0.1:8080");
    // Trace for base_url: the environment gives 8080, the pin 7070 beats it, set 9090 beats the
    // pin, reload drops the set value back to 7070, and unpinning falls back to 8080.
    settings.pin("test.service.base_url", "http://127.0.0.1:7070");
    found.expect("pinned", settings.value("test.service.base_url"), "http://127.0.0.1:7070");
    settings.set("test.service.base_url", "http://127.0.0.1:9090");
    found.expect("set", settings.value("test.service.base_url"), "http://127.0.0.1:9090");
    settings.reload();  // drops what set() put, keeps the rest
    found.expect("set, reloaded", settings.value("test.service.base_url"), "http://127.0.0.1:7070");
    settings.unpin("test.service.base_url");
    found.expect("unpinned", settings.value("test.service.base_url"), "http://127.0.0.1:8080");
    found.expect("file, reloaded", settings.value("test.timeout"), "30");
    return found.text();
  });
  EXPECT_EQ(report, "");
}

TEST_F(SettingsTest, ABrokenSettingsFileIsReportedAndDefaultsHold) {
  const std::string report = support::reportFromChildProcess([this] {
    Findings found;
    Settings& settings = Settings::shared();
    settings.registerDefault("test.timeout", "50");
    // A cut-short object and an array in place of an object must both count as broken and leave
    // the default 50.
    for (const std::string bad : {"{\"test.timeout\": ", "[\"test.timeout\"]"}) {
      useSettingsFile(bad);
      found.expectTrue(settings.fileProblem() != "", "a broken file is not reported");
      found.expect(bad, settings.value("test.timeout"), "50");
    }
    // A named file that does not exist is also reported, and the default still holds.
    setenv(Settings::kFileVariable, (tempDir() / "missing.json").c_str(), 1);
    settings.reload();
    found.expectTrue(settings.fileProblem() != "", "a missing file is not reported");
    found.expect("missing file", settings.value("test.timeout"), "50");
    return found.text();
  });
  EXPECT_EQ(report, "");
}

// The test fixture and the tour hand their folders over so: a pinned value outlasts every reset
// (unlike set()) until it is unpinned, and set() still overrides it for one run.
TEST_F(SettingsTest, APinnedValueOutlastsResetsUntilUnpinned) {
  Settings& settings = Settings::shared();
  settings.registerDefault("test.folder", "/default");
  settings.pin("test.folder", "/pinned");
  settings.set("test.other", "set");
  // resetAll drops test.other's set value but keeps the pin.
  kit::resetAll();
  EXPECT_EQ(settings.value("test.folder"), "/pinned");
  EXPECT_EQ(settings.value("test.other"), std::nullopt);
  settings.set("test.folder", "/set");
  EXPECT_EQ(settings.value("test.folder"), "/set");
  // As with reload, the set value is dropped again and the pin shows through.
  kit::resetAll();
  EXPECT_EQ(settings.value("test.folder"), "/pinned");
  settings.unpin("test.folder");
  // Unpinning a key that was never pinned is accepted.
  settings.unpin("test.never.pinned");
  // With no pin or set value left, the registered default is what remains.
  EXPECT_EQ(settings.value("test.folder"), "/default");
}

}  // namespace
