#include <gtest/gtest.h>

#include <limits>

#include "commands/window_commands.h"
#include "fake_windows.h"

namespace carvelle::commands {
namespace {

using namespace std::chrono_literals;
using carvelle::testing::FakeWindow;
using Log = std::vector<std::string>;

struct WindowCommandsTest : ::testing::Test {
  carvelle::testing::FakeWindows windows;
  carvelle::testing::ManualScheduler clock;
  MainWindowState state{windows, clock};
  Dispatcher dispatcher;
  FakeWindow& main = windows.add("main");
  std::vector<std::string> opened;

  WindowCommandsTest() {
    dispatcher.add(windowCommands(state));
    dispatcher.add(shellCommands([this](const std::string& url) {
      opened.push_back(url);
      return std::string();
    }));
  }
  CommandResult call(const std::string& name, Json args = Json::object(), platform::Window* from = nullptr) {
    CallContext context{from ? from : &main, &windows};
    return dispatcher.dispatch(name, args, context);
  }
};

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
  clock.advance(6s);
  call("set_window_cloaked", {{"cloaked", true}});
  clock.advance(5s);  // the first timer fires at 10 s and must leave the newer cloak alone
  EXPECT_TRUE(main.cloaked);
  clock.advance(5s);
  EXPECT_FALSE(main.cloaked);

  // Uncloaked by the page in time: the timer does nothing.
  call("set_window_cloaked", {{"cloaked", true}});
  call("set_window_cloaked", {{"cloaked", false}});
  main.log.clear();
  clock.advance(11s);
  EXPECT_TRUE(main.log.empty());
}

TEST_F(WindowCommandsTest, CloakFailureKeepsTheStateAndOtherWindowsHaveNoTimer) {
  main.cloakError = "cloak failed";
  EXPECT_EQ(call("set_window_cloaked", {{"cloaked", true}}).error, "cloak failed");
  EXPECT_EQ(state.generation(), 0u);
  EXPECT_FALSE(state.isMainCloaked());

  FakeWindow& ball = windows.add("ball");
  ASSERT_TRUE(call("set_window_cloaked", {{"cloaked", true}}, &ball).ok);
  EXPECT_TRUE(ball.cloaked);
  EXPECT_TRUE(clock.tasks.empty());
}

TEST_F(WindowCommandsTest, RevealHappensOnce) {
  ASSERT_TRUE(call("reveal_main_window", {{"fullscreen", false}}).ok);
  ASSERT_TRUE(call("reveal_main_window", {{"fullscreen", true}}).ok);
  EXPECT_EQ(main.log, (Log{"show", "focus"}));
  startupFallback(state, windows);
  EXPECT_EQ(main.log, (Log{"show", "focus"}));
}

TEST_F(WindowCommandsTest, FullScreenRevealCloaksFirst) {
  call("reveal_main_window", {{"fullscreen", true}});
  EXPECT_EQ(main.log, (Log{"cloak", "fullscreen", "show", "focus"}));
  EXPECT_TRUE(state.isMainCloaked());
}

TEST_F(WindowCommandsTest, StartupFallback) {
  startupFallback(state, windows);
  EXPECT_EQ(main.log, (Log{"cloak", "fullscreen", "show", "focus"}));
  EXPECT_TRUE(state.wasRevealed());

  // Cloaked by the page: the fallback leaves the window alone.
  carvelle::testing::FakeWindows other;
  carvelle::testing::ManualScheduler otherClock;
  MainWindowState cloakedState(other, otherClock);
  FakeWindow& hidden = other.add("main");
  cloakedState.setCloaked(hidden, true);
  hidden.log.clear();
  startupFallback(cloakedState, other);
  EXPECT_TRUE(hidden.log.empty());
  EXPECT_FALSE(cloakedState.wasRevealed());
}

TEST_F(WindowCommandsTest, WindowRectInOneStepWithFallback) {
  ASSERT_TRUE(call("set_window_rect", {{"x", 10}, {"y", 20}, {"width", 1044}, {"height", 610}}).ok);
  EXPECT_EQ(main.log, (Log{"rect 10,20 1044x610"}));
  main.log.clear();
  main.rectError = "no";
  ASSERT_TRUE(call("set_window_rect", {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}}).ok);
  EXPECT_EQ(main.log, (Log{"size 3x4", "move 1,2"}));
  EXPECT_EQ(call("set_window_rect", {{"x", 1}, {"y", 2}, {"width", "3"}, {"height", 4}}).error, "参数 width 应为数字");
}

TEST_F(WindowCommandsTest, CommandsOutsideAWindow) {
  CallContext none{nullptr, &windows};
  for (const char* command : {"set_window_rect", "set_window_cloaked", "reveal_main_window", "window_show"}) {
    const Json args = std::string(command) == "set_window_rect"
                          ? Json{{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}
                          : Json{{"cloaked", true}, {"fullscreen", true}};
    EXPECT_EQ(dispatcher.dispatch(command, args, none).error, kNotInWindow) << command;
  }
}

TEST_F(WindowCommandsTest, FamilyActsOnTheCallerOrTheNamedWindow) {
  FakeWindow& ball = windows.add("ball");
  ASSERT_TRUE(call("window_set_always_on_top", {{"value", true}}, &ball).ok);
  ASSERT_TRUE(call("window_hide", {{"label", "ball"}}).ok);
  EXPECT_EQ(ball.log, (Log{"above", "hide"}));
  EXPECT_TRUE(main.log.empty());
  EXPECT_EQ(call("window_show", {{"label", "nope"}}).error, "找不到窗口：nope");

  EXPECT_EQ(call("window_inner_size").value, (Json{{"width", 2880}, {"height", 1880}}));
  EXPECT_EQ(call("window_outer_position").value, (Json{{"x", 10}, {"y", 20}}));
  EXPECT_EQ(call("window_scale_factor").value, 2);
  EXPECT_EQ(call("window_current_monitor").value["scaleFactor"], 2);
  EXPECT_EQ(call("window_is_visible").value, false);
  ASSERT_TRUE(call("webview_set_zoom", {{"factor", 1.25}}).ok);
  EXPECT_EQ(call("webview_zoom").value, 1.25);
  EXPECT_FALSE(call("webview_set_zoom", {{"factor", 0}}).ok);
  EXPECT_EQ(call("window_set_fullscreen", {{"fullscreen", "yes"}}).error, "参数 fullscreen 应为布尔值");
  EXPECT_EQ(call("window_set_decorations").error, "缺少参数 value");
  ASSERT_TRUE(call("window_close").ok);
  ASSERT_TRUE(call("window_destroy").ok);
  EXPECT_EQ(main.log, (Log{"close", "destroy"}));
}

TEST_F(WindowCommandsTest, MonitorsPointerAndAppearance) {
  EXPECT_EQ(call("window_monitor_from_point", {{"x", 2000}, {"y", 10}}).value["scaleFactor"], 2);
  EXPECT_EQ(call("window_monitor_from_point", {{"x", 100}, {"y", 100}}).value["workArea"],
            (Json{{"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1040}}));
  EXPECT_EQ(call("window_monitor_from_point", {{"x", -5}, {"y", 0}}).value, nullptr);
  EXPECT_EQ(call("window_available_monitors").value.size(), 2u);
  EXPECT_EQ(call("window_cursor_position").value, (Json{{"x", 640}, {"y", 360}}));
  EXPECT_EQ(call("window_exists", {{"label", "main"}}).value, true);
  EXPECT_EQ(call("window_exists", {{"label", "ball"}}).value, false);

  ASSERT_TRUE(call("window_set_background_color", {{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}).ok);
  EXPECT_EQ(call("window_set_background_color", {{"r", 300}}).error, "参数 r 应在 0–255 之间");
  ASSERT_TRUE(call("window_set_min_size", {{"width", 1060}, {"height", 620}}).ok);
  ASSERT_TRUE(call("window_set_min_size").ok);
  ASSERT_TRUE(call("window_set_ignore_cursor_events", {{"value", true}}).ok);
  ASSERT_TRUE(call("window_set_title", {{"title", "卡维尔·计数悬浮球"}}).ok);
  EXPECT_EQ(main.log, (Log{"background a=0", "min 1060x620", "no min", "click-through", "title 卡维尔·计数悬浮球"}));
}

TEST_F(WindowCommandsTest, OpenUrlOnlyForExternalSchemes) {
  ASSERT_TRUE(call("open_url", {{"url", "https://example.com/x"}}).ok);
  EXPECT_FALSE(call("open_url", {{"url", "file:///etc/passwd"}}).ok);
  EXPECT_FALSE(call("open_url", {{"url", "carvelle://app/index.html"}}).ok);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/x"}));
}

TEST_F(WindowCommandsTest, WindowCreateOpensOnlyOurPages) {
  ASSERT_TRUE(call("window_create", {{"label", "ball"}, {"url", "ball.html"}, {"width", 220}, {"height", 220},
                                     {"alwaysOnTop", true}, {"decorations", false}})
                  .ok);
  ASSERT_EQ(windows.created.size(), 1u);
  EXPECT_EQ(windows.created[0].url, "carvelle://app/ball.html");
  EXPECT_TRUE(windows.created[0].alwaysOnTop);
  EXPECT_FALSE(windows.created[0].decorations);
  EXPECT_EQ(call("window_create", {{"label", "ball"}, {"url", "../x.html"}, {"width", 1}, {"height", 1}}).error,
            "窗口只能打开本应用的页面");
  EXPECT_EQ(
      call("window_create", {{"label", "ball"}, {"url", "//evil.example/x"}, {"width", 1}, {"height", 1}}).error,
      "窗口只能打开本应用的页面");
  EXPECT_EQ(call("window_create", {{"label", "tool"}, {"url", "ball.html"}, {"width", 1}, {"height", 1}}).error,
            "窗口标签只能是 ball");
  // The ball window shows the ball page only: an empty path (index.html) or
  // another page would start a second shell in it.
  for (const char* url : {"", "/", "index.html", "data/sample.json", "ball.html/x", "Ball.html"})
    EXPECT_EQ(call("window_create", {{"label", "ball"}, {"url", url}, {"width", 1}, {"height", 1}}).error,
              "窗口只能打开本应用的页面")
        << url;
  ASSERT_TRUE(call("window_create", {{"label", "ball"}, {"url", "/ball.html?x=1"}, {"width", 1}, {"height", 1}}).ok);
  EXPECT_EQ(windows.created.size(), 2u);
}

TEST_F(WindowCommandsTest, ShapesTransparencyAndTheDesktop) {
  ASSERT_TRUE(call("window_set_shape", {{"pieces", Json::array({{{"x", 0}, {"y", 0}, {"width", 60}, {"height", 60},
                                                                  {"round", true}},
                                                                 {{"x", 66}, {"y", 0}, {"width", 200}, {"height", 300}}})}})
                  .ok);
  ASSERT_TRUE(main.shape.has_value());
  EXPECT_TRUE((*main.shape)[0].round);
  EXPECT_FALSE((*main.shape)[1].round);
  ASSERT_TRUE(call("window_set_shape", {{"pieces", Json::array()}}).ok);
  EXPECT_TRUE(main.shape->empty());
  ASSERT_TRUE(call("window_set_shape", {{"pieces", nullptr}}).ok);
  EXPECT_FALSE(main.shape.has_value());
  EXPECT_EQ(call("window_set_shape", {{"pieces", "circle"}}).error, "参数 pieces 应为数组");
  EXPECT_EQ(call("window_set_shape", {{"pieces", Json::array({{{"x", 0}, {"y", 0}, {"width", -1}, {"height", 1}}})}})
                .error,
            "形状尺寸超出范围");
  EXPECT_EQ(call("window_set_shape", {{"pieces", Json(std::vector<Json>(65, Json{{"x", 0}, {"y", 0}, {"width", 1},
                                                                               {"height", 1}}))}})
                .error,
            "参数 pieces 太多");
  EXPECT_EQ(main.log, (Log{"shape 2", "shape 0", "no shape"}));

  EXPECT_EQ(call("window_supports_transparency").value, false);
  main.transparent = true;
  EXPECT_EQ(call("window_supports_transparency").value, true);
  EXPECT_EQ(call("desktop_info").value, (Json{{"session", "x11"}, {"backend", "x11"}, {"composited", false}}));
}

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
  EXPECT_EQ(windows.created[0].x, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(windows.created[0].y, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace carvelle::commands
