/*
 * Checks the rules for what a window may load. archivePathOf maps an app address to a path in the
 * archive, mayStartNavigation decides whether a load may begin, and mayShowInTopFrame decides,
 * once the status is known, whether the result may stay in the window's top frame. The last test
 * checks the error page that the top frame may show instead, and the policy sent with it.
 */
#include <gtest/gtest.h>

#include "app/navigation_rule.h"
#include "archive/error_page.h"

namespace carvelle::app {
namespace {

TEST(NavigationRule, ArchivePathOfAnAddress) {
  // Query and fragment are cut off, and an empty path means index.html. An encoded slash (%2f) is
  // refused, not decoded, so it cannot pass for a separator. No value means that the address is
  // not one of the archive's.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"carvelle://app/index.html", "index.html"},
      {"carvelle://app/ball.html?x=1#top", "ball.html"},
      {"carvelle://app/", "index.html"},
      {"carvelle://app/data/sample.json", "data/sample.json"},
      {"carvelle://app/a/%2f/b", std::nullopt},
      {"carvelle://other/index.html", std::nullopt},
      {"about:blank", std::nullopt},
      {"https://app/index.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [uri, expected] : cases) EXPECT_EQ(archivePathOf(uri), expected) << uri;
}

TEST(NavigationRule, WhichNavigationsMayStart) {
  // A blob address is judged by the origin inside it, so only blobs made by the app's own pages
  // pass. A missing page may start as well, since its answer is known only later.
  const std::pair<const char*, bool> cases[] = {
      {"carvelle://app/index.html", true},
      {"carvelle://app/index.html#frag", true},
      {"carvelle://app/no-such-page.html", true},  // answered by our error page
      {"https://player.example/embed", true},       // frames: the policy's frame-src decides
      {"HTTP://example.com/", true},
      {"blob:carvelle://app/0b5e", true},           // a page's download
      {"blob:https://example.com/0b5e", false},
      {"carvelle://other/index.html", false},
      {"about:blank", false},
      {"about:blank#x", false},
      {"ABOUT:BLANK", false},
      {"about:srcdoc", false},
      {"data:text/html,<p>x</p>", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:a@b.c", false},
      {"", false},
  };
  for (const auto& [uri, expected] : cases) EXPECT_EQ(mayStartNavigation(uri), expected) << uri;
}

TEST(NavigationRule, TheTopFrameShowsOnlyItsOwnPageOrOurErrorPage) {
  struct Case {
    const char* uri;
    unsigned status;
    const char* home;
    bool expected;
  };
  // home is the page that belongs to the window, so the same address can be right in one window
  // and wrong in another. With an error status at the app's own address any path passes, because
  // the error page is shown there; the same 404 from another host does not.
  const Case cases[] = {
      {"carvelle://app/index.html", 200, "index.html", true},
      {"carvelle://app/index.html?reload=1#x", 200, "index.html", true},
      {"carvelle://app/", 200, "index.html", true},
      {"carvelle://app/ball.html", 200, "ball.html", true},
      {"carvelle://app/ball.html", 200, "index.html", false},  // another window's page
      {"carvelle://app/index.html", 200, "ball.html", false},  // a second shell in the ball
      {"carvelle://app/data/sample.json", 200, "index.html", false},
      {"carvelle://app/no-such-page.html", 404, "index.html", true},
      {"carvelle://app/a/%2f", 403, "ball.html", true},
      {"https://example.com/", 200, "index.html", false},
      {"https://example.com/missing", 404, "index.html", false},
      {"data:text/html,x", 200, "index.html", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mayShowInTopFrame(c.uri, c.status, c.home), c.expected) << c.uri << " in " << c.home;
}

TEST(ErrorPage, LeadsBackToTheWindowsPageAndRunsNothing) {
  const std::string page = archive::errorPage("ball.html");
  EXPECT_NE(page.find("找不到这个页面"), std::string::npos);
  EXPECT_NE(page.find("href=\"/ball.html\""), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The quote and the angle brackets are dropped, so a"><b becomes ab and the name cannot end the
  // href attribute.
  EXPECT_NE(archive::errorPage("a\"><b").find("href=\"/ab\""), std::string::npos);
  EXPECT_NE(archive::errorPagePolicy().find("default-src 'none'"), std::string::npos);
  // Without a script-src, the policy falls back to default-src 'none' for scripts; adding one
  // could loosen that.
  EXPECT_EQ(archive::errorPagePolicy().find("script-src"), std::string::npos);
}

}  // namespace
}  // namespace carvelle::app
