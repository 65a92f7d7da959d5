/*
 * Checks how the port box is filled again when the system's ports change, and what a port's tool
 * tip says. Each row of the merge table gives the ports now listed, the --port device, and what
 * the box held before; MergePortList must return the new items and the index of the one to show.
 * The tool tip rows pair a port's details with the full expected text.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cctype>
#include <ostream>
#include <string>

#include "terminal/PortList.h"

namespace {

using vantori_app::MergePortList;
using vantori_app::PortToolTip;

// The columns selected and text together tell a chosen item from a typed name: ttyUSB0 in both is
// kept as an item after it is unplugged, while a typed /dev/pts/4 with selected empty adds no item
// and gives -1.
struct MergeCase {
    const char* name;
    QStringList listed;  // the system's ports now, sorted
    QString extra;       // --port
    QString selected;    // the item chosen before ("" when the text was typed)
    QString text;        // what the box showed
    QStringList names;   // the items after
    int current;         // the item shown after; -1: the text as typed
};

// GoogleTest finds this through the namespace of MergeCase, so it has to stay beside the struct; a
// failure then shows the row's name.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class MergePortListTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergePortListTest, KeepsWhatWasChosen) {
    const MergeCase& c = GetParam();
    const auto content = MergePortList(c.listed, c.extra, c.selected, c.text);
    EXPECT_EQ(content.names, c.names);
    EXPECT_EQ(content.current, c.current);
}

const QString kS0 = QStringLiteral("ttyS0");
const QString kUsb0 = QStringLiteral("ttyUSB0");
const QString kUsb1 = QStringLiteral("ttyUSB1");
// No row has this in its listed ports, so it can only become an item through --port.
const QString kPts = QStringLiteral("/dev/pts/4");

INSTANTIATE_TEST_SUITE_P(
    Rows, MergePortListTest,
    testing::Values(
        MergeCase{"plugged adapter appears", {kS0, kUsb0}, "", kS0, kS0, {kS0, kUsb0}, 0},
        MergeCase{"unplugged adapter nobody chose goes", {kS0}, "", kS0, kS0, {kS0}, 0},
        MergeCase{"unplugged chosen adapter stays, still shown",
                  {kS0},
                  "",
                  kUsb0,
                  kUsb0,
                  {kS0, kUsb0},
                  1},
        MergeCase{
            "typed name stays as text, no item", {kS0, kUsb1}, "", "", kPts, {kS0, kUsb1}, -1},
        MergeCase{"typed name that is now listed is that item",
                  {kS0, kUsb1},
                  "",
                  "",
                  kUsb1,
                  {kS0, kUsb1},
                  1},
        MergeCase{"--port device stays listed after the others",
                  {kS0, kUsb0},
                  kPts,
                  kPts,
                  kPts,
                  {kS0, kUsb0, kPts},
                  2},
        MergeCase{"--port device stays when another is chosen",
                  {kUsb0},
                  kPts,
                  kUsb0,
                  kUsb0,
                  {kUsb0, kPts},
                  0},
        MergeCase{
            "chosen --port device is one item, not two", {kS0}, kPts, kPts, kPts, {kS0, kPts}, 1},
        MergeCase{"empty box takes the first port", {kUsb0, kUsb1}, "", "", "", {kUsb0, kUsb1}, 0},
        MergeCase{"nothing listed, nothing chosen", {}, "", "", "", {}, -1},
        MergeCase{"all unplugged, the chosen one stays", {}, "", kUsb0, kUsb0, {kUsb0}, 0}),
    [](const testing::TestParamInfo<MergeCase>& info) {
        // Characters that GoogleTest does not allow in a name become underscores, so "stays,
        // still" turns into stays__still. Two rows must not end up with the same name.
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(PortToolTip, NamesOnlyWhatTheDeviceSays) {
    using Info = vantori::SerialLine::PortInfo;
    // The port's name comes first, then one labelled line for each detail, with no line end after
    // the last. A description of one space counts as none: that row goes from ttyS0 straight to
    // the serial number.
    const struct {
        Info info;
        QString tip;
    } rows[] = {
        {{kUsb0, "FT232R USB UART", "FTDI", "A50285BI"},
         "ttyUSB0\n描述：FT232R USB UART\n制造商：FTDI\n序列号：A50285BI"},
        {{kUsb1, "USB-Serial Controller", "Prolific Technology Inc.", ""},
         "ttyUSB1\n描述：USB-Serial Controller\n制造商：Prolific Technology Inc."},
        {{kS0, "", "", ""}, "ttyS0"},
        {{kS0, " ", "", "0001"}, "ttyS0\n序列号：0001"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PortToolTip(row.info), row.tip) << row.info.name.toStdString();
}

}  // namespace
