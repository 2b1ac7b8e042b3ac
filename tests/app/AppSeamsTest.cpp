// After the app's hooks are installed, every entry of the register of screens is filled: every
// folder has registered the screens it owns and the shell its own, so no button of the app
// silently opens nothing and no root of the shell is a stand-in.

#include <gtest/gtest.h>

#include "src/app/AppHooks.hpp"
#include "src/app/MenuRows.hpp"
#include "src/shell/Screens.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using tavlin::Screens;

class AppSeamsTest : public support::TestEnvironment {};

TEST_F(AppSeamsTest, InstallFillsEveryEntryOfTheRegister) {
  tavlin::AppHooks::install();
  const auto& s = Screens::shared();
  tavlin::forEachScreensEntry(s, [](const char* name, bool filled) {
    EXPECT_TRUE(filled) << "Screens::" << name << " is empty after install";
  });
  for (std::size_t tab = 0; tab < s.tabs.size(); ++tab)
    EXPECT_TRUE(s.tabs[tab]) << "Screens::tabs[" << tab << "] gives a stand-in";
}

// Every row of the side menu that opens a screen gives one once the app is set up, a screen of
// the register included.
TEST_F(AppSeamsTest, EveryMenuRowOpensAScreenAfterInstall) {
  tavlin::AppHooks::install();
  for (const tavlin::MenuRow& row : tavlin::kMenuRows) {
    if (row.screen) {
      EXPECT_TRUE(row.screen()) << "the menu's row \"" << row.name << "\" opens nothing";
    }
  }
}

}  // namespace
