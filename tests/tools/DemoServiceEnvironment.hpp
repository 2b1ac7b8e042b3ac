#pragma once
// The fixture of the demo service's tests: the test environment with a demo service on a free
// loopback port, its data folder in the test's temporary folder, and the app's service settings
// (and the web site whose pages the app opens) pointing at it. The sample catalogue is made once
// per test program and copied for each test, so every test starts from the same data without
// paying for it again.

#include <httplib.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/Resets.hpp"
#include "platform/foundation/Settings.hpp"
#include "src/api/ApiConfig.hpp"
#include "src/api/AuthenticationService.hpp"
#include "src/model/CurrentUser.hpp"
#include "src/model/User.hpp"
#include "src/shell/AppUtil.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tools/demo-service/DemoService.hpp"
#include "tools/demo-service/SampleCatalogue.hpp"

namespace support {

// A service starting on a thread of its own, held once it has locked its data folder and before
// it reads anything there, until let go; then it binds a free loopback port and serves. Let go
// and waited for on the way out, so that a failed check ends in a failure, not a hang.
class HeldStart {
 public:
  explicit HeldStart(demo::ServiceOptions options) : locked_(lock_.get_future()) {
    options.folderLocked = [this] {
      lock_.set_value();
      go_.get_future().wait();
    };
    thread_ = std::thread([this, options = std::move(options)]() mutable {
      try {
        service_ = std::make_unique<demo::DemoService>(std::move(options));
        if (service_->bind("127.0.0.1", 0) > 0)
          service_->start();
        else
          refusal_ = "could not bind";
      } catch (const std::exception& error) {
        refusal_ = error.what();
      }
    });
  }
  ~HeldStart() { finish(); }
  HeldStart(const HeldStart&) = delete;
  HeldStart& operator=(const HeldStart&) = delete;

  // Whether it holds the folder's lock and waits, within `seconds`.
  bool held(double seconds = 120) {
    return locked_.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
  }
  // Lets it go on, and waits until it serves or was refused.
  void finish() {
    letGo();
    if (thread_.joinable())
      thread_.join();
  }
  // After finish(): what it was refused with, empty when it serves.
  const std::string& refusal() const { return refusal_; }
  demo::DemoService& service() { return *service_; }

 private:
  void letGo() {
    if (!gone_)
      go_.set_value();
    gone_ = true;
  }

  std::promise<void> lock_;
  std::future<void> locked_;
  std::promise<void> go_;
  bool gone_ = false;
  std::unique_ptr<demo::DemoService> service_;
  std::string refusal_;
  std::thread thread_;
};

class DemoServiceEnvironment : public TestEnvironment {
 protected:
  static constexpr char kToken[] = "DemoServiceTestToken0123456789abcdefghijk";
  static constexpr char kDemoPassword[] = "test-password-1";

  void SetUp() override {
    TestEnvironment::SetUp();
    dataFolder_ = tempDir() / "demo";
    makeDataFolder(dataFolder_);
    std::filesystem::copy_file(templateDatabase(), dataFolder_ / "demo.sqlite");
    startService();
  }

  void TearDown() override {
    // The app's client goes first and closes its kept-alive connections, so the service has
    // none to wait out as it stops.
    kit::resetAll();
    stopService();
    TestEnvironment::TearDown();
  }

  // Small enough that a test can go past it cheaply.
  static constexpr std::size_t kTestUploadBytes = 4 * 1024 * 1024;

  // Starts the service on the data folder (again, after stopService(): a restart) and points the
  // app's service and guest addresses and token at it. `maxUploadBytes` is the largest file an
  // upload may carry.
  void startService(std::size_t maxUploadBytes = kTestUploadBytes) {
    auto made = options(dataFolder_);
    made.maxUploadBytes = maxUploadBytes;
    service_ = std::make_unique<demo::DemoService>(std::move(made));
    ASSERT_GT(service_->bind("127.0.0.1", 0), 0);
    service_->start();
    auto& settings = kit::Settings::shared();
    settings.set(tavlin::ApiConfig::kServiceURLSetting, service_->baseURL());
    settings.set(tavlin::ApiConfig::kGuestServiceURLSetting, service_->baseURL());
    settings.set(tavlin::ApiConfig::kTokenSetting, kToken);
    // The service also serves the web pages the app opens (the contest rules), as in scripts/run.
    settings.set(tavlin::AppUtil::kProductWebsiteSetting, service_->baseURL());
  }
  void stopService() { service_.reset(); }

  // Makes `folder` as the service makes its data folder, so that it takes what is put in it.
  static void makeDataFolder(const std::filesystem::path& folder) {
    demo::PrivateFolder made(folder);
    made.stamp();
  }

  demo::DemoService& service() { return *service_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  // A raw request, for what the app never sends: a missing token, wrong types, junk.
  httplib::Result post(const std::string& path,
                       const std::string& body,
                       const std::string& token = kToken,
                       const std::string& contentType = "application/json") {
    httplib::Client client(service_->baseURL());
    httplib::Headers headers;
    if (!token.empty())
      headers.emplace("GlobalToken", token);
    return client.Post(path.c_str(), headers, body, contentType.c_str());
  }
  httplib::Result get(const std::string& path) {
    httplib::Client client(service_->baseURL());
    return client.Get(path.c_str());
  }

  // Runs `start` with a `done` callback and pumps the main queue until it is called.
  template <typename Start>
  void settle(Start start) {
    bool finished = false;
    start([&finished] { finished = true; });
    waitFor([&finished] { return finished; });
  }

  // Signs in through the app's service and makes the account the current user, as the sign-in
  // screen does.
  std::shared_ptr<tavlin::User> signInAs(const std::string& name, const std::string& password) {
    std::optional<nlohmann::json> record;
    settle([&](auto done) {
      tavlin::AuthenticationService::signInWith(
          name, password, [&, done](auto, auto, bool, std::optional<nlohmann::json> account) {
            record = std::move(account);
            done();
          });
    });
    if (!record)
      return nullptr;
    tavlin::currentUser = tavlin::User::parseUser(*record);
    return tavlin::currentUser;
  }
  std::shared_ptr<tavlin::User> signInAsDemo() { return signInAs("demo", kDemoPassword); }

  // How many rows a table holds, read straight from the file.
  std::int64_t rows(const std::string& table) {
    demo::Database db(service_->databaseFile());
    return db.integer("SELECT count(*) FROM " + table).value_or(-1);
  }

  // The catalogue made once for the whole program.
  static std::filesystem::path templateDatabase() {
    static const std::filesystem::path file = [] {
      auto folder = std::filesystem::temp_directory_path() /
                    ("tavlin-demo-template-" + std::to_string(::getpid()));
      std::filesystem::remove_all(folder);
      { demo::DemoService made(options(folder)); }
      // Folded into the main file so one copy carries everything.
      {
        demo::Database db(folder / "demo.sqlite");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      }
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("tavlin-demo-template-" + std::to_string(::getpid())),
                                    ignored);
      });
      return folder / "demo.sqlite";
    }();
    return file;
  }

 private:
  static demo::ServiceOptions options(const std::filesystem::path& folder) {
    demo::ServiceOptions options;
    options.dataFolder = folder;
    options.token = kToken;
    options.demoPassword = kDemoPassword;
    options.catalogueStart = demo::kSampleEpoch;
    // Enough to run a screen's pictures and requests at once.
    options.workerThreads = 64;
    options.databaseConnections = 4;
    options.maxUploadBytes = kTestUploadBytes;
    return options;
  }

  std::filesystem::path dataFolder_;
  std::unique_ptr<demo::DemoService> service_;
};

}  // namespace support
