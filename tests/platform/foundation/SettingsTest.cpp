#include "platform/foundation/Settings.hpp"

#include <stdlib.h>

#include <fstream>

#include "tests/support/TestEnvironment.hpp"

namespace {

using kit::Settings;

class SettingsTest : public support::TestEnvironment {
 protected:
  void TearDown() override {
    unsetenv(Settings::kFileVariable);
    unsetenv("TAVLIN_TEST_SERVICE_BASE_URL");
    TestEnvironment::TearDown();
  }

  void useSettingsFile(const std::string& text) {
    const auto path = tempDir() / "settings.json";
    std::ofstream(path) << text;
    setenv(Settings::kFileVariable, path.c_str(), 1);
    Settings::shared().reload();
  }
};

TEST_F(SettingsTest, EnvironmentBeatsFileWhichBeatsTheDefault) {
  Settings& settings = Settings::shared();
  settings.registerDefault("test.service.base_url", "https://default.example");
  settings.registerDefault("test.timeout", "50");
  settings.registerDefault("test.flag", "false");
  EXPECT_EQ(settings.string("test.service.base_url"), "https://default.example");
  EXPECT_EQ(settings.value("test.unknown"), std::nullopt);
  EXPECT_EQ(settings.string("test.unknown"), "");

  useSettingsFile(R"({"test.service.base_url": "https://file.example", "test.timeout": 30,
                      "test.flag": true})");
  EXPECT_EQ(settings.fileProblem(), "");
  EXPECT_EQ(settings.string("test.service.base_url"), "https://file.example");
  EXPECT_EQ(settings.string("test.timeout"), "30");
  EXPECT_EQ(settings.string("test.flag"), "true");

  EXPECT_EQ(Settings::environmentVariable("test.service.base_url"), "TAVLIN_TEST_SERVICE_BASE_URL");
  EXPECT_EQ(Settings::environmentVariable("api.token"), "TAVLIN_API_TOKEN");
  setenv("TAVLIN_TEST_SERVICE_BASE_URL", "http://127.0.0.1:8080", 1);
  EXPECT_EQ(settings.string("test.service.base_url"), "http://127.0.0.1:8080");

  settings.set("test.service.base_url", "http://127.0.0.1:9090");
  EXPECT_EQ(settings.string("test.service.base_url"), "http://127.0.0.1:9090");
  settings.reload();  // drops what set() put, keeps the rest
  EXPECT_EQ(settings.string("test.service.base_url"), "http://127.0.0.1:8080");
  EXPECT_EQ(settings.string("test.timeout"), "30");
}

TEST_F(SettingsTest, ABrokenSettingsFileIsReportedAndDefaultsHold) {
  Settings& settings = Settings::shared();
  settings.registerDefault("test.timeout", "50");
  for (const std::string bad : {"{\"test.timeout\": ", "[\"test.timeout\"]"}) {
    useSettingsFile(bad);
    EXPECT_NE(settings.fileProblem(), "") << bad;
    EXPECT_EQ(settings.string("test.timeout"), "50") << bad;
  }
  setenv(Settings::kFileVariable, (tempDir() / "missing.json").c_str(), 1);
  settings.reload();
  EXPECT_NE(settings.fileProblem(), "");
  EXPECT_EQ(settings.string("test.timeout"), "50");
}

}  // namespace
