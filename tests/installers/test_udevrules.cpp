// The board access rules made from the board table at build time: one rule per table row, and a
// row added to the table is in the rules after the next build.
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/usb/boardtable.h"
#include "tests/installers/packagefixture.h"
#include "tests/support/testenv.h"

namespace fs = std::filesystem;

namespace {

// How often each (kind, vendor, product) has a rule granting it to the logged-in user.
std::map<std::string, int> RuleCounts(const std::string& rules)
{
    // The pattern is anchored at both ends and takes lower-case hex only, so an extra clause or an
    // upper-case ID counts as a malformed line. The raw string needs its "re" delimiter because
    // the pattern itself contains )".
    static const QRegularExpression usb(QString::fromLatin1(
        R"re(^SUBSYSTEM=="usb", ENV\{DEVTYPE\}=="usb_device", ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re"));
    // ATTRS, unlike ATTR, also searches the parent devices; the vendor and product IDs belong to
    // the USB device above the serial port.
    static const QRegularExpression tty(QString::fromLatin1(
        R"re(^SUBSYSTEM=="tty", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re"));
    std::map<std::string, int> counts;
    for (const QString& line : QString::fromStdString(rules).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const auto u = usb.match(line);
        const auto t = tty.match(line);
        // Counted instead of collected in a set, so that a rule written twice gives 2 and differs
        // from the expected 1.
        if (u.hasMatch())
            ++counts["usb " + u.captured(1).toStdString() + ":" + u.captured(2).toStdString()];
        else if (t.hasMatch())
            ++counts["tty " + t.captured(1).toStdString() + ":" + t.captured(2).toStdString()];
        else
            ADD_FAILURE() << "not a rule of the expected form: " << line.toStdString();
    }
    return counts;
}

// Builds the same text as RuleCounts, in lower case and padded to four digits: vendor 0x1D6B and
// product 0x00A1 give "usb 1d6b:00a1".
std::string Key(const char* kind, vnt::usb::UsbId id)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %04x:%04x", kind, id.vendor, id.product);
    return text;
}

// The rules the table asks for: each board row's USB device, each probe row's serial ports.
std::map<std::string, int> ExpectedCounts(const std::string& table)
{
    std::map<std::string, int> counts;
    // Assigned, not incremented: two board types that share one USB ID still ask for a single
    // rule.
    for (const auto& row : vnt::usb::ParseBoardTable(table))
        counts[Key("usb", row.id)] = 1;
    // Probe rows are turned into board rows so that the same parser reads them: "probe", tab,
    // "5654", tab, "F001" becomes "0", tab, "5654", tab, "F001". The 0 only fills the board type
    // column, and the key uses the ID alone.
    std::string probes;
    for (const QString& line : QString::fromStdString(table).split(u'\n'))
        if (line.startsWith(QLatin1String("probe")))
            probes += line.mid(5).prepend(QStringLiteral("0")).toStdString() + "\n";
    for (const auto& row : vnt::usb::ParseBoardTable(probes))
        counts[Key("tty", row.id)] = 1;
    return counts;
}

// Output is filled on failure as well, with standard error merged in, so that the caller can print
// it. A program that does not start, crashes, returns nonzero or takes over two minutes gives
// false.
bool RunTool(const QString& program, const QStringList& args, std::string* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = p.readAll().toStdString();
    return ok;
}

TEST(BoardAccessRules, TheBuildsRulesCoverEveryRowOfTheShippedTableOnce)
{
    const std::string table = vnt::test::ReadAll(fs::path(VANTREL_SOURCE_DIR) / "share/boards.tsv");
    const auto expected = ExpectedCounts(table);
    // Keeps the comparison below from passing on two empty maps, as it would if the table could
    // not be read.
    EXPECT_GE(expected.size(), 9u);
    EXPECT_EQ(RuleCounts(vnt::test::ReadAll(VANTREL_UDEV_RULES)), expected);
}

// The rules are made by the build from the table: a project of its own with the same rule step,
// built, given a user's row, built again.
TEST(BoardAccessRules, ARowAddedToTheTableIsInTheRulesAfterARebuild)
{
    const fs::path root = vnt::test::FreshDir("udevrules");
    const fs::path table = root / "src/boards.tsv";
    // The rows cover the forms the parser meets: prefixed and mixed-case hex, spaces as
    // separators, a trailing comment, a row without a product, a board type that is no number, and
    // a second board type on 5654:7302.
    vnt::test::WriteFile(table, "# board type\tvendor\tproduct\n"
                                "7302\t5654\t7302\n"
                                "0x0005 0x1D6B 0X00a1   # trailing comment\n"
                                "8241\t5654\n"
                                "zz\t1\t2\n"
                                "6597\t5654\t6597\n"
                                "6583\t5654\t7302\n"
                                "probe\t5654\tF001\n");
    // The project enables no language, so configuring it needs no compiler.
    vnt::test::WriteFile(root / "src/CMakeLists.txt",
                         "cmake_minimum_required(VERSION 3.25)\n"
                         "project(rules NONE)\n"
                         "include(" VANTREL_SOURCE_DIR "/installers/linux/udevrules.cmake)\n"
                         "vantrel_udev_rules(TARGET rules TABLE ${CMAKE_SOURCE_DIR}/boards.tsv"
                         " OUTPUT ${CMAKE_BINARY_DIR}/60-vantrel.rules)\n");
    std::string out;
    ASSERT_TRUE(RunTool(QStringLiteral(VANTREL_CMAKE_COMMAND),
                        {QStringLiteral("-S"), QString::fromStdString((root / "src").string()), QStringLiteral("-B"),
                         QString::fromStdString((root / "build").string()), QStringLiteral("-G"),
                         QStringLiteral("Ninja"), QStringLiteral("-DCMAKE_MAKE_PROGRAM=" VANTREL_MAKE_PROGRAM)},
                        &out))
        << out;
    // The same build command serves both builds, and configure is not called again. The second
    // build has to notice the changed table by itself.
    const QStringList build = {QStringLiteral("--build"), QString::fromStdString((root / "build").string())};
    ASSERT_TRUE(RunTool(QStringLiteral(VANTREL_CMAKE_COMMAND), build, &out)) << out;
    // Seven data rows leave four rules: the row without a product and the "zz" row drop out, and
    // types 7302 and 6583 share one.
    const std::map<std::string, int> first = {
        {"usb 5654:7302", 1}, {"usb 1d6b:00a1", 1}, {"usb 5654:6597", 1}, {"tty 5654:f001", 1}};
    EXPECT_EQ(RuleCounts(vnt::test::ReadAll(root / "build/60-vantrel.rules")), first);
    // Holds the test's own reading of the table against the hand-written list, since the
    // shipped-table test depends on it.
    EXPECT_EQ(ExpectedCounts(vnt::test::ReadAll(table)), first);

    // The temporary stream is closed at the end of this statement, so the row is on disk before
    // the build starts.
    std::ofstream(table, std::ios::app) << "7302\t1234\tABCD\n";
    ASSERT_TRUE(RunTool(QStringLiteral(VANTREL_CMAKE_COMMAND), build, &out)) << out;
    // The earlier rules must still be there exactly once, so the file is made anew and not
    // appended to.
    auto second = first;
    second["usb 1234:abcd"] = 1;
    EXPECT_EQ(RuleCounts(vnt::test::ReadAll(root / "build/60-vantrel.rules")), second);
}

} // namespace
