/*
 * Checks the texts, layout and links of the about, revision history and contact dialogs. The
 * dialogs are built directly and asked for their contents; only the layout case shows one, because
 * label heights are settled by the layout.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "framework/controls/dialogs.h"
#include "framework/controls/hyperlink.h"

namespace {

TEST(AboutDlg, NamesTheChip)
{
    // The name is normally the chip id in lower-case hex digits, so 0x6a01 gives QX6a01. The id
    // 0x8217 is the exception and appears as QX583.
    const struct {
        std::uint32_t id;
        const char* text;
    } cases[] = {
        {0x8217, "Vantrel Studio for QX583"},
        {0x7302, "Vantrel Studio for QX7302"},
        {0x8203, "Vantrel Studio for QX8203"},
        {0x6a01, "Vantrel Studio for QX6a01"},
    };
    for (const auto& c : cases) {
        CAboutDlg dlg(c.id);
        EXPECT_EQ(dlg.GetProductText(), QString::fromLatin1(c.text)) << std::hex << c.id;
    }
    EXPECT_EQ(CAboutDlg(0x7302).windowTitle(), QStringLiteral("About Vantrel\u00AE Studio"));
}

// At its smallest size every wrapped notice still has the height its lines need.
TEST(AboutDlg, NoticesShowWholeAtTheSmallestSize)
{
    CAboutDlg dlg(0x7302);
    dlg.resize(dlg.minimumSize());
    dlg.show();
    // Showing the dialog must not enlarge it, or the heights below would be measured at an easier
    // size.
    ASSERT_EQ(dlg.size(), dlg.minimumSize());
    for (QLabel* label : dlg.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            // The height needed depends on the width the label really got: a narrower label wraps
            // into more lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

// The blocks are written in the order given, so the caller passes the newest first. The text opens
// with an empty line, and another separates two blocks, but none follows the last.
TEST(RevisionHistoryDlg, BuildsTheHistoryNewestFirstWithCrLf)
{
    const std::vector<RevisionBlock> blocks = {
        {QStringLiteral("1.2.0.0"),
         {QStringLiteral("- FIX: QX8203: wrong deviation"), QStringLiteral("  above 100 kHz")}},
        {QStringLiteral("1.1.0.0"), {QStringLiteral("- ADD: PER test")}},
    };
    CRevisionHistoryDlg dlg(QStringLiteral("QX7302 and QX8203"), QStringLiteral("VNTS7302.dll"), blocks);
    EXPECT_EQ(dlg.GetText(), QStringLiteral("\r\n"
                                            "This revision history applies to QX7302 and QX8203.\r\n"
                                            "- - - - - - - - VNTS7302.dll 1.2.0.0 - - - - - - - -\r\n"
                                            "- FIX: QX8203: wrong deviation\r\n"
                                            "  above 100 kHz\r\n"
                                            "\r\n"
                                            "- - - - - - - - VNTS7302.dll 1.1.0.0 - - - - - - - -\r\n"
                                            "- ADD: PER test\r\n"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Revision History"));
    EXPECT_TRUE(dlg.TextBox()->isReadOnly());
    // The whole text is compared through GetText; for the box it is enough that an entry has
    // arrived.
    EXPECT_TRUE(dlg.TextBox()->toPlainText().contains(QStringLiteral("- ADD: PER test")));
}

TEST(ContactDlg, LinksCarryTheirTargetsAndIds)
{
    CContactDlg dlg;
    EXPECT_EQ(dlg.SupportLink()->GetCtrlId(), 6131);
    EXPECT_EQ(dlg.ProductLink()->GetCtrlId(), 6128);
    EXPECT_EQ(dlg.SupportLink()->GetURL(), QString::fromLatin1(CContactDlg::kSupportUrl));
    EXPECT_EQ(dlg.ProductLink()->GetURL(), QString::fromLatin1(CContactDlg::kProductUrl));
    EXPECT_FALSE(dlg.SupportLink()->GetLinkText().isEmpty());
    // Blue is the colour of a link that is neither visited nor hovered.
    EXPECT_EQ(dlg.SupportLink()->GetShownColor(), vnt::RGB(0, 0, 255));
}

} // namespace
