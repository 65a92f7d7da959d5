// A text send's bytes: the box's line breaks and the end of the text carry the chosen line end.
#include <gtest/gtest.h>

#include <ostream>

#include "protocol/LineEnding.h"

namespace vantori {
namespace {

struct TextSendCase {
    const char* name;
    std::string text;
    LineEnding ending;
    std::string wire;
};

// The case's name, not its bytes, names the test.
void PrintTo(const TextSendCase& c, std::ostream* os) {
    *os << c.name;
}

class TextSendBytesTest : public testing::TestWithParam<TextSendCase> {};

TEST_P(TextSendBytesTest, LineBreaksGoOutAsTheChosenEnding) {
    const TextSendCase& c = GetParam();
    EXPECT_EQ(TextSendBytes(c.text, c.ending), c.wire);
}

// The wire columns are written out by hand.
INSTANTIATE_TEST_SUITE_P(
    Endings, TextSendBytesTest,
    testing::Values(
        TextSendCase{"none_keeps_the_text", "A\nB", LineEnding::None, "A\nB"},
        TextSendCase{"none_keeps_crlf", "A\r\nB", LineEnding::None, "A\r\nB"},
        TextSendCase{"crlf_editor_break", "A\nB", LineEnding::CrLf, "A\r\nB\r\n"},
        TextSendCase{"crlf_file_break_not_doubled", "A\r\nB", LineEnding::CrLf, "A\r\nB\r\n"},
        TextSendCase{"crlf_lone_cr", "A\rB", LineEnding::CrLf, "A\r\nB\r\n"},
        TextSendCase{"cr_every_break", "A\r\nB\nC", LineEnding::Cr, "A\rB\rC\r"},
        TextSendCase{"lf_every_break", "A\r\nB\rC", LineEnding::Lf, "A\nB\nC\n"},
        TextSendCase{"crlf_empty_lines_kept", "A\n\nB", LineEnding::CrLf, "A\r\n\r\nB\r\n"},
        TextSendCase{"crlf_break_at_the_end", "A\n", LineEnding::CrLf, "A\r\n\r\n"},
        TextSendCase{"lf_cr_is_two_breaks", "A\n\rB", LineEnding::Lf, "A\n\nB\n"},
        TextSendCase{"crlf_one_line", "MEAS?", LineEnding::CrLf, "MEAS?\r\n"},
        TextSendCase{"crlf_utf8_untouched", "\xE6\xB5\x8B\n1", LineEnding::CrLf,
                     "\xE6\xB5\x8B\r\n1\r\n"},
        TextSendCase{"cr_empty_text", "", LineEnding::Cr, "\r"}),
    [](const testing::TestParamInfo<TextSendCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantori
