/*
 * Covers the path of a message from the page to a command handler. The router tests send JSON text
 * with a token and a sender address through route, and a counter in the handler shows whether a
 * refused message still ran. The script tests check the text generated for the page, then run it
 * in Node to see what is posted and what page code can observe.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "bridge/bridge_script.h"
#include "bridge/router.h"
#include "test_support.h"

namespace carvelle::bridge {
namespace {

using commands::CallContext;
using commands::CommandResult;
using commands::Json;

// Each test gets a new fixture, so the call count starts at zero and the token is its own.
struct RouterTest : ::testing::Test {
  commands::Dispatcher dispatcher;
  int calls = 0;
  const std::string token = newLaunchToken();
  RouterTest() {
    // The handler captures this, so it may run only while the fixture lives; the dispatcher is a
    // member and goes away with it.
    dispatcher.add({{"echo", [this](const Json& args, CallContext&) {
                       ++calls;
                       return CommandResult::success(args);
                     }}});
  }
  CommandResult send(const std::string& message, const std::string& uri = "carvelle://app/index.html") {
    CallContext context;
    return route(dispatcher, token, uri, message, context);
  }
  // Takes the token as a parameter so that tests can send a wrong one in an otherwise well-formed
  // message.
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
  // Picks a character that surely differs while keeping the length: a leading 'a' becomes 'b',
  // anything else becomes 'a'.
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
    // A wrong token and a foreign address give the same error, so the reply does not tell which
    // check failed.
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
  // The event name is quoted as a string, while the payload goes in as it stands and must already
  // be JSON.
  EXPECT_EQ(eventDeliveryScript("close-requested", "null"),
            "window.__carvelleHostEvent && window.__carvelleHostEvent(\"close-requested\", null);");
}

// Runs the bridge script in Node under a stand-in for the engine's globals,
// then `pageCode`; prints what the page code saw and what reached the host.
Json runBridgeInNode(const std::string& token, const std::string& pageCode) {
  testing::TempDir dir;
  testing::writeText(dir / "bridge.js", bridgeScript(token, "main"));
  testing::writeText(dir / "run.js", R"JS(
const fs = require('fs');
globalThis.window = globalThis;
window.top = window;
globalThis.location = { protocol: 'carvelle:', host: 'app' };
const posted = [];
window.webkit = { messageHandlers: { carvelleHost: { postMessage(m) { posted.push(m); return Promise.resolve('null'); } } } };
eval(fs.readFileSync(process.argv[2], 'utf8'));
const seen = [];
const report = () => { delete Object.prototype.toJSON; console.log(JSON.stringify({ posted, seen })); };
)JS" + pageCode);
  const std::string command = "node " + (dir / "run.js").string() + " " + (dir / "bridge.js").string();
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // Reads until fread returns 0; if the pipe did not open, the loop is skipped and the output
  // stays empty.
  for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pipe) ::pclose(pipe);
  // With exceptions off, empty or broken output gives a discarded value, which the caller catches
  // with is_object.
  return Json::parse(out, nullptr, false);
}

TEST(BridgeScript, PageHooksNeverSeeTheToken) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const std::string token = newLaunchToken();
  // A toJSON on Object.prototype runs for every object JSON.stringify meets.
  const Json result = runBridgeInNode(token, R"JS(
Object.prototype.toJSON = function () { seen.push(Object.assign({}, this)); return this; };
window.carvelleHost.invoke('echo', { a: 1 }).then(report, report);
)JS");
  // The page code passes report for success and failure alike, so output is printed even if the
  // call is rejected. It removes the toJSON hook first, which keeps the hook out of the report
  // itself.
  ASSERT_TRUE(result.is_object()) << result;
  ASSERT_EQ(result["posted"].size(), 1u);
  const Json message = Json::parse(result["posted"][0].get<std::string>());
  EXPECT_EQ(message, (Json{{"token", token}, {"command", "echo"}, {"args", {{"a", 1}}}}));
  // The hook copies the objects it meets into seen, so a token there would mean the script
  // stringified an object holding it while page code could look on.
  EXPECT_EQ(result["seen"].dump().find(token), std::string::npos) << result["seen"];
}

}  // namespace
}  // namespace carvelle::bridge
