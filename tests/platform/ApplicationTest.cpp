/*
 * Exercises the application's static quit flag and the way it opens links. A link first has to
 * pass a check on its form; one that passes is recorded as the last opened URL and handed to the
 * configured opener program, while a refused one sets an error text and leaves the record alone.
 * Opener, record and quit flag are shared by the whole process, so the fixture swaps the opener
 * before each test and restores it afterwards. The opener runs as a separate process, which the
 * tests poll for rather than wait on.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include "TempDir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace cascade {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct TempDir : test::TempDir {
  TempDir() : test::TempDir("app") {}
};

class ApplicationTest : public ::testing::Test {
 protected:
  // The opener is a static setting; replacing it keeps tests that set none of their own from
  // launching the desktop's xdg-open.
  void SetUp() override { Application::SetUrlOpener(""); }
  void TearDown() override {
    Application::SetUrlOpener("xdg-open");
    Application::ResetQuit();
  }
};

TEST_F(ApplicationTest, QuitIsAFlag) {
  Application::ResetQuit();
  EXPECT_FALSE(Application::QuitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  Application::ResetQuit();
  EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(ApplicationTest, RefusesAnythingButPlainHttpLinks) {
  // A good link first gives LastOpenedUrl a known value, so the loop can show that a refusal
  // leaves it unchanged.
  ASSERT_TRUE(Application::OpenURL("https://example.com/before"));
  // Covers other schemes, spaces and control characters, DEL (0x7f), non-ASCII bytes, a missing
  // host, and text ahead of the scheme, which a command-line opener could read as an option.
  for (const char* bad :
       {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://example.com/", "mailto:a@b.c",
        "http://x; rm -rf /", "http://example.com/a b", "https://example.com/\ttab",
        "http://example.com/\nline", "http://example.com/\x7f", "http://ex\xC3\xA4mple.com/",
        "http://", "https:///path", "http:example.com", " http://example.com/",
        "--help http://example.com/"}) {
    EXPECT_FALSE(Application::IsOpenableUrl(bad)) << bad;
    EXPECT_FALSE(Application::OpenURL(bad)) << bad;
    EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/before");
    EXPECT_FALSE(Application::LastError().empty());
  }
}

TEST_F(ApplicationTest, AcceptsHttpAndHttpsWithEmptyOpener) {
  EXPECT_TRUE(Application::OpenURL("https://example.com/privacy?lang=de#top"));
  EXPECT_EQ(Application::LastOpenedUrl(), "https://example.com/privacy?lang=de#top");
  // The scheme matches in any case, and the URL is recorded as given, not lowercased.
  EXPECT_TRUE(Application::OpenURL("HTTP://store.example/app/id123"));
  EXPECT_EQ(Application::LastOpenedUrl(), "HTTP://store.example/app/id123");
}

TEST_F(ApplicationTest, SpawnsTheOpenerWithTheUrlAsOneArgument) {
  TempDir dir;
  fs::path script = dir.path / "opener.sh";
  fs::path out = dir.path / "opened.txt";
  {
    // The inner block closes the stream before the script runs: that flushes it, and Linux refuses
    // to execute a file still open for writing.
    std::ofstream s(script);
    // Writes to a temporary name first so the test never reads a half-written file.
    s << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" << out.string() << ".tmp\" && mv \""
      << out.string() << ".tmp\" \"" << out.string() << "\"\n";
  }
  // A file made by ofstream has no execute permission, and the script is started directly.
  fs::permissions(script, fs::perms::owner_all);
  Application::SetUrlOpener(script.string());
  // A shell would expand or split on these characters, so getting them back unchanged shows that
  // none parsed the URL.
  const std::string url = "https://example.com/p?a=1&b=$(touch%20x)'\"";
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Application::OpenURL(url)) << Application::LastError();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);  // does not wait for the opener
  EXPECT_EQ(Application::LastOpenedUrl(), url);
  // Polls for at most 500 x 10 ms = 5 s and stops as soon as the file appears.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(fs::exists(out));
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, url + "|1");
  // The finished opener is collected without waiting.
  for (int i = 0; i < 500 && Application::ReapOpeners() > 0; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  // The output file can appear just before the script exits, so the count of running openers may
  // need a few polls to reach zero.
  EXPECT_EQ(Application::ReapOpeners(), 0);
}

TEST_F(ApplicationTest, MissingOpenerIsReported) {
  Application::SetUrlOpener("/nonexistent/cascade-opener");
  EXPECT_FALSE(Application::OpenURL("https://example.com/"));
  EXPECT_NE(Application::LastError().find("cascade-opener"), std::string::npos)
      << Application::LastError();
}

}  // namespace
}  // namespace cascade
