#include "chart/markup.h"

namespace kel {
namespace {

// Appends `c` as UTF-8: ASCII as it is, a control character as "?", any other byte as the
// Latin-1 character of that code.
void AppendChar(std::string* out, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7f) {
    out->push_back('?');
  } else if (u < 0x80) {
    out->push_back(c);
  } else {
    out->push_back(static_cast<char>(0xc0 | (u >> 6)));
    out->push_back(static_cast<char>(0x80 | (u & 0x3f)));
  }
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        AppendChar(&out, c);
    }
  }
  return out;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '<') {
      out += "\\u003c";  // so that the text can stand inside an HTML script
    } else {
      AppendChar(&out, c);
    }
  }
  out.push_back('"');
  return out;
}

std::string DotString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    AppendChar(&out, c);
  }
  out.push_back('"');
  return out;
}

}  // namespace kel
