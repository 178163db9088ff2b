// The pure parts of gildan.dll's requests: which names and values may go into headers and form fields,
// the multipart body and its boundary as a server reads them back, the address a relative one resolves
// to, and gzip both ways with its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "siblings/gildan/http_form.h"
#include "tests/support/http_server.h"

namespace {

using gildan::FormField;

TEST(GildanForm, HeaderAndFieldNamesThatWouldBreakTheRequestAreRefused) {
  struct Case {
    std::string text;
    bool header_name, header_value, field_name;
  };
  const Case cases[] = {
      {"Content-Type", true, true, true},
      {"", false, true, false},
      {"X-A\r\nX-B: injected", false, false, false},
      {"line\nbreak", false, false, false},
      {std::string("nul\0inside", 10), false, false, false},
      {"a:b", false, true, true},
      {"say \"hi\"", true, true, false},
      {"back\\slash", true, true, false},
      {"中文", true, true, true},
  };
  // Each text goes through all three checks. The table expects CR, LF and NUL to be refused
  // everywhere, and an empty text to pass only as a header value. A colon passes everywhere but in
  // a header name, and quotes or a backslash pass everywhere but in a field name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gildan::IsSafeHeaderName(c.text), c.header_name);
    EXPECT_EQ(gildan::IsSafeHeaderText(c.text), c.header_value);
    EXPECT_EQ(gildan::IsSafeFieldName(c.text), c.field_name);
  }
}

TEST(GildanForm, TheBodyReadsBackFieldForFieldAndTheBoundaryAvoidsTheValues) {
  // With no values to avoid, this is the boundary the same first argument gives. Embedding it and
  // its closing dashes in a value below must push the real choice elsewhere.
  const std::string clash = gildan::ChooseBoundary(42, {});
  const std::vector<FormField> fields = {
      {"suggest", "第一行\r\n--second line\r\n" + clash + "--\r\n"},
      {"email", "a@b.c"},
      {"phone", " 13812345678 "},
      {"type", "25"},
      {"system", ""},
  };
  const std::string boundary = gildan::ChooseBoundary(42, fields);
  EXPECT_NE(boundary, clash) << "a value holding the first choice moves the boundary on";
  // No value may contain the boundary; otherwise the parser would split that value at it.
  for (const FormField& f : fields) EXPECT_EQ(f.value.find(boundary), std::string::npos);

  const std::string content_type = gildan::CompleteContentType("multipart/form-data", boundary);
  EXPECT_EQ(content_type, "multipart/form-data; boundary=" + boundary);
  const auto parsed = test_support::ParseMultipartForm(content_type, gildan::MultipartBody(fields, boundary));
  ASSERT_TRUE(parsed.has_value());
  // The five names are distinct, so an equal count means no field was split or merged, the empty
  // value included.
  EXPECT_EQ(parsed->size(), fields.size());
  for (const FormField& f : fields) EXPECT_EQ(parsed->at(f.name), f.value) << f.name;
}

TEST(GildanForm, OnlyAMultipartContentTypeTakesTheBoundary) {
  // The media type is matched without regard to case, and its own parameters are dropped before
  // the boundary is added.
  EXPECT_EQ(gildan::CompleteContentType("Multipart/Form-Data; charset=x", "B"), "multipart/form-data; boundary=B");
  EXPECT_EQ(gildan::CompleteContentType("application/json", "B"), "application/json");
  EXPECT_EQ(gildan::CompleteContentType("multipart/mixed", "B"), "multipart/mixed");
}

TEST(GildanForm, RelativeAddressesGoUnderTheBase) {
  const struct {
    const wchar_t *address, *base, *expected;
  } cases[] = {
      {L"/live/intf/addFeedback", L"http://127.0.0.1:8080", L"http://127.0.0.1:8080/live/intf/addFeedback"},
      {L"/live/intf/addFeedback", L"https://host/", L"https://host/live/intf/addFeedback"},
      {L"/a?b=1", L"http://h//", L"http://h/a?b=1"},
      {L"http://other/x", L"http://h", L"http://other/x"},
      {L"", L"http://h", L""},
  };
  // A slash-led address joins the base with the base's trailing slashes trimmed. A full address
  // and an empty one come back unchanged.
  for (const auto& c : cases) EXPECT_EQ(gildan::ResolveAddress(c.address, c.base), c.expected) << c.address;
}

TEST(GildanForm, GzipRoundTripsAndInflatingStopsAtTheLimitOrAtBrokenData) {
  const std::string text(100000, 'a');
  const auto packed = gildan::GzipCompress(text);
  ASSERT_TRUE(packed.has_value());
  ASSERT_GE(packed->size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x1F) << "a gzip header";
  EXPECT_LT(packed->size(), 1000u);
  // The limit is inclusive: 100000 bytes inflate under a limit of 100000 but fail under 99999.
  EXPECT_EQ(gildan::GzipInflate(*packed, text.size()), text) << "exactly at the limit";
  EXPECT_FALSE(gildan::GzipInflate(*packed, text.size() - 1).has_value()) << "one byte over";
  // A stream cut in half fails as a whole rather than yielding the bytes decoded so far.
  EXPECT_FALSE(gildan::GzipInflate(packed->substr(0, packed->size() / 2), 1 << 20).has_value()) << "cut short";
  EXPECT_FALSE(gildan::GzipInflate("plain text, not gzip", 1 << 20).has_value());
  EXPECT_FALSE(gildan::GzipInflate("", 1 << 20).has_value());
}

}  // namespace
