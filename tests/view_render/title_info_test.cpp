// The title texts and the title made of them.
#include <gtest/gtest.h>

#include "view_render/title_info.h"

namespace {

// Only the megapixel word and the position brackets are set; every other key stays empty.
view_render::TitleTexts English() {
  view_render::TitleTexts t;
  t.key10 = L"pixels";
  t.key40 = L"[";
  t.key41 = L"]";
  return t;
}

// Sets the larger-unit words, the date suffixes and the position words, and turns on both script
// flags.
view_render::TitleTexts Chinese() {
  view_render::TitleTexts t;
  t.key10 = L"千万像素";
  t.key11 = L"千";
  t.key12 = L"百万像素";
  t.key13 = L"约";
  t.key30 = L"年";
  t.key31 = L"月";
  t.key32 = L"日";
  t.key40 = L"第";
  t.key41 = L"张";
  t.chinese = t.cjk = true;
  return t;
}

}  // namespace

TEST(TitleText, MegapixelsDatesAndTitles) {
  using namespace view_render;
  const TitleTexts en = English(), cn = Chinese();
  // 2000 x 1500 is 3,000,000 pixels, shown as 3M; exactly 1,000,000 gives no text, while 1,001,000
  // gives 1M.
  EXPECT_EQ(MegapixelText(2000, 1500, en), L"3M pixels");
  EXPECT_EQ(MegapixelText(1000, 1000, en), L"");
  EXPECT_EQ(MegapixelText(1000, 1001, en), L"1M pixels");
  EXPECT_EQ(MegapixelText(999, 1001, cn), L"");
  EXPECT_EQ(MegapixelText(2000, 1500, cn), L"约3百万像素");
  // 4000 x 3250 is 13,000,000 pixels, split into 1 of the ten-million word and 3 of the million
  // word.
  EXPECT_EQ(MegapixelText(4000, 3250, cn), L"1千3百万像素");
  EXPECT_EQ(MegapixelText(5000, 4000, cn), L"2千万像素");
  // A Chinese date needs six parts and keeps only year, month and day; an English date passes
  // through unchanged.
  EXPECT_EQ(DateText(L"2024:05:03 14:07:09", cn), L"2024年05月03日");
  EXPECT_EQ(DateText(L"2024:05:03 14:07:09", en), L"2024:05:03 14:07:09");
  EXPECT_EQ(DateText(L"2024:05:03", cn), L"2024:05:03") << "not six parts";
  // Positions are zero-based: index 2 of 10 is shown as 3/10.
  EXPECT_EQ(PositionText(2, 10, en), L"[3/10]");
  EXPECT_EQ(PositionText(0, 1, cn), L"第1/1张");

  EXPECT_EQ(ComposeTitle(L"", 10, 10, L"", L"", L"[1/1]", 100), L"");
  EXPECT_EQ(ComposeTitle(L"a.jpg", 0, 0, L"", L"", L"[1/3]", 100), L"a.jpg - [1/3]");
  // A long name keeps its first ten characters, then ... and the text after the dot; 25 is the
  // zoom percent.
  EXPECT_EQ(ComposeTitle(L"IMG_20200101_123456.jpg", 4000, 3000, L"12M pixels", L"2020:01:01 12:34:56", L"[4/9]", 25),
            L"IMG_202001...jpg ( 4000x3000 , 12M pixels , 2020:01:01 12:34:56 ) - [4/9] 25%");
  // With no dot, the whole name follows the ... in this expectation.
  EXPECT_EQ(ComposeTitle(L"averylongname", 10, 20, L"", L"", L"[1/1]", 100), L"averylongn...averylongname ( 10x20 ) - [1/1] 100%");

  CTitleInfo info;
  info.SetTexts(en);
  info.SetPicture(L"C:\\photos\\IMG_20200101_123456.jpg", 2000, 1500, L"2020:01:01 12:34:56");
  info.SetPosition(3, 9);
  EXPECT_EQ(info.GetFileName(), L"IMG_20200101_123456.jpg");
  EXPECT_EQ(info.Title(), L"IMG_202001...jpg ( 2000x1500 , 3M pixels , 2020:01:01 12:34:56 ) - [4/9] 100%");
  // 0.257 shows as 25%, so the percent is cut, not rounded.
  info.SetZoomPercent(0.257);
  EXPECT_EQ(info.Title(), L"IMG_202001...jpg ( 2000x1500 , 3M pixels , 2020:01:01 12:34:56 ) - [4/9] 25%");
}
