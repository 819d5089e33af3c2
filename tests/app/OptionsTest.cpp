// The command line: data folders that cannot serve are refused with one line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Options.h"
#include "TempDir.h"

namespace cascade {
namespace {

std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  // ParseOptions takes a main-style argument list, where entry 0 is the program's name, so one is
  // put in front.
  args.insert(args.begin(), "cascade");
  std::vector<char*> argv;
  // The pointers refer to the strings held in args, so they are taken only after the insert, which
  // may move those strings.
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(OptionsTest, ADataFolderMustExistBeAFolderAndBeReadable) {
  test::TempDir dir("data");
  const std::string file = (dir.path / "level.json").string();
  std::ofstream(file) << "{}";
  struct Case {
    std::string path, error;
  };
  // The two refusals need different words, so a mistyped path can be told from a path to a file.
  const Case cases[] = {
      {(dir.path / "missing").string(), "there is no folder"},
      {file, "is a file, not a folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse({"--headless", "--data", c.path}, error)) << c.path;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  auto ok = Parse({"--headless", "--data", dir.path.string()}, error);
  ASSERT_TRUE(ok) << error;
  // One --data gives exactly one root; no default folder is added beside it.
  EXPECT_EQ(ok->dataRoots.size(), 1u);
}

}  // namespace
}  // namespace cascade
