#include "platform/sdk/LaunchSdks.hpp"

#include "platform/foundation/Resets.hpp"
#include "platform/sdk/SdkCallLog.hpp"

namespace kit {

namespace {

struct State {
  bool measurementConfigured = false;
  int crashReportRequests = 0;
  std::optional<std::string> placeSearchKey;
  std::optional<std::string> analyticsKey;
  std::optional<AnalyticsSessionConfiguration> analyticsConfiguration;
};

// The state is created on first use, so the reset registers on the first call to any of these
// functions.
State& state() {
  static State current;
  static const bool registered = registerReset([] { current = State{}; });
  (void)registered;
  return current;
}

}  // namespace

void AppMeasurement::configure() {
  SdkCallLog::record("AppMeasurement.configure");
  state().measurementConfigured = true;
}

bool AppMeasurement::isConfigured() {
  return state().measurementConfigured;
}

CrashReports& CrashReports::sharedInstance() {
  // The instance holds nothing itself; each request only adds to the count kept in State, which
  // the reset clears.
  static CrashReports instance;
  SdkCallLog::record("CrashReports.sharedInstance");
  ++state().crashReportRequests;
  return instance;
}

int CrashReports::sharedInstanceRequests() {
  return state().crashReportRequests;
}

void PlaceSearch::provideAPIKey(std::string key) {
  SdkCallLog::record("PlaceSearch.provideAPIKey");
  state().placeSearchKey = std::move(key);
}

const std::optional<std::string>& PlaceSearch::apiKey() {
  return state().placeSearchKey;
}

void Analytics::startSession(std::string appKey, AnalyticsSessionConfiguration configuration) {
  SdkCallLog::record("Analytics.startSession");
  state().analyticsKey = std::move(appKey);
  state().analyticsConfiguration = configuration;
}

const std::optional<std::string>& Analytics::appKey() {
  return state().analyticsKey;
}

const std::optional<AnalyticsSessionConfiguration>& Analytics::configuration() {
  return state().analyticsConfiguration;
}

}  // namespace kit
