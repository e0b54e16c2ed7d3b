/*
 * Splits a file name at the first point of its last path component and joins the parts again.
 * CompleteName runs both steps and replaces blank parts with the defaults in between.
 */
#include "platform/file_name.h"

#include "platform/field.h"

namespace kel {

NameParts SplitName(std::string_view name) {
  name = TrimRight(name);
  size_t slash = name.rfind('/');
  // In "../lib.v2/PROG" the last slash is at 9, so the search for a point starts at 10, past the
  // one in the folder name.
  size_t leaf = slash == std::string_view::npos ? 0 : slash + 1;
  size_t point = name.find('.', leaf);
  NameParts parts;
  if (point == std::string_view::npos) {
    parts.base = std::string(name);
    return parts;
  }
  parts.base = std::string(TrimRight(name.substr(0, point)));
  parts.ext = std::string(TrimRight(name.substr(point + 1)));
  return parts;
}

std::string BuildName(std::string_view base, std::string_view ext, size_t width) {
  std::string name(UpToFirstSpace(base));
  // Added even when the extension is blank: PROG without a default becomes "PROG.".
  name.push_back('.');
  name.append(UpToFirstSpace(ext));
  if (name.size() > width) name.resize(width);
  return name;
}

std::string CompleteName(std::string_view name, std::string_view default_base,
                         std::string_view default_ext, size_t width) {
  NameParts parts = SplitName(name);
  if (IsBlank(parts.base) && !default_base.empty()) parts.base = std::string(default_base);
  if (IsBlank(parts.ext) && !default_ext.empty()) parts.ext = std::string(default_ext);
  return BuildName(parts.base, parts.ext, width);
}

}  // namespace kel
