/*
 * Checks that an .html file name maps to text/html.
 */
#include <gtest/gtest.h>

#include "archive/mime.h"

TEST(Mime, Html) { EXPECT_EQ(carvelle::archive::mimeTypeFor("index.html"), "text/html"); }
