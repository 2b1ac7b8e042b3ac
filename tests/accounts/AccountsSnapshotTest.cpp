#include <memory>

#include "platform/render/PangoTextMeasure.hpp"
#include "src/accounts/AccountsSamples.hpp"
#include "src/shop/ShopAssets.hpp"
#include "tests/platform/render/ImageComparison.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class AccountsSnapshotTest : public support::TestEnvironment {
 protected:
  void SetUp() override {
    TestEnvironment::SetUp();
    kit::PangoTextMeasure::install();
    tavlin::registerAccountsSamples();
    tavlin::registerShopAssets();  // the app's icons, the profile's info rows' among them
  }
};

// Regenerate with scripts/snapshot --update-goldens and look at the pictures before committing.
TEST_F(AccountsSnapshotTest, TheAccountScreensMatchTheirGoldenImages) {
  for (const char* name : {"new-login", "login-form-validation", "sign-up-validation", "sign-up-extras",
                           "profile-editor", "user-profile",
                           "user-list", "blocked-accounts-empty"}) {
    SCOPED_TRACE(name);
    const auto result = rendertest::compareSampleWithGolden(name);
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
