// Keeps the layers pointing one way: the platform knows nothing of the in-house framework or the
// app, the framework nothing of the app, and the model and the services no screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;

struct Rule {
  std::string from;                    // a folder of the repository
  std::vector<std::string> forbidden;  // prefixes of include paths it must not use
};

const std::vector<std::string> kScreenFolders = {"src/app/",      "src/ui/",    "src/discovery/",
                                                 "src/accounts/", "src/posts/", "src/lookbooks/",
                                                 "src/shop/",     "src/programme/"};

std::vector<Rule> rules() {
  return {{"platform", {"kelbrin/", "src/"}},
          {"kelbrin", {"src/"}},
          {"src/model", kScreenFolders},
          {"src/api", kScreenFolders}};
}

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

// Every include under `root` that breaks a rule, as "file:line: include".
std::vector<std::string> violations(const fs::path& root) {
  std::vector<std::string> found;
  for (const Rule& rule : rules()) {
    const fs::path folder = root / rule.from;
    if (!fs::is_directory(folder))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() ||
          (extension != ".hpp" && extension != ".cpp" && extension != ".h"))
        continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const auto target = includedPath(line);
        if (!target)
          continue;
        for (const auto& prefix : rule.forbidden) {
          if (target->starts_with(prefix))
            found.push_back(fs::relative(entry.path(), root).string() + ":" +
                            std::to_string(number) + ": " + *target);
        }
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
      {"src/api/AService.cpp", "#include \"src/accounts/SignUpVC.hpp\"", false},
      {"src/api/AService.hpp", "  #  include \"src/shop/DesignerListVC.hpp\"", false},
      {"src/model/Record.cpp", "#include \"src/ui/UIUtil.hpp\"", false},
      {"src/api/AService.cpp", "#include \"src/model/User.hpp\"", true},
      {"src/api/AService.cpp", "#include \"kelbrin/Log.hpp\"", true},
      {"src/api/AService.cpp", "// #include \"src/app/AppUtil.hpp\" was here", true},
      {"kelbrin/Helper.cpp", "#include \"src/model/User.hpp\"", false},
      {"kelbrin/Helper.cpp", "#include \"platform/ui/View.hpp\"", true},
      {"platform/ui/Widget.hpp", "#include \"kelbrin/Log.hpp\"", false},
      {"platform/ui/Widget.hpp", "#include <src/model/User.hpp>", false},
      {"src/app/Screen.cpp", "#include \"src/posts/MyVrellVC.hpp\"", true},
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
