/*
 * Checks two rules that decide whether a link leaves the app. isExternalScheme looks at the
 * address alone, and opensExternally combines it with how the link was activated. The activation
 * table uses one allowed address, so its results depend on button, keys and target only.
 */
#include <gtest/gtest.h>

#include "app/link_rule.h"

namespace carvelle::app {
namespace {

TEST(LinkRule, ExternalSchemes) {
  // The scheme is matched without regard to case, but it is not enough: http and https need "//"
  // and a host, mailto needs an address, and a line break refuses the whole address.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b", true}, {"HTTP://example.com", true}, {"mailto:a@b.c", true},
      {"tel:+86-10-1234", true},         {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
      {"carvelle://app/index.html", false}, {"data:text/html,x", false}, {"ftp://example.com", false},
      {"http:example.com", false},       {"https:///nohost", false},  {"https://", false},
      {"mailto:", false},                {"", false},                  {"https://a.b/\nx", false},
      {"smb://host/share", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(isExternalScheme(url), expected) << url;
}

TEST(LinkRule, WhichActivationsOpenExternally) {
  const std::string url = "https://example.com";
  struct Case {
    const char* what;
    // The order of the values, as the cases show it, is button, ctrl, shift, meta, alt, _blank.
    LinkActivation a;
    bool expected;
  };
  const Case cases[] = {
      {"primary click on _blank", {1, false, false, false, false, true}, true},
      {"ctrl-click", {1, true, false, false, false, false}, true},
      {"shift-click", {1, false, true, false, false, false}, true},
      {"plain click in place", {1, false, false, false, false, false}, false},
      {"_blank with alt", {1, false, false, false, true, true}, false},
      {"_blank with meta", {1, false, false, true, false, true}, false},
      {"middle button", {2, false, false, false, false, true}, false},
      {"no mouse (script)", {0, false, false, false, false, true}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(opensExternally(c.a, url), c.expected) << c.what;
  // The same primary click on _blank that passes above is refused for a file address: both rules
  // must agree.
  EXPECT_FALSE(opensExternally({1, false, false, false, false, true}, "file:///tmp/x"));
}

}  // namespace
}  // namespace carvelle::app
