/*
 * Packs small folders with pack::packFolder, opens the resulting bytes with Archive::open and
 * checks entries, names, script hashes and refusals. Tests with simple input go through Packed,
 * which writes the files, packs them and holds the bytes the archive was opened on; those that
 * need links or several outputs call the packer themselves. The later tests need no archive: they
 * check request paths, MIME types and the content security policy as plain functions, the last one
 * against the build settings file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <carvelle/config.h>
#include <fstream>
#include <nlohmann/json.hpp>

#include "archive/archive.h"
#include "archive/csp.h"
#include "archive/mime.h"
#include "archive/request_path.h"
#include "packer.h"
#include "test_support.h"

namespace carvelle::archive {
namespace {

using carvelle::testing::readText;
using carvelle::testing::TempDir;
using carvelle::testing::writeText;

using Files = std::vector<std::pair<std::string, std::string>>;

struct Packed {
  TempDir dir;
  // Archive::open is given a view of these bytes. Declared before `archive`, the string is
  // destroyed after it.
  std::string blob;
  std::optional<Archive> archive;

  // gtest's ASSERT macros cannot be used in a constructor, so failures here are only recorded and
  // the tests check `archive` themselves before dereferencing it.
  explicit Packed(const Files& files) {
    for (const auto& [path, content] : files) writeText(dir / ("in/" + path), content);
    pack::PackStats stats;
    const auto error = pack::packFolder(dir / "in", dir / "out.bin", 4, &stats);
    EXPECT_EQ(error, "");
    EXPECT_EQ(stats.entries, files.size());
    blob = readText(dir / "out.bin");
    std::string openError;
    archive = Archive::open({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()}, &openError);
    EXPECT_TRUE(archive) << openError;
  }
};

TEST(Archive, PackedEntriesReadBackExactly) {
  std::string binary(70000, '\0');
  // 7919 % 251 is 138, so the bytes run 0, 138, 25, … and repeat after 251. Each value from 0 to
  // 250 occurs, which covers NUL bytes and bytes that are not valid text.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 7919) % 251);
  Packed p(Files{{"index.html", "<!doctype html><title>卡维尔</title>"},
            {"ball.html", "<p>球</p>"},
            {"assets/sprites/pokemon/shiny/25.png", binary},
            {"data/pokedex/species.json", std::string(200000, 'a')},
            {"data/empty.json", ""}});
  ASSERT_TRUE(p.archive);
  EXPECT_EQ(p.archive->size(), 5u);
  EXPECT_EQ(p.archive->read("index.html"), "<!doctype html><title>卡维尔</title>");
  EXPECT_EQ(p.archive->read("assets/sprites/pokemon/shiny/25.png"), binary);
  EXPECT_EQ(p.archive->read("data/pokedex/species.json"), std::string(200000, 'a'));
  // An empty entry reads as a present, empty string; a missing one has no value at all, as the
  // next two checks show for a folder name and a leading slash.
  EXPECT_EQ(p.archive->read("data/empty.json"), "");
  EXPECT_FALSE(p.archive->read("data"));
  EXPECT_FALSE(p.archive->read("/index.html"));
  // The input is over 270000 bytes. Even with the 70000-byte binary stored as it is, the 200000
  // letters have to shrink below 30000 to pass.
  EXPECT_LT(p.blob.size(), 100000u) << "text entries are compressed";
}

TEST(Archive, LinkedFilesKeepTheirNamesUnderTheRoot) {
  TempDir dir;
  // This folder lies beside the packed root, so its files can enter the archive only through the
  // links, and they must be named after the links' place under "in".
  writeText(dir / "elsewhere/sprites/25.png", "png");
  writeText(dir / "elsewhere/icon.svg", "svg");
  writeText(dir / "in/index.html", "<p>");
  // Two leading dots do not make a name a parent reference; a check on the prefix alone would lose
  // this file.
  writeText(dir / "in/..hidden.txt", "dots");
  std::filesystem::create_directory_symlink(dir / "elsewhere/sprites", dir / "in/sprites");
  std::filesystem::create_symlink(dir / "elsewhere/icon.svg", dir / "in/icon.svg");
  ASSERT_EQ(pack::packFolder(dir / "in", dir / "out.bin", 2, nullptr), "");
  const std::string blob = readText(dir / "out.bin");
  const auto archive = Archive::open({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()}, nullptr);
  ASSERT_TRUE(archive);
  auto paths = archive->paths();
  // Sorted here so that the test does not depend on the order in which paths() lists the entries.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"..hidden.txt", "icon.svg", "index.html", "sprites/25.png"}));
}

TEST(Archive, PackingIsReproducible) {
  TempDir dir;
  // Sizes run from 0 to 299 * 13 = 3887 bytes, so an empty file is among them and the work per
  // file is uneven, which gives eight threads a chance to finish out of order.
  for (int i = 0; i < 300; ++i) writeText(dir / ("in/assets/" + std::to_string(i) + ".json"), std::string(i * 13, 'x'));
  ASSERT_EQ(pack::packFolder(dir / "in", dir / "a.bin", 8, nullptr), "");
  ASSERT_EQ(pack::packFolder(dir / "in", dir / "b.bin", 1, nullptr), "");
  EXPECT_EQ(readText(dir / "a.bin"), readText(dir / "b.bin")) << "thread count must not change the bytes";
  EXPECT_NE(pack::packFolder(dir / "missing", dir / "c.bin", 1, nullptr), "");
}

TEST(Archive, ScriptHashesAreReadAndFiltered) {
  Packed p(Files{{"index.html", "x"},
            {"csp-hashes.json",
             R"({"index.html":["'sha256-AbC+/=='","'unsafe-inline'","'sha256-x'; script-src *"],"ball.html":[]})"}});
  ASSERT_TRUE(p.archive);
  // Only the first of the three strings is a bare hash. The last starts like one, but its
  // semicolon would end the directive and begin a `script-src *` of its own.
  EXPECT_EQ(p.archive->scriptHashes().at("index.html"), std::vector<std::string>{"'sha256-AbC+/=='"});
  EXPECT_TRUE(p.archive->scriptHashes().at("ball.html").empty());
}

TEST(Archive, RejectsMalformedBlobs) {
  Packed p(Files{{"a.txt", "hello"}});
  auto open = [](const std::string& b) {
    std::string error;
    return Archive::open({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()}, &error).has_value();
  };
  EXPECT_FALSE(open(""));
  // Exactly the first eight bytes are swapped and the rest stays valid, so the refusal can only
  // come from the opening mark.
  EXPECT_FALSE(open("NOTARCH1" + p.blob.substr(8)));
  EXPECT_FALSE(open(p.blob.substr(0, 20)));                    // index cut short
  EXPECT_FALSE(open(p.blob.substr(0, p.blob.size() - 2)));     // data cut short
  // The untouched blob opens, which shows that the refusals above come from the damage.
  EXPECT_TRUE(open(p.blob));
}

TEST(RequestPath, Resolution) {
  // Each raw request target is paired with the archive name it yields, or nullopt when refused.
  // Percent escapes are decoded once: %E5%8D%A1 becomes the three UTF-8 bytes of 卡, while %252e
  // would leave another escape, %2e, and is refused. Escaped slashes and backslashes are refused
  // too, so decoding cannot add a path segment.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/app.css?v=1#top", "assets/app.css"},
      {"/data/%E5%8D%A1.json", "data/卡.json"},
      {"/assets/a%20b.png", "assets/a b.png"},
      {"/../etc/passwd", std::nullopt},
      {"/assets/../index.html", std::nullopt},
      {"/assets/./x.js", std::nullopt},
      {"/%2e%2e/etc/passwd", std::nullopt},
      {"/assets/%2E%2e/x", std::nullopt},
      {"/assets%2f..%2fx", std::nullopt},
      {"/assets%5cx", std::nullopt},
      {"/assets\\x", std::nullopt},
      {"//etc/passwd", std::nullopt},
      {"/assets//x.js", std::nullopt},
      {"/assets/", std::nullopt},
      {"/a%00b", std::nullopt},
      {"/a%zz", std::nullopt},
      {"/a%4", std::nullopt},
      {"/a%252e%252e", std::nullopt},
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(resolveRequestPath(raw), expected) << raw;
}

TEST(Mime, TypesByExtension) {
  // The extension is matched without regard to case and is looked for in the last segment alone:
  // the dot in "a.b/c" belongs to the folder, so the file gets the fallback type.
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "text/html"},         {"assets/main.js", "text/javascript"},
      {"assets/app.CSS", "text/css"},      {"data/x.json", "application/json"},
      {"a/25.png", "image/png"},           {"a/b.webp", "image/webp"},
      {"a/icon.svg", "image/svg+xml"},     {"fonts/f.woff2", "font/woff2"},
      {"fonts/unifont.otf", "font/otf"},   {"README", "application/octet-stream"},
      {"a.b/c", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(mimeTypeFor(path), type) << path;
  EXPECT_TRUE(isHtml("ball.html"));
  EXPECT_FALSE(isHtml("html"));
}

TEST(Csp, PolicyCarriesTheHashesAndLocksTheRest) {
  const std::string policy = contentSecurityPolicy({"'sha256-AAA='", "'sha256-BBB='"});
  // The closing "; " is part of the search, so any further script source after the hashes would
  // fail the test.
  EXPECT_NE(policy.find("script-src 'self' 'sha256-AAA=' 'sha256-BBB='; "), std::string::npos);
  for (const char* part : {"default-src 'self'", "style-src 'self' 'unsafe-inline'", "font-src 'self' data:",
                           "media-src 'self' data: blob:", "object-src 'none'", "base-uri 'none'",
                           "form-action 'none'", "img-src 'self' data: blob: "})
    EXPECT_NE(policy.find(part), std::string::npos) << part;
  // With no hashes the directive has to close straight after 'self', without a stray space.
  EXPECT_NE(contentSecurityPolicy({}).find("script-src 'self'; "), std::string::npos);
}

// The pages read the same build-settings.json through the bundler.
TEST(Csp, AllowsTheCloudBaseAddressThePagesUse) {
  const auto settings = nlohmann::json::parse(carvelle::testing::readText(CARVELLE_BUILD_SETTINGS_FILE));
  const std::string cloud = settings.at("cloudBaseUrl").get<std::string>();
  EXPECT_EQ(config::kCloudBaseUrl, cloud);
  const std::string policy = contentSecurityPolicy({});
  // The semicolon requires the cloud address to be the last image source; in the next check the
  // trailing space requires another connect source to follow it.
  EXPECT_NE(policy.find("img-src 'self' data: blob: " + cloud + ";"), std::string::npos) << policy;
  EXPECT_NE(policy.find("connect-src 'self' " + cloud + " "), std::string::npos) << policy;
}

}  // namespace
}  // namespace carvelle::archive
