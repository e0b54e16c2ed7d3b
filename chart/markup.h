// Names made safe for the markup and data formats of the chart: XML (SVG, HTML), JSON and DOT
// strings. The names come from COBOL sources, mostly plain ASCII; any other byte is read as
// Latin-1 and written as UTF-8, and control characters become "?", so every output is valid
// UTF-8 whatever the calls file holds. Tests: markup_test.cc.
#ifndef KEL_CHART_MARKUP_H_
#define KEL_CHART_MARKUP_H_

#include <string>
#include <string_view>

namespace kel {

// Text for XML content or an attribute value in double quotes.
std::string XmlText(std::string_view text);
// A JSON string, quotes included; "<" is written \u003c, so it can stand in an HTML script.
std::string JsonString(std::string_view text);
// A DOT string, quotes included.
std::string DotString(std::string_view text);

}  // namespace kel

#endif  // KEL_CHART_MARKUP_H_
