/*
 * Checks echo, which shortens and escapes text before it is repeated in an error message, first
 * directly and then through the dispatcher. The table covers the limit of 32 characters, control
 * characters, backslashes and bytes that are not UTF-8. The fixture registers the window and
 * storage commands over fake windows, and its tests compare whole error texts for an unknown
 * command and an unknown window label.
 */
#include <gtest/gtest.h>

#include "commands/args.h"
#include "commands/storage_commands.h"
#include "commands/window_commands.h"
#include "fake_windows.h"

namespace carvelle::commands {
namespace {

using namespace std::string_literals;

TEST(Echo, ShortEscapedAndWhole) {
  const std::string long32(32, 'a');
  // A byte that is not valid UTF-8 counts as one character towards the limit: of the forty \xe5
  // bytes, 32 are shown as escapes and the ellipsis stands for the other eight.
  const std::pair<std::string, std::string> cases[] = {
      {"ball", "ball"},
      {"", ""},
      {"卡维尔·计数悬浮球", "卡维尔·计数悬浮球"},
      {long32, long32},
      {long32 + "b", long32 + "…"},
      {std::string(40, '\xe5') , "\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5"
                                 "\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5\\xe5…"},
      {"a\0b"s, "a\\u0000b"},
      {"line\nbreak\ttab\x7f", "line\\u000abreak\\u0009tab\\u007f"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2\x85next", "\\u0085next"},
      {"\xe2\x80\xae" "evil", "\\u202eevil"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate is not UTF-8
      {"\xf0\x9f\x90\xb1 cat", "\xf0\x9f\x90\xb1 cat"},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(echo(in), expected) << in;
  // Thirty-two characters, not bytes: CJK text is cut by characters.
  std::string cjk;
  for (int i = 0; i < 40; ++i) cjk += "卡";
  EXPECT_EQ(echo(cjk), cjk.substr(0, 32 * 3) + "…");
}

// Member order matters here: state is built from windows and clock, and main refers to a window
// inside windows, so those must be declared first.
struct ErrorEchoTest : ::testing::Test {
  carvelle::testing::FakeWindows windows;
  carvelle::testing::ManualScheduler clock;
  MainWindowState state{windows, clock};
  StorageEnvironment storage;
  Dispatcher dispatcher;
  carvelle::testing::FakeWindow& main = windows.add("main");

  ErrorEchoTest() {
    dispatcher.add(windowCommands(state));
    dispatcher.add(storageCommands(storage));
  }
  // Dispatches as the main window and returns the error text. EXPECT_FALSE lets the helper go on
  // after a wrong success, so the caller's comparison is reported too.
  std::string error(const std::string& name, const Json& args) {
    CallContext context{&main, &windows};
    const auto r = dispatcher.dispatch(name, args, context);
    EXPECT_FALSE(r.ok);
    return r.error;
  }
};

TEST_F(ErrorEchoTest, ErrorTextsRepeatOnlyAShortPrefixOfTheArgument) {
  const std::string huge(10 * 1024 * 1024, 'x');
  const std::string expectedPrefix = std::string(32, 'x') + "…";
  EXPECT_EQ(error(huge, Json::object()), "未知命令：" + expectedPrefix);
  EXPECT_EQ(error("window_show", {{"label", huge}}), "找不到窗口：" + expectedPrefix);
  // A NUL no longer ends the text where C strings would: the rest is there, escaped.
  EXPECT_EQ(error("no\0such"s, Json::object()), "未知命令：no\\u0000such");
  EXPECT_EQ(error("window_show", {{"label", "ba\0ll"s}}), "找不到窗口：ba\\u0000ll");
}

}  // namespace
}  // namespace carvelle::commands
