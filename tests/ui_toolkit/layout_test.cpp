/*
 * Tests the toolkit's attribute value parsers, the layout XML parser and the arranger on small
 * layouts. ParseLayout fills a LayoutDocument with window settings, fonts, a control tree and a
 * list of bad attributes. ArrangeLayout then places each control at a given client size and dpi,
 * and HitTest finds the control under a point. The Parse helper checks success non-fatally and
 * returns the document either way.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui_toolkit/attribute_values.h"
#include "ui_toolkit/layout_document.h"

using namespace ui_toolkit;

namespace {

LayoutDocument Parse(const std::string& xml) {
  LayoutDocument doc;
  // The byte view covers the string's own bytes, so the XML is read as its UTF-8 text; on failure
  // the text is printed.
  EXPECT_TRUE(ParseLayout({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, doc)) << xml;
  return doc;
}

}  // namespace

TEST(AttributeValues, ScalarForms) {
  // Surrounding spaces are allowed; trailing letters, empty text and values beyond int range are
  // not.
  EXPECT_EQ(ParseInt(L" 42 "), 42);
  EXPECT_EQ(ParseInt(L"-7"), -7);
  EXPECT_EQ(ParseInt(L"4x"), std::nullopt);
  EXPECT_EQ(ParseInt(L""), std::nullopt);
  EXPECT_EQ(ParseInt(L"9999999999"), std::nullopt);
  // A rectangle needs exactly four comma-separated numbers, so three or five fail.
  EXPECT_EQ(ParseRect(L"43,25,343,90"), (Rect{43, 25, 343, 90}));
  EXPECT_EQ(ParseRect(L"1,2,3"), std::nullopt);
  EXPECT_EQ(ParseRect(L"1,2,3,4,5"), std::nullopt);
  EXPECT_EQ(ParseSize(L"392,182"), (Size{392, 182}));
  // 0x takes eight hex digits as ARGB; # takes six and gets an opaque alpha of 0xFF; nine digits,
  // or no prefix, fail.
  EXPECT_EQ(ParseColour(L"0xFF888888"), 0xFF888888u);
  EXPECT_EQ(ParseColour(L"#272727"), 0xFF272727u);
  EXPECT_EQ(ParseColour(L"0x00000000"), 0u);
  EXPECT_EQ(ParseColour(L"0x1FF888888"), std::nullopt);
  EXPECT_EQ(ParseColour(L"888888"), std::nullopt);
  // TRUE is accepted in capitals and 0 as false; other words such as yes are refused.
  EXPECT_EQ(ParseBool(L"TRUE"), true);
  EXPECT_EQ(ParseBool(L"0"), false);
  EXPECT_EQ(ParseBool(L"yes"), std::nullopt);
}

TEST(AttributeValues, PictureDescriptions) {
  // Key='value' pairs separated by spaces, each value in single quotes.
  const auto full = ParseImageSpec(L"file='images/icon1.png' source='20,0,40,20' dest='12,8,32,28'");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->file, L"images/icon1.png");
  EXPECT_EQ(full->source, (Rect{20, 0, 40, 20}));
  EXPECT_EQ(full->dest, (Rect{12, 8, 32, 28}));

  // Text without any key is taken as the file alone, with no source rectangle.
  const auto bare = ParseImageSpec(L"images/bg_msg.png");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->file, L"images/bg_msg.png");
  EXPECT_FALSE(bare->source);

  EXPECT_EQ(ParseImageSpec(L""), ImageSpec{});  // an empty picture clears it
  // A three-number rectangle or an unclosed quote makes the whole description fail.
  EXPECT_EQ(ParseImageSpec(L"file='a.png' source='1,2,3'"), std::nullopt);
  EXPECT_EQ(ParseImageSpec(L"file='a.png"), std::nullopt);
  // An unknown key such as fade does not fail the parse, and corner is still read.
  const auto extra = ParseImageSpec(L"file='a.png' fade='128' corner='2,2,2,2'");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->corner, (Rect{2, 2, 2, 2}));
}

TEST(LayoutDocument, ParsesWindowFontsAndControlTree) {
  // The non-ASCII font names and texts check that the UTF-8 input is decoded.
  const LayoutDocument doc = Parse(R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="392,182" caption="0,0,0,182" shadow="Images/shadow.png" shadowsize="9" shadowcorner="10,10,10,10">
  <Font id="0" name="微软雅黑" size="13"/>
  <Font id="3" name="微软雅黑" size="16" bold="true"/>
  <VerticalLayout bkcolor="0xFFFFFFFF">
    <HorizontalLayout height="30">
      <Control width="358"/>
      <Button name="cls" width="30" height="30" normalimage="file='images/main_close_btn.png' source='0,0,30,30'"/>
    </HorizontalLayout>
    <Control name="content_area" height="100"/>
    <HorizontalLayout name="btn_area" height="36">
      <Option name="a" group="g" selected="true" text="甲"/>
      <CheckBox name="notip" checked="1"/>
      <CenterEdit name="num" enabled="false"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
  EXPECT_EQ(doc.window.size, (Size{392, 182}));
  EXPECT_EQ(doc.window.caption, (Rect{0, 0, 0, 182}));
  EXPECT_EQ(doc.window.shadow_size, 9);
  EXPECT_EQ(doc.window.shadow_image.file, L"Images/shadow.png");
  ASSERT_EQ(doc.fonts.size(), 2u);
  // Fonts are found by id, not by position: id 1 has no entry although two fonts exist.
  ASSERT_NE(doc.FindFont(3), nullptr);
  EXPECT_EQ(doc.FindFont(3)->size, 16);
  EXPECT_TRUE(doc.FindFont(3)->bold);
  EXPECT_EQ(doc.FindFont(3)->face, L"微软雅黑");
  EXPECT_EQ(doc.FindFont(1), nullptr);
  // A document in which every value parses records no bad attributes.
  EXPECT_TRUE(doc.bad_attributes.empty());

  CControlUI& root = *doc.root;
  struct Expect {
    const wchar_t* name;
    ControlKind kind;
  };
  // Each name is searched anywhere below the root and must carry the kind its tag maps to.
  for (const Expect& e : {Expect{L"cls", ControlKind::kButton}, Expect{L"content_area", ControlKind::kControl},
                          Expect{L"btn_area", ControlKind::kHorizontalLayout}, Expect{L"a", ControlKind::kOption},
                          Expect{L"notip", ControlKind::kCheckBox}, Expect{L"num", ControlKind::kEdit}}) {
    CControlUI* c = root.Find(e.name);
    ASSERT_NE(c, nullptr) << e.name;
    EXPECT_EQ(c->kind(), e.kind) << e.name;
  }
  EXPECT_EQ(root.Find(L"cls")->normal_image.source, (Rect{0, 0, 30, 30}));
  // selected comes from an Option's selected and from a CheckBox's checked given as 1.
  EXPECT_TRUE(root.Find(L"a")->selected);
  EXPECT_EQ(root.Find(L"a")->group, L"g");
  EXPECT_EQ(root.Find(L"a")->text, L"甲");
  EXPECT_TRUE(root.Find(L"notip")->selected);
  EXPECT_FALSE(root.Find(L"num")->enabled);
  // CenterEdit maps to the kind kEdit while class_name keeps the tag as written.
  EXPECT_EQ(root.Find(L"num")->class_name(), L"CenterEdit");
  EXPECT_EQ(root.Find(L"nothing"), nullptr);
}

TEST(LayoutDocument, RejectsMalformedOrForeignXmlAndRecordsBadValues) {
  LayoutDocument doc;
  // An unclosed element and a root other than Window both fail, as does empty input.
  const std::string broken = "<Window><Label></Window>", foreign = "<Dialog/>";
  EXPECT_FALSE(ParseLayout({reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size()}, doc));
  EXPECT_FALSE(ParseLayout({reinterpret_cast<const std::uint8_t*>(foreign.data()), foreign.size()}, doc));
  EXPECT_FALSE(ParseLayout({}, doc));

  // Three bad values (size a,b, width wide, textcolor red) are each recorded, the elements still
  // load, and the width stays at 0.
  const LayoutDocument bad = Parse(R"(<Window size="a,b"><Label name="x" width="wide" textcolor="red"/></Window>)");
  EXPECT_EQ(bad.bad_attributes.size(), 3u);
  ASSERT_NE(bad.root, nullptr);
  EXPECT_EQ(bad.root->Find(L"x")->fixed_width, 0);

  // A self-closed Window still gets a root control, with no children.
  const LayoutDocument empty = Parse("<Window size=\"10,10\"/>");
  ASSERT_NE(empty.root, nullptr);
  EXPECT_TRUE(empty.root->children().empty());
}

TEST(LayoutDocument, DeepNestingIsCut) {
  std::string xml = "<Window>";
  // 5000 nested layouts: the parse must still succeed, and the tree it keeps is at most 64 deep.
  for (int i = 0; i < 5000; ++i) xml += "<VerticalLayout>";
  for (int i = 0; i < 5000; ++i) xml += "</VerticalLayout>";
  xml += "</Window>";
  const LayoutDocument doc = Parse(xml);
  int depth = 0;
  // Walks down the first children until a leaf, counting the levels.
  for (const CControlUI* c = doc.root.get(); !c->children().empty(); c = c->children().front().get()) ++depth;
  EXPECT_LE(depth, 64);
}

// Shared by both arrange tests: fixed and flexible children, a floating label, an inset, gaps,
// paddings, a hidden button, a list and a tab layout.
constexpr char kArrangeLayout[] = R"(<Window size="392,182">
  <VerticalLayout>
    <HorizontalLayout height="30">
      <Control width="358"/>
      <Button name="cls" width="30" height="30"/>
    </HorizontalLayout>
    <Control name="content_area" height="100">
      <Label name="msg" float="true" pos="43,25,343,90"/>
    </Control>
    <HorizontalLayout name="btn_area" height="36" inset="10,0,10,0" childpadding="4">
      <Button name="flex1"/>
      <Button name="fixed" width="100" padding="2,3,2,3"/>
      <Button name="flex2"/>
      <Button name="hidden" width="50" visible="false"/>
    </HorizontalLayout>
    <List name="list" itemheight="32">
      <ListLabelElement name="row0"/>
      <ListLabelElement name="row1" height="20"/>
    </List>
    <TabLayout name="pages" height="0">
      <Control name="page0"/>
      <Control name="page1"/>
    </TabLayout>
  </VerticalLayout>
</Window>)";

TEST(LayoutArrange, FlowsFloatsListsAndTabs) {
  LayoutDocument doc = Parse(kArrangeLayout);
  // Client height 282 is 100 more than the window's 182, and that extra room goes to the flexible
  // list and tab layout.
  ArrangeLayout(*doc.root, 392, 182 + 100);
  CControlUI& r = *doc.root;
  const auto rect = [&](const wchar_t* name) { return r.Find(name)->rect; };
  // The 30-high row holds the 358-wide control and then the close button from 358 to 388; the
  // row's last 4 pixels stay empty.
  EXPECT_EQ(rect(L"cls"), (Rect{358, 0, 388, 30}));
  EXPECT_EQ(rect(L"content_area"), (Rect{0, 30, 392, 130}));
  // A floating pos is relative to its parent: content_area's top of 30 moves 25 and 90 to 55 and
  // 120.
  EXPECT_EQ(rect(L"msg"), (Rect{43, 55, 343, 120}));
  EXPECT_EQ(rect(L"btn_area"), (Rect{0, 130, 392, 166}));
  // 392 - 20 inset - 8 gaps - 104 fixed with padding = 260 shared by two.
  EXPECT_EQ(rect(L"flex1"), (Rect{10, 130, 140, 166}));
  // The padding of 3 takes fixed from 130..166 to 133..163; its width of 100 ends at 246, then 2
  // padding and a 4 gap put flex2 at 252.
  EXPECT_EQ(rect(L"fixed"), (Rect{146, 133, 246, 163}));
  EXPECT_EQ(rect(L"flex2"), (Rect{252, 130, 382, 166}));
  // A hidden control gets an empty rectangle and takes no gap, which is why only two gaps of 4 are
  // counted.
  EXPECT_TRUE(rect(L"hidden").empty());
  // List rows run top-down: row0 takes itemheight 32, and row1 takes its own height of 20.
  EXPECT_EQ(rect(L"row0"), (Rect{0, 166, 392, 198}));
  EXPECT_EQ(rect(L"row1"), (Rect{0, 198, 392, 218}));
  // The list and the tab layout share what is left: 282 - 166 = 116.
  EXPECT_EQ(rect(L"list"), (Rect{0, 166, 392, 224}));
  // Every page of a tab layout gets the whole rectangle of the layout.
  EXPECT_EQ(rect(L"page0"), rect(L"pages"));
  EXPECT_EQ(rect(L"page1"), rect(L"pages"));

  // The floating label wins over content_area under it, a point in content_area beside the label
  // gives content_area, and a point outside the window gives null.
  EXPECT_EQ(r.HitTest(370, 10), r.Find(L"cls"));
  EXPECT_EQ(r.HitTest(100, 60), r.Find(L"msg"));
  EXPECT_EQ(r.HitTest(20, 40), r.Find(L"content_area"));
  EXPECT_EQ(r.HitTest(500, 10), nullptr);
}

TEST(LayoutArrange, TheLayoutsSizesAreItsHundredPercentOnes) {
  // At 200 % every rectangle is exactly twice the 100 % one: sizes, insets, gaps, paddings, floating
  // places, list rows and the share of the flexible controls.
  LayoutDocument once = Parse(kArrangeLayout), twice = Parse(kArrangeLayout);
  ArrangeLayout(*once.root, 392, 282);
  // The fourth argument is the dpi: 192 is twice Windows' 96 of 100 %, and the client size is
  // doubled to match.
  ArrangeLayout(*twice.root, 784, 564, 192);
  for (const wchar_t* name : {L"cls", L"content_area", L"msg", L"btn_area", L"flex1", L"fixed", L"flex2", L"row0",
                              L"row1", L"list", L"pages"}) {
    const Rect a = once.root->Find(name)->rect, b = twice.root->Find(name)->rect;
    EXPECT_EQ(b, (Rect{2 * a.left, 2 * a.top, 2 * a.right, 2 * a.bottom})) << name;
  }
  // At 150 % each size rounds on its own: the padding 2,3,2,3 becomes 3,5,3,5 (4.5 rounds up), width 100 150.
  LayoutDocument half = Parse(kArrangeLayout);
  // 144 dpi is 150 %, and 588 x 423 is 392 x 282 times 1.5.
  ArrangeLayout(*half.root, 588, 423, 144);
  const Rect fixed = half.root->Find(L"fixed")->rect;
  const Rect area = half.root->Find(L"btn_area")->rect;
  EXPECT_EQ(fixed.width(), 150);
  // Padding 3 becomes 4.5, rounded up to 5, on both top and bottom, while the 36-high row becomes
  // 54.
  EXPECT_EQ(fixed.top - area.top, 5);
  EXPECT_EQ(area.bottom - fixed.bottom, 5);
  EXPECT_EQ(area.height(), 54);
  // pos 43,25,343,90 inside the content area at 45: its corner and its size 300 x 65 scale each on their own
  // (65 * 1.5 = 97.5 rounds to 98).
  EXPECT_EQ(half.root->Find(L"msg")->rect, (Rect{65, 83, 515, 181}));
}
