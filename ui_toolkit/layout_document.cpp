/*
 * Parses a layout XML buffer into a LayoutDocument, which is reset before parsing starts. The root
 * element must be Window: its attributes fill WindowSpec, each Font child adds a FontSpec, and the
 * first other element child becomes the control tree, built recursively. Attribute values that
 * fail to parse, and text references that resolve to nothing, are recorded in bad_attributes
 * without stopping the parse. Text and tooltip values pass through the TextSource before the
 * control sees them.
 */
#include "ui_toolkit/layout_document.h"

#include <pugixml.hpp>

#include <string_view>

#include "basic_lib/text_case.h"

namespace ui_toolkit {
namespace {

// Element names match without regard to case, so "window" and "WINDOW" both pass.
bool NameIs(const pugi::xml_node& node, std::wstring_view name) { return basic_lib::EqualsNoCase(node.name(), name); }

void ReadWindow(const pugi::xml_node& node, LayoutDocument& doc) {
  WindowSpec& w = doc.window;
  for (const pugi::xml_attribute& a : node.attributes()) {
    const std::wstring_view key = a.name(), value = a.value();
    bool ok = true;
    // Assigns the member only when the parser returned a value; otherwise it marks the attribute
    // bad and leaves the member at its default.
    const auto take = [&](auto& member, auto parsed) {
      if (parsed) member = *parsed;
      else ok = false;
    };
    // Attribute keys compare with case, and unknown keys are skipped without being recorded.
    if (key == L"size") take(w.size, ParseSize(value));
    else if (key == L"mininfo") take(w.min_size, ParseSize(value));
    else if (key == L"maxinfo") take(w.max_size, ParseSize(value));
    else if (key == L"caption") take(w.caption, ParseRect(value));
    else if (key == L"sizebox") take(w.size_box, ParseRect(value));
    else if (key == L"bkcolor") take(w.back_colour, ParseColour(value));
    else if (key == L"bkimage") take(w.back_image, ParseImageSpec(value));
    else if (key == L"shadow") take(w.shadow_image, ParseImageSpec(value));
    else if (key == L"shadowsize") take(w.shadow_size, ParseInt(value));
    else if (key == L"shadowcorner") take(w.shadow_corner, ParseRect(value));
    else if (key == L"defaultfont") w.default_font_face = value;
    if (!ok) doc.bad_attributes.push_back(L"Window." + std::wstring(key) + L"=" + std::wstring(value));
  }
}

void ReadFont(const pugi::xml_node& node, LayoutDocument& doc) {
  FontSpec f;
  // An id attribute that is absent defaults to the number of fonts read so far, so a third Font
  // without an id gets 2.
  f.id = node.attribute(L"id").as_int(static_cast<int>(doc.fonts.size()));
  // An empty or absent name keeps FontSpec's default face.
  if (const auto* face = node.attribute(L"name").value(); *face) f.face = face;
  f.size = node.attribute(L"size").as_int(12);
  f.bold = node.attribute(L"bold").as_bool(false);
  f.underline = node.attribute(L"underline").as_bool(false);
  f.italic = node.attribute(L"italic").as_bool(false);
  doc.fonts.push_back(f);
}

// The value to show for an attribute: a text reference's text, or the value as written.
std::wstring ShownValue(const pugi::xml_attribute& a, const TextSource& texts, bool& resolved) {
  resolved = true;
  const std::wstring_view value = a.value();
  // Only text and tooltip attributes are checked for a reference, so any other attribute holding a
  // "lang:" value is shown as written.
  const auto ref = IsTextAttribute(a.name()) ? ParseTextReference(value) : std::nullopt;
  if (!ref) return std::wstring(value);
  std::wstring text = texts ? texts(std::wstring(ref->section), std::wstring(ref->key)) : std::wstring();
  // With no source, or when the source returns empty, the shown text is empty and the attribute is
  // reported.
  resolved = !text.empty();
  return text;
}

std::unique_ptr<CControlUI> ReadControl(const pugi::xml_node& node, LayoutDocument& doc, const TextSource& texts,
                                        int depth) {
  auto control = std::make_unique<CControlUI>(KindForClassName(node.name()), node.name());
  for (const pugi::xml_attribute& a : node.attributes()) {
    bool resolved = true;
    // The report gives the value as written in the file, not the resolved text.
    if (!control->SetAttribute(a.name(), ShownValue(a, texts, resolved)) || !resolved)
      doc.bad_attributes.push_back(std::wstring(node.name()) + L"." + a.name() + L"=" + a.value());
  }
  // A hostile layout cannot recurse without end; no real layout nests this deep.
  if (depth < 64)
    for (const pugi::xml_node& child : node.children())
      if (child.type() == pugi::node_element) control->Add(ReadControl(child, doc, texts, depth + 1));
  return control;
}

}  // namespace

const FontSpec* LayoutDocument::FindFont(int id) const {
  for (const FontSpec& f : fonts)
    if (f.id == id) return &f;
  return nullptr;
}

bool ParseLayout(std::span<const std::uint8_t> xml, LayoutDocument& out, const TextSource& texts) {
  out = LayoutDocument{};
  pugi::xml_document doc;
  // Encoding is detected from the buffer; on malformed XML the output stays at the empty document
  // set above.
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto)) return false;
  const pugi::xml_node window = doc.document_element();
  if (!NameIs(window, L"Window")) return false;
  ReadWindow(window, out);
  for (const pugi::xml_node& child : window.children()) {
    if (child.type() != pugi::node_element) continue;
    if (NameIs(child, L"Font")) {
      ReadFont(child, out);
    } else if (!out.root) {
      out.root = ReadControl(child, out, texts, 0);
    }
  }
  // The root is never null after a successful parse.
  if (!out.root) out.root = std::make_unique<CControlUI>(ControlKind::kVerticalLayout, L"VerticalLayout");
  return true;
}

}  // namespace ui_toolkit
