/*
 * Puts each sample text through the XML, JSON and DOT functions and compares the results byte for
 * byte.
 */
#include "chart/markup.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

TEST(MarkupTest, EscapesEveryFormat) {
  struct Case {
    // A std::string rather than a C string, because one sample starts with a zero byte. The
    // explicit lengths keep such bytes. 0xC9 becomes 0xC3 0x89: its top two bits go into the first
    // byte, the other six into the second.
    std::string text;
    const char* xml;
    const char* json;
    const char* dot;
  } cases[] = {
      {"MAIN-LINE", "MAIN-LINE", "\"MAIN-LINE\"", "\"MAIN-LINE\""},
      {"", "", "\"\"", "\"\""},
      {"A&B<C>\"D'", "A&amp;B&lt;C&gt;&quot;D&#39;", "\"A&B\\u003cC>\\\"D'\"", "\"A&B<C>\\\"D'\""},
      {"A\\B", "A\\B", "\"A\\\\B\"", "\"A\\\\B\""},
      // Control characters become "?"; other bytes are Latin-1 characters, written as UTF-8.
      {std::string("A\tB\nC\x7f", 6), "A?B?C?", "\"A?B?C?\"", "\"A?B?C?\""},
      {"CAF\xc9", "CAF\xc3\x89", "\"CAF\xc3\x89\"", "\"CAF\xc3\x89\""},
      {std::string("\0\xff", 2), "?\xc3\xbf", "\"?\xc3\xbf\"", "\"?\xc3\xbf\""},
      {"</script>", "&lt;/script&gt;", "\"\\u003c/script>\"", "\"</script>\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XmlText(c.text), c.xml) << "text: " << c.text;
    EXPECT_EQ(JsonString(c.text), c.json) << "text: " << c.text;
    EXPECT_EQ(DotString(c.text), c.dot) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace kel
