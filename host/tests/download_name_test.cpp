/*
 * Checks how plainDownloadName turns a name suggested from outside into a plain file name. The
 * first test runs a table of suggestions through it: folder paths, control characters, broken
 * UTF-8 and names with nothing left, which become "hunt". The second checks the limit
 * kDownloadNameMaxBytes and how the stem gives way so that a short extension stays.
 */
#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "app/download_name.h"

namespace carvelle::app {
namespace {

TEST(DownloadName, ReducesSuggestionsToAPlainBaseName) {
  // The s suffix on the "a\x00/b.png" entry keeps the NUL inside the string; without it the
  // literal would end after "a" and the separator behind the NUL would go untested.
  const std::pair<std::string, std::string> cases[] = {
      {"皮卡丘-35.png", "皮卡丘-35.png"},
      {"carvelle-backup.json", "carvelle-backup.json"},
      {"../../etc/passwd.png", "passwd.png"},
      {"/etc/passwd", "passwd"},
      {"a/b\\c.png", "c.png"},
      {"..\\..\\Windows\\win.ini", "win.ini"},
      {"皮卡丘/..", "皮卡丘"},
      {"x/../", "x"},
      {"\x01..png", "png"},
      {".\x01./secret", "secret"},
      {"a\x00/b.png"s, "b.png"},
      {"tab\tand\nnewline.png", "tabandnewline.png"},
      {"del\x7f.png", "del.png"},
      {"c1\xc2\x85.png", "c1.png"},
      {"gnp\xe2\x80\xae.exe", "gnp.exe"},
      {"bad\xff\xfe utf8.png", "bad utf8.png"},
      {".hidden.png", "hidden.png"},
      {". .png", "png"},
      {"  皮卡丘 35.png  ", "皮卡丘 35.png"},
      {"\xe3\x80\x80全角空格.png\xe3\x80\x80", "全角空格.png"},
      {"", "hunt"},
      {"....", "hunt"},
      {"   ", "hunt"},
      {"/", "hunt"},
      {"../..\\", "hunt"},
      {"\x01\x02", "hunt"},
  };
  for (const auto& [suggested, expected] : cases) EXPECT_EQ(plainDownloadName(suggested), expected) << suggested;
}

TEST(DownloadName, BoundsTheLengthAndKeepsTheExtension) {
  const std::string longAscii = std::string(300, 'a') + ".png";
  const std::string shortened = plainDownloadName(longAscii);
  // Four bytes go to ".png" and the rest to the stem, so the result fills the limit exactly.
  EXPECT_EQ(shortened, std::string(kDownloadNameMaxBytes - 4, 'a') + ".png");

  // Chinese characters are three bytes each: the cut never splits one.
  std::string longChinese;
  for (int i = 0; i < 100; ++i) longChinese += "皮";
  const std::string chinese = plainDownloadName(longChinese + "-35.png");
  EXPECT_LE(chinese.size(), kDownloadNameMaxBytes);
  EXPECT_TRUE(chinese.ends_with("皮.png")) << chinese;
  // The stem is 300 bytes of characters plus "-35", and the cut takes its end, so "-35" goes
  // first. What is left before the four bytes of ".png" must divide by three.
  EXPECT_EQ((chinese.size() - 4) % 3, 0u) << chinese;

  // No extension, or one too long to be an extension: a plain cut.
  EXPECT_EQ(plainDownloadName(std::string(300, 'b')), std::string(kDownloadNameMaxBytes, 'b'));
  EXPECT_EQ(plainDownloadName("x." + std::string(300, 'c')).size(), kDownloadNameMaxBytes);

  // Spaces left at the end of the cut stem are trimmed.
  EXPECT_EQ(plainDownloadName("z" + std::string(250, ' ') + ".eeeeeeeeee"), "z.eeeeeeeeee");
}

}  // namespace
}  // namespace carvelle::app
