// File-name completion shared by the four programs: split a name into base and extension, fill
// blank parts from the program's defaults, rebuild it. Tested by file_name_test.cc.
#ifndef KEL_PLATFORM_FILE_NAME_H_
#define KEL_PLATFORM_FILE_NAME_H_

#include <string>
#include <string_view>

namespace kel {

// Width of every file-name field (the parameter parser's value width).
inline constexpr size_t kNameWidth = 40;
// Width of a completed name: a whole base of up to 40 characters, the point and a whole
// extension of up to 40 (a base may come from one name and the extension from another, as in
// OUT=.LISTING). No completed name is cut: a cut name would open another file than the one named.
inline constexpr size_t kCompletedNameWidth = 2 * kNameWidth + 1;

struct NameParts {
  std::string base;  // everything before the first point of the last path component
  std::string ext;   // everything after that point, as given ("cobol", "NEW.PARTIAL")
};

// Splits `name` (a space-filled field or a plain text) at the first point of its last path
// component, so that a point in a folder name ("../lib.v2/PROG") does not start an extension.
// Trailing spaces are dropped from both parts; a name without a point is all base. The extension
// is kept whole, so that the name completed from the parts is the name that was given.
NameParts SplitName(std::string_view name);

// Base up to its first space, a point, extension up to its first space, cut to `width`.
std::string BuildName(std::string_view base, std::string_view ext,
                      size_t width = kCompletedNameWidth);

// Splits `name`, fills a blank base or extension from the defaults, and rebuilds it.
// A default that is empty leaves that part as it is.
std::string CompleteName(std::string_view name, std::string_view default_base,
                         std::string_view default_ext, size_t width = kCompletedNameWidth);

}  // namespace kel

#endif  // KEL_PLATFORM_FILE_NAME_H_
