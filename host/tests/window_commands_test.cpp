/*
 * Drives the window and shell commands by name through a real Dispatcher, with fake windows that
 * log what was done to them and a clock that moves only when a test advances it. A test calls a
 * command with JSON arguments as if from the page of one window, then compares the result, the
 * window logs and the shared main-window state. Larger groups of commands are written as tables,
 * which one helper runs row by row on the same windows, so a row can see what an earlier row
 * changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/window_commands.h"
#include "fake_windows.h"

namespace carvelle::commands {
namespace {

using namespace std::chrono_literals;
using carvelle::testing::FakeWindow;
using Log = std::vector<std::string>;

// Googletest builds a new fixture for each test, so logs, cloak state and pending timers never
// carry over from one test to the next. The order of the fields matters: `state` is built from
// `windows` and `clock`, and `main` is added to `windows`, so those two must be declared first.
struct WindowCommandsTest : ::testing::Test {
  carvelle::testing::FakeWindows windows;
  carvelle::testing::ManualScheduler clock;
  MainWindowState state{windows, clock};
  Dispatcher dispatcher;
  // Tests add "ball" later and go on using this reference, so adding a window must not move the
  // earlier ones.
  FakeWindow& main = windows.add("main");
  std::vector<std::string> opened;

  WindowCommandsTest() {
    dispatcher.add(windowCommands(state));
    // Stands in for the system's URL opener: it records the URL and returns an empty text, which
    // open_url reports as success.
    dispatcher.add(shellCommands([this](const std::string& url) {
      opened.push_back(url);
      return std::string();
    }));
  }
  // Without `from` the call comes from "main"; a null window therefore can't be tested through
  // this helper. The context also carries `windows`, where a command looks up a window named by
  // "label".
  CommandResult call(const std::string& name, Json args = Json::object(), platform::Window* from = nullptr) {
    CallContext context{from ? from : &main, &windows};
    return dispatcher.dispatch(name, args, context);
  }
};

// The clock stops 1 ms short of the limit and then lands on it, so a timer that is early or late
// by a single step fails. The timer also shows the window after uncloaking it, as the last log
// entry demands.
TEST_F(WindowCommandsTest, CloakSafetyTimerUncloaksAfterTenSeconds) {
  ASSERT_TRUE(call("set_window_cloaked", {{"cloaked", true}}).ok);
  EXPECT_TRUE(main.cloaked);
  clock.advance(9999ms);
  EXPECT_TRUE(main.cloaked);
  clock.advance(1ms);
  EXPECT_FALSE(main.cloaked);
  EXPECT_FALSE(state.isMainCloaked());
  EXPECT_EQ(main.log, (Log{"cloak", "uncloak", "show"}));
}

TEST_F(WindowCommandsTest, ANewerCloakOutlivesTheOlderTimer) {
  call("set_window_cloaked", {{"cloaked", true}});
  // The second cloak starts at 6 s. The next advance brings the clock to 11 s, past the first
  // timer's due time but before the second one's at 16 s.
  clock.advance(6s);
  call("set_window_cloaked", {{"cloaked", true}});
  clock.advance(5s);  // the first timer fires at 10 s and must leave the newer cloak alone
  EXPECT_TRUE(main.cloaked);
  // Now the clock stands at 16 s exactly, when the second cloak's own ten seconds are over.
  clock.advance(5s);
  EXPECT_FALSE(main.cloaked);

  // Uncloaked by the page in time: the timer does nothing.
  call("set_window_cloaked", {{"cloaked", true}});
  call("set_window_cloaked", {{"cloaked", false}});
  // Clears the entries of the cloaks above, so whatever is logged from here on can only come from
  // a timer.
  main.log.clear();
  clock.advance(11s);
  EXPECT_TRUE(main.log.empty());
}

// The window's own error text reaches the caller unchanged, and a cloak that failed must not count
// as one: the generation stays 0 and the main window is not marked as cloaked.
TEST_F(WindowCommandsTest, CloakFailureKeepsTheStateAndOtherWindowsHaveNoTimer) {
  main.cloakError = "cloak failed";
  EXPECT_EQ(call("set_window_cloaked", {{"cloaked", true}}).error, "cloak failed");
  EXPECT_EQ(state.generation(), 0u);
  EXPECT_FALSE(state.isMainCloaked());

  FakeWindow& ball = windows.add("ball");
  ASSERT_TRUE(call("set_window_cloaked", {{"cloaked", true}}, &ball).ok);
  EXPECT_TRUE(ball.cloaked);
  // Covers both halves of the test: neither the failed cloak of "main" nor the successful one of
  // "ball" may leave a task on the clock.
  EXPECT_TRUE(clock.tasks.empty());
}

// The second call succeeds but does nothing, even though it asks for full screen: no "cloak" or
// "fullscreen" entry appears. The startup fallback respects the same mark and leaves a revealed
// window alone.
TEST_F(WindowCommandsTest, RevealHappensOnce) {
  ASSERT_TRUE(call("reveal_main_window", {{"fullscreen", false}}).ok);
  ASSERT_TRUE(call("reveal_main_window", {{"fullscreen", true}}).ok);
  EXPECT_EQ(main.log, (Log{"show", "focus"}));
  startupFallback(state, windows);
  EXPECT_EQ(main.log, (Log{"show", "focus"}));
}

// The order is the point: the window is cloaked before it goes full screen and is shown. It is
// still cloaked when the command returns, so the reveal itself does not lift the cloak.
TEST_F(WindowCommandsTest, FullScreenRevealCloaksFirst) {
  call("reveal_main_window", {{"fullscreen", true}});
  EXPECT_EQ(main.log, (Log{"cloak", "fullscreen", "show", "focus"}));
  EXPECT_TRUE(state.isMainCloaked());
}

// With no reveal from the page, the fallback takes the same four steps as a full-screen reveal and
// marks the window as revealed.
TEST_F(WindowCommandsTest, StartupFallback) {
  startupFallback(state, windows);
  EXPECT_EQ(main.log, (Log{"cloak", "fullscreen", "show", "focus"}));
  EXPECT_TRUE(state.wasRevealed());

  // Cloaked by the page: the fallback leaves the window alone.
  carvelle::testing::FakeWindows other;
  // A second set of fakes is needed because the fixture's window is revealed by now, and the
  // fallback would skip it for that reason instead of for the cloak.
  carvelle::testing::ManualScheduler otherClock;
  MainWindowState cloakedState(other, otherClock);
  FakeWindow& hidden = other.add("main");
  cloakedState.setCloaked(hidden, true);
  hidden.log.clear();
  startupFallback(cloakedState, other);
  EXPECT_TRUE(hidden.log.empty());
  // Skipping the window does not use up the reveal, so it still counts as not revealed.
  EXPECT_FALSE(cloakedState.wasRevealed());
}

// What one command did: the lines it left in the logs of "main" and "ball",
// and its answer, or its error (and then nothing in either log).
struct Effect {
  Log main, ball;
  // Null is also the value of a command that has nothing to answer, so the row for a window
  // without a monitor, answers(nullptr), expects the same as acts({}).
  Json value = nullptr;
  std::string error;
};
// Each of these three builders fills in one kind of outcome and leaves the rest empty. The empty
// parts are compared too, so a question that touches a window, or a refusal that acts first, fails
// its row.
Effect acts(Log main, Log ball = {}) { return {std::move(main), std::move(ball), nullptr, {}}; }
Effect answers(Json value) { return {{}, {}, std::move(value), {}}; }
Effect refuses(std::string error) { return {{}, {}, nullptr, std::move(error)}; }

struct Case {
  const char* command;
  Json args;
  const char* from;  // the window whose page calls
  Effect effect;
};

// Runs the rows in order on the same two windows. Only the logs are cleared between rows; other
// window state stays, so the order of rows can matter.
void expectEffects(WindowCommandsTest& t, FakeWindow& ball, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    t.main.log.clear();
    ball.log.clear();
    // The string_view makes this compare the characters; `==` on two `const char*` would compare
    // addresses. A name other than "ball" means the main window.
    const CommandResult r = t.call(c.command, c.args, std::string_view(c.from) == "ball" ? &ball : &t.main);
    const std::string what = std::string(c.command) + " " + c.args.dump() + " from " + c.from;
    EXPECT_EQ(r.error, c.effect.error) << what;
    // Ties the two fields together: `ok` must be true exactly when no error is expected.
    EXPECT_EQ(r.ok, c.effect.error.empty()) << what;
    EXPECT_EQ(r.value, c.effect.value) << what;
    EXPECT_EQ(t.main.log, c.effect.main) << what;
    EXPECT_EQ(ball.log, c.effect.ball) << what;
  }
}

TEST_F(WindowCommandsTest, CommandsActOnTheCallerOrTheNamedWindow) {
  FakeWindow& ball = windows.add("ball");
  // A "label" wins over the caller: window_hide called from "main" with the label "ball" hides the
  // ball and leaves nothing in main's log. Optional arguments have defaults, such as alpha 255
  // when only "r" is given, and a minimum size with a width but no height removes the minimum.
  // window_set_shadow succeeds without a log entry.
  expectEffects(*this, ball, {
      {"window_show", {}, "main", acts({"show"})},
      {"window_hide", {{"label", "ball"}}, "main", acts({}, {"hide"})},
      {"window_set_always_on_top", {{"value", true}}, "ball", acts({}, {"above"})},
      {"window_set_skip_taskbar", {{"value", true}, {"label", "ball"}}, "main", acts({}, {"skip"})},
      {"window_minimize", {}, "main", acts({"minimize"})},
      {"window_set_focus", {}, "main", acts({"focus"})},
      {"window_start_dragging", {}, "ball", acts({}, {"drag"})},
      {"window_center", {}, "main", acts({"center"})},
      {"window_maximize", {}, "main", acts({"maximize"})},
      {"window_unmaximize", {}, "main", acts({"unmaximize"})},
      {"window_set_fullscreen", {{"fullscreen", true}}, "main", acts({"fullscreen"})},
      {"window_set_decorations", {{"value", false}}, "main", acts({"undecorated"})},
      {"window_set_resizable", {{"value", false}}, "main", acts({"fixed"})},
      {"window_set_size", {{"width", 1044}, {"height", 610}}, "main", acts({"size 1044x610"})},
      // Positions beyond what the window layer takes are clamped to int.
      {"window_set_position", {{"x", -1e12}, {"y", 5}}, "main", acts({"move -2147483648,5"})},
      {"set_window_rect", {{"x", 10}, {"y", 20}, {"width", 1044}, {"height", 610}}, "main", acts({"rect 10,20 1044x610"})},
      {"window_set_background_color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}, "main", acts({"background a=0"})},
      {"window_set_background_color", {{"r", 255}}, "main", acts({"background a=255"})},  // opaque unless told
      {"window_set_min_size", {{"width", 1060}, {"height", 620}}, "main", acts({"min 1060x620"})},
      {"window_set_min_size", {{"width", 1060}}, "main", acts({"no min"})},
      {"window_set_ignore_cursor_events", {{"value", true}}, "ball", acts({}, {"click-through"})},
      {"window_set_title", {{"title", "卡维尔·计数悬浮球"}}, "ball", acts({}, {"title 卡维尔·计数悬浮球"})},
      {"window_set_shadow", {{"value", true}}, "main", acts({})},  // the compositor draws shadows here
      {"window_close", {}, "main", acts({"close"})},
      {"window_destroy", {{"label", "ball"}}, "main", acts({}, {"destroy"})},
  });
}

// Both logs must stay empty, so arguments are checked before a window is touched; set_window_rect,
// for one, may not move the window and then complain about the width. Types are not converted: the
// text "3" is no number and "yes" no boolean.
TEST_F(WindowCommandsTest, RefusedArgumentsActOnNoWindow) {
  FakeWindow& ball = windows.add("ball");
  expectEffects(*this, ball, {
      {"window_show", {{"label", "nope"}}, "main", refuses("找不到窗口：nope")},
      {"webview_set_zoom", {{"factor", 0}}, "main", refuses("缩放倍数超出范围")},
      {"webview_set_zoom", {{"factor", 10.5}}, "main", refuses("缩放倍数超出范围")},
      {"window_set_fullscreen", {{"fullscreen", "yes"}}, "main", refuses("参数 fullscreen 应为布尔值")},
      {"window_set_decorations", {}, "main", refuses("缺少参数 value")},
      {"window_set_background_color", {{"r", 300}}, "main", refuses("参数 r 应在 0–255 之间")},
      {"window_set_size", {{"width", 0}, {"height", 5}}, "main", refuses("窗口尺寸必须大于 0")},
      {"window_set_min_size", {{"width", -1}, {"height", 5}}, "main", refuses("窗口尺寸不能为负")},
      {"set_window_rect", {{"x", 1}, {"y", 2}, {"width", "3"}, {"height", 4}}, "main", refuses("参数 width 应为数字")},
      {"set_window_rect", {{"x", 1}, {"y", 2}, {"width", 0}, {"height", 4}}, "main", refuses("窗口尺寸必须大于 0")},
      {"window_set_title", {{"title", 5}}, "ball", refuses("参数 title 应为字符串")},
  });
}

TEST_F(WindowCommandsTest, QuestionsAnswerForTheCallerOrTheNamedWindow) {
  FakeWindow& ball = windows.add("ball");
  // Inner and outer sizes differ, as do the monitor's height (2160) and its work area's (2100), so
  // an answer taken from the wrong field shows.
  main.inner = {1044, 610};
  main.outer = {1046, 640};
  main.position = {438, 235};
  main.monitor = platform::Monitor{1920, 0, 3840, 2160, 2, 1920, 0, 3840, 2100};
  ball.inner = {220, 230};
  ball.scale = 1.5;
  // Without a monitor, window_current_monitor answers null and not an error.
  ball.monitor.reset();
  main.visible = true;
  // The zoom rows depend on their order: main starts at 1, is set to 1.25 and then reads 1.25,
  // while the ball still reads 1. An unknown label makes window_exists answer false, where other
  // commands refuse it with an error.
  expectEffects(*this, ball, {
      {"window_inner_size", {}, "main", answers({{"width", 1044}, {"height", 610}})},
      {"window_outer_size", {}, "main", answers({{"width", 1046}, {"height", 640}})},
      {"window_outer_position", {}, "main", answers({{"x", 438}, {"y", 235}})},
      {"window_inner_size", {{"label", "ball"}}, "main", answers({{"width", 220}, {"height", 230}})},
      {"window_scale_factor", {}, "ball", answers(1.5)},
      {"window_current_monitor", {}, "main",
       answers({{"x", 1920}, {"y", 0}, {"width", 3840}, {"height", 2160}, {"scaleFactor", 2},
                {"workArea", {{"x", 1920}, {"y", 0}, {"width", 3840}, {"height", 2100}}}})},
      {"window_current_monitor", {}, "ball", answers(nullptr)},
      {"window_is_visible", {}, "main", answers(true)},
      {"window_is_visible", {}, "ball", answers(false)},
      {"window_is_fullscreen", {{"label", "ball"}}, "main", answers(false)},
      {"webview_zoom", {}, "main", answers(1)},
      {"webview_set_zoom", {{"factor", 1.25}}, "main", acts({})},
      {"webview_zoom", {}, "main", answers(1.25)},
      {"webview_zoom", {}, "ball", answers(1)},
      {"window_exists", {{"label", "ball"}}, "main", answers(true)},
      {"window_exists", {{"label", "tool"}}, "main", answers(false)},
  });
}

// A monitor includes its left and top edges but not its right and bottom ones: x 1919.5 is still
// on the left monitor, 1920 is on the right one, and y 1080 at x 100 is on neither. The full area
// counts, not the work area, since y 1079 matches the left monitor although its work area ends at
// 1040.
TEST_F(WindowCommandsTest, MonitorsAndThePointer) {
  const Json left = {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}, {"scaleFactor", 1},
                     {"workArea", {{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1040}}}};
  const Json right = {{"x", 1920}, {"y", 0}, {"width", 3840}, {"height", 2160}, {"scaleFactor", 2},
                      {"workArea", {{"x", 1920}, {"y", 0}, {"width", 3840}, {"height", 2160}}}};
  FakeWindow& ball = windows.add("ball");
  expectEffects(*this, ball, {
      {"window_available_monitors", {}, "main", answers(Json::array({left, right}))},
      {"window_monitor_from_point", {{"x", 100}, {"y", 100}}, "main", answers(left)},
      {"window_monitor_from_point", {{"x", 1919.5}, {"y", 1079}}, "main", answers(left)},
      {"window_monitor_from_point", {{"x", 1920}, {"y", 0}}, "main", answers(right)},
      {"window_monitor_from_point", {{"x", 2000}, {"y", 1500}}, "ball", answers(right)},
      {"window_monitor_from_point", {{"x", -5}, {"y", 0}}, "main", answers(nullptr)},
      {"window_monitor_from_point", {{"x", 100}, {"y", 1080}}, "main", answers(nullptr)},
      {"window_cursor_position", {}, "main", answers({{"x", 640}, {"y", 360}})},
  });
}

TEST_F(WindowCommandsTest, WindowRectFallsBackToSizeThenPosition) {
  // Makes the combined move and resize fail. The caller still gets a success, and the log shows
  // the two single steps, size first.
  main.rectError = "no";
  ASSERT_TRUE(call("set_window_rect", {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}).ok);
  EXPECT_EQ(main.log, (Log{"size 3x4", "move 1,2"}));
}

TEST_F(WindowCommandsTest, CommandsOutsideAWindow) {
  // Built by hand because call() would replace the null window with "main".
  CallContext none{nullptr, &windows};
  const std::pair<const char*, Json> cases[] = {
      {"set_window_rect", {{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}},
      {"set_window_cloaked", {{"cloaked", true}}},
      {"reveal_main_window", {{"fullscreen", true}}},
      {"window_show", Json::object()},
  };
  // The arguments are valid, so the missing caller is the only reason to refuse. The empty log
  // below shows that no command falls back to the main window.
  for (const auto& [command, args] : cases) EXPECT_EQ(dispatcher.dispatch(command, args, none).error, kNotInWindow) << command;
  EXPECT_TRUE(main.log.empty());
}

TEST_F(WindowCommandsTest, OpenUrlOnlyForExternalSchemes) {
  ASSERT_TRUE(call("open_url", {{"url", "https://example.com/x"}}).ok);
  EXPECT_FALSE(call("open_url", {{"url", "file:///etc/passwd"}}).ok);
  EXPECT_FALSE(call("open_url", {{"url", "carvelle://app/index.html"}}).ok);
  // The list holds the https address alone, so the other two were refused before they reached the
  // opener.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/x"}));
}

TEST_F(WindowCommandsTest, WindowCreateOpensOnlyOurPages) {
  ASSERT_TRUE(call("window_create", {{"label", "ball"}, {"url", "ball.html"}, {"width", 220}, {"height", 220},
                                     {"alwaysOnTop", true}, {"decorations", false}})
                  .ok);
  // An assertion, not an expectation, because the next lines index the first element.
  ASSERT_EQ(windows.created.size(), 1u);
  EXPECT_EQ(windows.created[0].url, "carvelle://app/ball.html");
  EXPECT_TRUE(windows.created[0].alwaysOnTop);
  EXPECT_FALSE(windows.created[0].decorations);
  // The ball window shows the ball page only: an empty path (index.html) or
  // another page would start a second shell in it.
  const std::tuple<const char*, const char*, const char*> refused[] = {
      {"tool", "ball.html", "窗口标签只能是 ball"},
      {"ball", "../x.html", "窗口只能打开本应用的页面"},
      {"ball", "//evil.example/x", "窗口只能打开本应用的页面"},
      {"ball", "", "窗口只能打开本应用的页面"},
      {"ball", "/", "窗口只能打开本应用的页面"},
      {"ball", "index.html", "窗口只能打开本应用的页面"},
      {"ball", "data/sample.json", "窗口只能打开本应用的页面"},
      {"ball", "ball.html/x", "窗口只能打开本应用的页面"},
      {"ball", "Ball.html", "窗口只能打开本应用的页面"},
  };
  // The size of 1 by 1 is valid, so the label or the URL has to cause the error. The match is
  // exact and case-sensitive, as "Ball.html" and "ball.html/x" show.
  for (const auto& [label, url, error] : refused)
    EXPECT_EQ(call("window_create", {{"label", label}, {"url", url}, {"width", 1}, {"height", 1}}).error, error)
        << label << " " << url;
  EXPECT_EQ(windows.created.size(), 1u);
  // The query and the fragment stay with the page; the path alone is checked.
  const std::pair<const char*, const char*> kept[] = {
      {"/ball.html?x=1", "carvelle://app/ball.html?x=1"},
      {"ball.html#panel", "carvelle://app/ball.html#panel"},
      {"ball.html?mode=card&key=a%20b#top?x", "carvelle://app/ball.html?mode=card&key=a%20b#top?x"},
      {"ball.html?", "carvelle://app/ball.html?"},
  };
  // A leading slash is dropped before the page's address is put together, and the rest is passed
  // on as written: "%20" is not decoded, and a "?" after the "#" stays part of the fragment.
  for (const auto& [url, expected] : kept) {
    ASSERT_TRUE(call("window_create", {{"label", "ball"}, {"url", url}, {"width", 1}, {"height", 1}}).ok) << url;
    EXPECT_EQ(windows.created.back().url, expected);
  }
  // Here the path is index.html and "ball.html" is only the query, so a check that looked at how
  // the whole text ends would let it through.
  EXPECT_EQ(call("window_create", {{"label", "ball"}, {"url", "index.html?ball.html"}, {"width", 1}, {"height", 1}}).error,
            "窗口只能打开本应用的页面");
}

TEST_F(WindowCommandsTest, ShapesTransparencyAndTheDesktop) {
  ASSERT_TRUE(call("window_set_shape", {{"pieces", Json::array({{{"x", 0}, {"y", 0}, {"width", 60}, {"height", 60},
                                                                  {"round", true}},
                                                                 {{"x", 66}, {"y", 0}, {"width", 200}, {"height", 300}}})}})
                  .ok);
  // The shape has three states, tested in turn: a list of pieces, an empty list, which is still a
  // shape, and no shape at all, which null asks for. "round" is false when left out.
  ASSERT_TRUE(main.shape.has_value());
  EXPECT_TRUE((*main.shape)[0].round);
  EXPECT_FALSE((*main.shape)[1].round);
  ASSERT_TRUE(call("window_set_shape", {{"pieces", Json::array()}}).ok);
  EXPECT_TRUE(main.shape->empty());
  ASSERT_TRUE(call("window_set_shape", {{"pieces", nullptr}}).ok);
  EXPECT_FALSE(main.shape.has_value());
  EXPECT_EQ(call("window_set_shape", {{"pieces", "circle"}}).error, "参数 pieces 应为数组");
  // Sizes that are not finite, negative or larger than any window are refused in words.
  const std::pair<Json, const char*> badPieces[] = {
      {Json{{"x", 0}, {"y", 0}, {"width", -1}, {"height", 1}}, "形状尺寸超出范围"},
      {Json{{"x", 0}, {"y", 0}, {"width", 1}, {"height", -0.5}}, "形状尺寸超出范围"},
      {Json{{"x", 0}, {"y", 0}, {"width", 16385}, {"height", 1}}, "形状尺寸超出范围"},
      {Json{{"x", 0}, {"y", 0}, {"width", std::numeric_limits<double>::infinity()}, {"height", 1}}, "参数 width 应为数字"},
      {Json{{"x", 0}, {"y", 0}, {"width", 1}, {"height", std::nan("")}}, "参数 height 应为数字"},
      {Json{{"x", -std::numeric_limits<double>::infinity()}, {"y", 0}, {"width", 1}, {"height", 1}}, "参数 x 应为数字"},
      {Json{{"x", 0}, {"y", "1"}, {"width", 1}, {"height", 1}}, "参数 y 应为数字"},
  };
  // Infinity and NaN are reported as not being numbers, while finite sizes such as -1 or 16385 are
  // reported as out of range.
  for (const auto& [piece, error] : badPieces)
    EXPECT_EQ(call("window_set_shape", {{"pieces", Json::array({piece})}}).error, error) << piece.dump();
  // All 65 pieces are valid on their own, so only their number can be refused.
  EXPECT_EQ(call("window_set_shape", {{"pieces", Json(std::vector<Json>(65, Json{{"x", 0}, {"y", 0}, {"width", 1},
                                                                               {"height", 1}}))}})
                .error,
            "参数 pieces 太多");
  // Just the three accepted calls left an entry; a refused shape never reaches the window.
  EXPECT_EQ(main.log, (Log{"shape 2", "shape 0", "no shape"}));

  EXPECT_EQ(call("window_supports_transparency").value, false);
  main.transparent = true;
  EXPECT_EQ(call("window_supports_transparency").value, true);
  EXPECT_EQ(call("desktop_info").value, (Json{{"session", "x11"}, {"backend", "x11"}, {"composited", false}}));
}

// Being hidden and not taking the focus are two separate options, and both must reach the window
// layer.
TEST_F(WindowCommandsTest, WindowCreateCanStayHiddenAndLeaveTheFocus) {
  ASSERT_TRUE(call("window_create", {{"label", "ball"}, {"url", "ball.html"}, {"width", 60}, {"height", 60},
                                     {"visible", false}, {"focus", false}})
                  .ok);
  ASSERT_EQ(windows.created.size(), 1u);
  EXPECT_FALSE(windows.created[0].visible);
  EXPECT_FALSE(windows.created[0].focusOnMap);
}

TEST_F(WindowCommandsTest, WindowCreateKeepsThePositionInIntRange) {
  ASSERT_TRUE(
      call("window_create", {{"label", "ball"}, {"url", "ball.html"}, {"width", 220}, {"height", 220}, {"x", 1e300},
                             {"y", -1e12}})
          .ok);
  ASSERT_EQ(windows.created.size(), 1u);
  // Positions far out of range are accepted and clamped: 1e300 becomes 2147483647 and -1e12
  // becomes -2147483648. Converting such a double straight to a 32-bit integer is undefined in
  // C++.
  EXPECT_EQ(windows.created[0].x, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(windows.created[0].y, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace carvelle::commands
