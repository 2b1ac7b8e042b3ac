// The signed-out forms keep the phone upright, whichever opens them.

#include <gtest/gtest.h>

#include <memory>

#include "src/accounts/LoginVC.hpp"
#include "src/accounts/NewLoginVC.hpp"
#include "src/accounts/ResetPasswordVC.hpp"
#include "src/accounts/SignUpVC.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// The fixture adds nothing of its own, so each test gets only the shared environment's setup and
// teardown.
class SignedOutFormsTest : public support::TestEnvironment {};

TEST_F(SignedOutFormsTest, EachIsPortraitOnly) {
  // The four forms are built but never presented, because only their orientation answers are read.
  // Holding them as base-class pointers lets one loop check each.
  const std::shared_ptr<kit::ViewController> forms[] = {
      std::make_shared<tavlin::NewLoginVC>(), std::make_shared<tavlin::LoginVC>(),
      std::make_shared<tavlin::ResetPasswordVC>(), std::make_shared<tavlin::SignUpVC>()};
  for (const auto& form : forms) {
    SCOPED_TRACE(typeid(*form).name());
    // Both the allowed-orientation mask and the preferred presentation orientation must be
    // portrait. A form that allowed landscape but preferred portrait still fails here.
    EXPECT_EQ(form->supportedInterfaceOrientations(), kit::InterfaceOrientationMask::portrait);
    EXPECT_EQ(form->preferredInterfaceOrientationForPresentation(),
              kit::InterfaceOrientation::portrait);
  }
}

}  // namespace
