#include <gtest/gtest.h>

#include "bridge/bridge_script.h"
#include "bridge/router.h"

namespace carvelle::bridge {
namespace {

using commands::CallContext;
using commands::CommandResult;
using commands::Json;

struct RouterTest : ::testing::Test {
  commands::Dispatcher dispatcher;
  int calls = 0;
  const std::string token = newLaunchToken();
  RouterTest() {
    dispatcher.add({{"echo", [this](const Json& args, CallContext&) {
                       ++calls;
                       return CommandResult::success(args);
                     }}});
  }
  CommandResult send(const std::string& message, const std::string& uri = "carvelle://app/index.html") {
    CallContext context;
    return route(dispatcher, token, uri, message, context);
  }
  std::string message(const std::string& t, Json args = Json::object()) {
    return Json{{"token", t}, {"command", "echo"}, {"args", args}}.dump();
  }
};

TEST_F(RouterTest, RoutesMessagesWithTheLaunchToken) {
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(token, newLaunchToken());
  const auto r = send(message(token, {{"a", 1}}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, (Json{{"a", 1}}));
}

TEST_F(RouterTest, RefusesEverythingElseWithoutRunningIt) {
  std::string wrong = token;
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  const std::pair<std::string, std::string> cases[] = {
      {message(wrong), "carvelle://app/index.html"},
      {message(token.substr(1)), "carvelle://app/index.html"},
      {message(""), "carvelle://app/index.html"},
      {R"({"command":"echo","args":{}})", "carvelle://app/index.html"},
      {R"({"token":5,"command":"echo"})", "carvelle://app/index.html"},
      {message(token), "https://evil.example/"},
      {message(token), "carvelle://app.evil/"},
      {message(token), "carvelle://appx/index.html"},
      {message(token), ""},
  };
  for (const auto& [m, uri] : cases) {
    const auto r = send(m, uri);
    EXPECT_FALSE(r.ok) << m << " from " << uri;
    EXPECT_EQ(r.error, kRefused);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(RouterTest, ExplainsTextItCannotParse) {
  const std::string lone = "{\"token\":\"" + token + "\",\"command\":\"echo\",\"args\":{\"json\":\"\\ud800\"}}";
  EXPECT_EQ(send(lone).error, "消息无法解析：内容含有无效字符");
  EXPECT_EQ(send("not json").error, "消息无法解析：内容含有无效字符");
  EXPECT_EQ(calls, 0);
}

TEST(BridgeScript, EmbedsTokenAndLabelAsJsonStrings) {
  const std::string script = bridgeScript("abc", "ma\"in");
  EXPECT_NE(script.find("const token = \"abc\";"), std::string::npos);
  EXPECT_NE(script.find("const label = \"ma\\\"in\";"), std::string::npos);
  EXPECT_EQ(eventDeliveryScript("close-requested", "null"),
            "window.__carvelleHostEvent && window.__carvelleHostEvent(\"close-requested\", null);");
}

}  // namespace
}  // namespace carvelle::bridge
