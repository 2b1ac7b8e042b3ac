#pragma once
// Stand-ins for the SDKs the app only starts at launch: app measurement, crash reports, place
// search and analytics. None reaches the network; each records its call in SdkCallLog and keeps
// what it was given for tests to read.

#include <optional>
#include <string>

namespace kit {

class AppMeasurement {
 public:
  // Configures measurement with the default configuration.
  static void configure();
  static bool isConfigured();
};

class CrashReports {
 public:
  static CrashReports& sharedInstance();
  static int sharedInstanceRequests();
};

class PlaceSearch {
 public:
  static void provideAPIKey(std::string key);
  // The key given, if any.
  static const std::optional<std::string>& apiKey();
};

struct AnalyticsSessionConfiguration {
  bool crashReportingEnabled = false;
  int logLevel = 0;
};

class Analytics {
 public:
  static void startSession(std::string appKey, AnalyticsSessionConfiguration configuration);
  static const std::optional<std::string>& appKey();
  static const std::optional<AnalyticsSessionConfiguration>& configuration();
};

}  // namespace kit
