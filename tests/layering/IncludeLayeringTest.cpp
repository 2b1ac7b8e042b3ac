// Keeps the floors of the source tree pointing one way: each folder includes only its own floor
// and the floors below it. The platform knows nothing of the in-house framework or the app, the
// framework nothing of the app; inside the app the model and the services come first, then the
// shell's shared layer and the shared views, then the feature folders in their order, and last
// the app's composition root, which nothing includes. A feature folder includes another (lower)
// one only for what it embeds, never for a screen it opens: those go through the register of
// screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

// The floors, lowest first. A folder of src/ that is not here is an error of its own, so that a
// new folder gets its floor when it is made.
const std::vector<std::string> kFloors = {
    "platform",      "kelbrin",       "src/model",     "src/api",      "src/shell",
    "src/ui",        "src/posts",     "src/discovery", "src/accounts", "src/shop",
    "src/programme", "src/lookbooks", "src/search",    "src/app"};

// The feature folders: among them a header of a screen (or of a folder's register function) is
// not to be included across folders.
const std::vector<std::string> kFeatureFloors = {"src/posts", "src/discovery", "src/accounts",
                                                 "src/shop",  "src/programme", "src/lookbooks",
                                                 "src/search"};

// Screens that another folder embeds as a child view rather than opens.
const std::vector<std::string> kEmbeddedScreens = {"src/discovery/AllItemsVC.hpp"};

// The path a line includes ("a/b.hpp" of  #include "a/b.hpp"  or  # include <a/b.hpp>), if any.
std::optional<std::string> includedPath(std::string_view line) {
  const auto skipSpace = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
  };
  skipSpace();
  if (!line.starts_with('#'))
    return std::nullopt;
  line.remove_prefix(1);
  skipSpace();
  if (!line.starts_with("include"))
    return std::nullopt;
  line.remove_prefix(7);
  skipSpace();
  if (line.empty() || (line.front() != '"' && line.front() != '<'))
    return std::nullopt;
  const char close = line.front() == '"' ? '"' : '>';
  line.remove_prefix(1);
  const auto end = line.find(close);
  if (end == std::string_view::npos)
    return std::nullopt;
  return std::string(line.substr(0, end));
}

// The floor of a path of the repository, as an index into kFloors; none outside the floors.
std::optional<std::size_t> floorOf(std::string_view path) {
  for (std::size_t i = 0; i < kFloors.size(); ++i)
    if (path.starts_with(kFloors[i] + "/"))
      return i;
  return std::nullopt;
}

bool isFeature(std::size_t floor) {
  return std::find(kFeatureFloors.begin(), kFeatureFloors.end(), kFloors[floor]) !=
         kFeatureFloors.end();
}

// A screen's header, or a folder's register function's: "…VC.hpp", "…Nav.hpp",
// "…ViewController.hpp", "…VCContainer.hpp", "…Screens.hpp".
bool isScreenHeader(std::string_view path) {
  for (std::string_view ending :
       {"VC.hpp", "Nav.hpp", "ViewController.hpp", "VCContainer.hpp", "Screens.hpp"})
    if (path.ends_with(ending))
      return true;
  return false;
}

// What is wrong with `file` (a path relative to the root) including `target`, if anything.
std::optional<std::string> ruleBroken(const std::string& file, const std::string& target) {
  const bool project = target.starts_with("src/") || floorOf(target).has_value();
  if (!project)
    return std::nullopt;
  const auto from = floorOf(file);
  if (!from)
    return "its folder has no floor";
  const auto to = floorOf(target);
  if (!to)
    return "that folder has no floor";
  if (*to > *from)
    return kFloors[*to] + " is above " + kFloors[*from];
  if (*to != *from && isFeature(*from) && isFeature(*to) && isScreenHeader(target) &&
      std::find(kEmbeddedScreens.begin(), kEmbeddedScreens.end(), target) == kEmbeddedScreens.end())
    return "another folder's screen opens through the register of screens";
  return std::nullopt;
}

// Every include under `root` that breaks a rule, as "file:line: include (why)".
std::vector<std::string> violations(const fs::path& root) {
  std::vector<std::string> folders = {"platform", "kelbrin"};
  if (fs::is_directory(root / "src"))
    for (const auto& entry : fs::directory_iterator(root / "src"))
      if (entry.is_directory())
        folders.push_back("src/" + entry.path().filename().string());
  std::sort(folders.begin(), folders.end());

  std::vector<std::string> found;
  for (const auto& folder : folders) {
    if (!fs::is_directory(root / folder))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() ||
          (extension != ".hpp" && extension != ".cpp" && extension != ".h"))
        continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const auto target = includedPath(line);
        if (!target)
          continue;
        if (const auto why = ruleBroken(file, *target))
          found.push_back(file + ":" + std::to_string(number) + ": " + *target + " (" + *why + ")");
      }
    }
  }
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines)
    text += line + "\n";
  return text;
}

class IncludeLayeringTest : public support::TestEnvironment {
 protected:
  void write(const std::string& path, const std::string& text) {
    const fs::path file = tempDir() / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
};

TEST_F(IncludeLayeringTest, TheRepositoryKeepsItsLayers) {
  const auto found = violations(TAVLIN_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << joined(found);
  ASSERT_TRUE(fs::is_directory(fs::path(TAVLIN_SOURCE_DIR) / "src/api"))
      << "scanned the wrong tree";
}

TEST_F(IncludeLayeringTest, AnIncludeAcrossTheLayersIsCaught) {
  struct Case {
    std::string file;
    std::string include;
    bool allowed;
  };
  const Case cases[] = {
      // The platform, the in-house framework, the model and the services.
      {"src/api/AService.cpp", "#include \"src/accounts/SignUpVC.hpp\"", false},
      {"src/api/AService.hpp", "  #  include \"src/shop/DesignerListVC.hpp\"", false},
      {"src/model/Record.cpp", "#include \"src/ui/UIUtil.hpp\"", false},
      {"src/model/Record.cpp", "#include \"src/api/UserService.hpp\"", false},
      {"src/api/AService.cpp", "#include \"src/shell/AppUtil.hpp\"", false},
      {"src/api/AService.cpp", "#include \"src/model/User.hpp\"", true},
      {"src/api/AService.cpp", "#include \"kelbrin/Log.hpp\"", true},
      {"src/api/AService.cpp", "// #include \"src/app/AppUtil.hpp\" was here", true},
      {"kelbrin/Helper.cpp", "#include \"src/model/User.hpp\"", false},
      {"kelbrin/Helper.cpp", "#include \"platform/ui/View.hpp\"", true},
      {"platform/ui/Widget.hpp", "#include \"kelbrin/Log.hpp\"", false},
      {"platform/ui/Widget.hpp", "#include <src/model/User.hpp>", false},
      // The shell's shared layer below the shared views, both below the features.
      {"src/shell/Screens.cpp", "#include \"src/api/AppService.hpp\"", true},
      {"src/shell/Screens.cpp", "#include \"src/ui/UIUtil.hpp\"", false},
      {"src/shell/AppUtil.cpp", "#include \"src/discovery/CollectionsVC.hpp\"", false},
      {"src/ui/UIUtil.cpp", "#include \"src/shell/ViewControllerNavigation.hpp\"", true},
      {"src/ui/UIUtil.cpp", "#include \"src/posts/PostTableCell.hpp\"", false},
      // Nothing includes the app's composition root; it includes everything.
      {"src/ui/UIUtil.cpp", "#include \"src/app/MainTabBC.hpp\"", false},
      {"src/shell/AppUtil.cpp", "#include \"src/app/IntroPageVC.hpp\"", false},
      {"src/search/SearchBar.cpp", "#include \"src/app/AppHooks.hpp\"", false},
      {"src/app/Screen.cpp", "#include \"src/posts/MyVrellVC.hpp\"", true},
      {"src/app/Screen.cpp", "#include \"src/search/SearchScreens.hpp\"", true},
      // The feature folders in their order: posts, discovery, accounts, shop, programme,
      // lookbooks, search.
      {"src/posts/PostRow.cpp", "#include \"src/discovery/ClothItemView.hpp\"", false},
      {"src/discovery/FeedVC.cpp", "#include \"src/posts/PostRowDelegate.hpp\"", true},
      {"src/discovery/FeedVC.cpp", "#include \"src/shop/DesignerTableCell.hpp\"", false},
      {"src/accounts/UserProfileVC.hpp", "#include \"src/discovery/DazzoableView.hpp\"", true},
      {"src/accounts/UserProfileVC.cpp", "#include \"src/shop/DesignerTableCell.hpp\"", false},
      {"src/shop/DiscoverVC.cpp", "#include \"src/search/GenderCategoryCell.hpp\"", false},
      {"src/shop/DiscoverVC.cpp", "#include \"src/programme/RewardTableCell.hpp\"", false},
      {"src/programme/PastWinnersVC.cpp", "#include \"src/discovery/ClothItemCollectionCell.hpp\"",
       true},
      {"src/programme/ContestVC.cpp", "#include \"src/lookbooks/FolioItemsView.hpp\"", false},
      {"src/lookbooks/FavoritesVC.hpp", "#include \"src/shop/DesignerTableCell.hpp\"", true},
      {"src/lookbooks/FavoritesVC.hpp", "#include \"src/search/SearchBar.hpp\"", false},
      {"src/search/GlobalSearchVC.hpp", "#include \"src/accounts/UserTableCell.hpp\"", true},
      // Screens of other folders open through the register, even from above.
      {"src/search/CompleteSearchVC.cpp", "#include \"src/lookbooks/EditFolioNav.hpp\"", false},
      {"src/shop/ShopTabVC.cpp", "#include \"src/discovery/CollectionsVC.hpp\"", false},
      {"src/search/Lists.cpp", "#include \"src/shop/OffersViewController.hpp\"", false},
      {"src/lookbooks/Sheet.cpp", "#include \"src/posts/PostsScreens.hpp\"", false},
      {"src/lookbooks/AddItemsVC.cpp", "#include \"src/discovery/AllItemsVC.hpp\"", true},
      {"src/posts/PostListVC.cpp", "#include \"src/posts/CommentVC.hpp\"", true},
      // A folder of src/ without a floor.
      {"src/extras/Thing.cpp", "#include \"src/model/User.hpp\"", false},
      {"src/ui/UIUtil.cpp", "#include \"src/extras/Thing.hpp\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.include);
    fs::remove_all(tempDir() / "tree");
    write("tree/" + c.file, "#pragma once\n#include <string>\n" + c.include + "\n");
    const auto found = violations(tempDir() / "tree");
    EXPECT_EQ(found.size(), c.allowed ? 0u : 1u) << joined(found);
    if (!c.allowed && found.size() == 1) {
      EXPECT_TRUE(found.front().starts_with(c.file + ":3: ")) << found.front();
    }
  }
}

}  // namespace
