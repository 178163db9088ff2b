// Where a printed picture lands: as large as the printable area allows, proportions kept, centred.
#include "main_view/print_layout.h"

#include <gtest/gtest.h>

#include <array>

using main_view::FitOnPage;
using main_view::PrintPlace;

TEST(PrintLayout, ThePictureFillsOneSideOfThePageAndIsCentredOnTheOther) {
  struct Case {
    int pw, ph, page_w, page_h;
    PrintPlace want;
  } cases[] = {
      {400, 300, 2400, 3400, {0, 800, 2400, 1800}},       // landscape on portrait: the width limits
      {300, 400, 2400, 3400, {0, 100, 2400, 3200}},       // portrait: still the width
      {100, 1000, 2400, 3400, {1030, 0, 340, 3400}},      // a strip: the height limits
      {2400, 3400, 2400, 3400, {0, 0, 2400, 3400}},       // the page's own proportions
      {7, 3, 10, 10, {0, 3, 10, 4}},                      // 4.29 rounds to 4
      {60000, 1, 2400, 3400, {0, 1699, 2400, 1}},         // never thinner than one dot
      {46000, 46000, 46000, 46001, {0, 0, 46000, 46000}}, // products beyond 32 bits
  };
  for (const Case& c : cases) {
    const PrintPlace got = FitOnPage(c.pw, c.ph, c.page_w, c.page_h);
    SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " on " << c.page_w << "x" << c.page_h);
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.height, c.want.height);
  }
  for (auto [pw, ph, w, h] : {std::array{0, 10, 10, 10}, std::array{10, 10, 0, 10}, std::array{-5, 10, 10, 10}})
    EXPECT_EQ(FitOnPage(pw, ph, w, h).width, 0);
}
