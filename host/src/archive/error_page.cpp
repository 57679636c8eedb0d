/*
 * Builds a self-contained error page with inline styles and one link home, together with the
 * policy that goes with it; the two must be changed in step.
 */
#include "archive/error_page.h"

#include <carvelle/config.h>

namespace carvelle::archive {

std::string errorPage(std::string_view homePage) {
  // The home page is one of our own archive paths, never the page's input,
  // and holds no character that needs escaping in an attribute.
  std::string home;
  // These characters are dropped, not escaped, so a"b.html would become ab.html and the link would
  // name another path.
  for (const char c : homePage)
    if (c != '"' && c != '<' && c != '>' && c != '&' && c != '\'') home.push_back(c);
  const std::string product(config::kProductName);
  // The link's leading slash resolves from the origin's root, so it works however deep the failed
  // address was.
  return "<!doctype html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>找不到页面 · " + product +
         "</title>\n<style>\n"
         "html,body{margin:0;height:100%;background:#1d1f27;color:#f4f1e8;font:16px/1.6 sans-serif}\n"
         "main{display:flex;flex-direction:column;align-items:center;justify-content:center;height:100%;gap:8px}\n"
         "h1{margin:0;font-size:24px}\n"
         "a{margin-top:12px;padding:8px 20px;border:2px solid #e8463a;border-radius:6px;color:#fff;"
         "background:#c8322a;text-decoration:none}\n"
         "a:focus,a:hover{background:#e8463a}\n"
         "</style>\n</head>\n<body>\n<main>\n<h1>找不到这个页面</h1>\n<p>" +
         product + "里没有这个地址。</p>\n<a id=\"carvelle-home\" href=\"/" + home + "\">返回" + product +
         "</a>\n</main>\n</body>\n</html>\n";
}

std::string errorPagePolicy() {
  // The page's style block is inline and needs 'unsafe-inline'; a script or image added to the
  // page would be blocked by default-src 'none'.
  return "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace carvelle::archive
