// Number entry: the parser, the rounding, the range checks and the exchange over a form's edits.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <limits>

#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/core/entry.h"
#include "oldstudio/views/ddx.h"
#include "oldstudio/views/vantrelview.h"
#include "platform/userdialogs.h"

using namespace vnt::old;

// Pins down how typed text becomes a stored number. The first three tests call the parser, the
// rounding and the range checks directly, with no window. The last one runs them together through
// a small form: UpdateData(false) writes members into the edits, and UpdateData(true) reads them
// back in the order of DoDataExchange. A refusal ends that pass, so earlier members keep their new
// values and later ones their old values. Message boxes are recorded by a script, which is cleared
// between steps so that each check sees just its own messages.
TEST(OldStudioEntry, ParseDoubleTakesOnlyFiniteDecimalNumbers)
{
    struct Case {
        const char* text;
        int ok;
        double value;
    };
    // The value column counts on refusal too: the number read before the bad character is still
    // stored, so "12,5" gives 0 with 12 and "1e" gives 0 with 1. One leading blank or tab passes
    // but two do not, and "-0" is refused although "0" and "00" pass.
    const Case cases[] = {
        {"3.5", 1, 3.5},      {" 3.5", 1, 3.5},    {"\t3.5", 1, 3.5}, {"  3.5", 0, 0},     {"3.5  \t", 1, 3.5},
        {"3.5a", 0, 3.5},     {"0", 1, 0},         {"0.0", 1, 0},     {"00", 1, 0},        {"-0", 0, 0},
        {".0", 0, 0},         {"", 0, 0},          {"abc", 0, 0},     {"12,5", 0, 12},     {"3 4", 0, 3},
        {"-2.25e2", 1, -225}, {"+7", 1, 7},        {".5", 1, 0.5},    {"5.", 1, 5},        {"1e", 0, 1},
        {"nan", 0, 0},        {"NAN", 0, 0},       {"inf", 0, 0},     {"-infinity", 0, 0}, {"0x1p3", 0, 0},
        {"1e999", 0, 0},      {"868.3", 1, 868.3},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a parser that left the output untouched would fail the
        // comparison, even for refused text.
        double v = -1;
        EXPECT_EQ(ParseDouble(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(OldStudioEntry, RoundToDecimalsRoundsHalvesAwayFromZero)
{
    // 2.5 is exact in binary, so this is a true tie. The negative twin separates rounding away
    // from zero from floor(x + 0.5), which would give -2.
    EXPECT_EQ(RoundToDecimals(2.5, 0), 3.0);
    EXPECT_EQ(RoundToDecimals(-2.5, 0), -3.0);
    EXPECT_EQ(RoundToDecimals(2.4, 0), 2.0);
    EXPECT_EQ(RoundToDecimals(-2.4, 0), -2.0);
    // 1.234568 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(RoundToDecimals(1.23456789, 6), 1.234568);
    EXPECT_EQ(RoundToDecimals(4.0, 3), 4.0);
}

TEST(OldStudioEntry, RangeChecksByKind)
{
    struct Case {
        // A check returns null for an accepted value and the message text for a refused one.
        const char* (*check)(double, double);
        double value, kind;
        bool accepted;
    };
    // The same value can pass for one kind and fail for another: a crystal of 18.0 passes for kind
    // 11 and fails for kind 1.
    const Case cases[] = {
        {CrystalFrequencyProblem, 18.0, 11, true}, {CrystalFrequencyProblem, 24.0, 11, true},
        {CrystalFrequencyProblem, 5.0, 11, false}, {CrystalFrequencyProblem, 18.0, 1, false},
        {CrystalFrequencyProblem, 4.0, 4, true},   {CrystalFrequencyProblem, 13.0, 4, true},
        {CrystalFrequencyProblem, 13.5, 4, false}, {CrystalFrequencyProblem, 1e9, 12, true},
        {RFFrequencyProblem, 299.5, 1, true},      {RFFrequencyProblem, 1000.5, 1, true},
        {RFFrequencyProblem, 1001.0, 1, false},    {RFFrequencyProblem, 500.5, 4, false},
        {RFFrequencyProblem, 800.0, 9, true},      {RFFrequencyProblem, 5.0, 11, true},
        {DataRateProblem, 100.0, 11, true},        {DataRateProblem, 100.0, 12, true},
        {DataRateProblem, 9.7, 9, false},          {DataRateProblem, 0.6, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.check(c.value, c.kind) == nullptr, c.accepted) << c.value << " kind " << c.kind;
    // The bands leave a gap: 470 and 804 pass, while 600 between them is refused.
    EXPECT_EQ(RFFrequencyBandsProblem(470.0), nullptr);
    EXPECT_EQ(RFFrequencyBandsProblem(804.0), nullptr);
    EXPECT_NE(RFFrequencyBandsProblem(600.0), nullptr);
    EXPECT_NE(RFFrequencyBandsProblem(401.9), nullptr);
    EXPECT_STREQ(CrystalAccuracyProblem(501),
                 "An illegal value has been entered.\nThe value must be between 0 and 500 ppm.");
    EXPECT_EQ(FrequencySeparationProblem(200), nullptr);
}

namespace {

// A form with the crystal, the RF frequency and the data rate of a word-chip view.
class EntryForm : public CVantrelView {
public:
    // The object name is the control id in decimal, which is how Edit finds the edit again. The
    // form is the parent and deletes the edits.
    explicit EntryForm(CVantrelDoc* doc) : CVantrelView(doc, kQX691, ViewKind::Normal)
    {
        for (int id : {1000, 1002, 1004}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::number(id));
        }
    }
    QLineEdit* Edit(int id) { return findChild<QLineEdit*>(QString::number(id)); }
    // Each range check directly follows the exchange of its own member, so it tests the value just
    // read.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_CrystalFrequency(&dx, 1000, xtal);
        DDV_CrystalFrequency(&dx, xtal, kind);
        DDX_RFFrequency(&dx, 1002, rf);
        DDV_RFFrequency(&dx, rf, kind);
        DDX_DataRate(&dx, 1004, rate);
        DDV_DataRate(&dx, rate, kind);
    }
    double xtal = 12.0, rf = 869.0, rate = 1.2, kind = 9;
};

} // namespace

TEST(OldStudioEntry, ExchangeFormatsParsesAndStopsAtTheFirstRefusal)
{
    vnt::ui::Script script;
    CVantrelDoc doc;
    EntryForm form(&doc);
    form.rf = 5000; // out of range: loading shows it without a word
    ASSERT_TRUE(form.UpdateData(false));
    EXPECT_EQ(form.Edit(1000)->text(), QStringLiteral("12.000000"));
    EXPECT_EQ(form.Edit(1002)->text(), QStringLiteral("5000.000000"));
    EXPECT_EQ(form.Edit(1004)->text(), QStringLiteral("1.200"));
    EXPECT_TRUE(script.Messages().isEmpty());

    // Saving: the crystal is rounded to 6 decimals, the RF frequency is refused, the rate kept.
    form.Edit(1000)->setText(QStringLiteral(" 10.12345678"));
    // The comma stops the parser after 868, but that partial number must not reach the member,
    // which stays at 5000.
    form.Edit(1002)->setText(QStringLiteral("868,3"));
    form.Edit(1004)->setText(QStringLiteral("4.8"));
    EXPECT_FALSE(form.UpdateData(true));
    // 10.12345678 becomes 10.123457 at six decimals, and it stays stored although the pass fails
    // further on.
    EXPECT_DOUBLE_EQ(form.xtal, 10.123457);
    EXPECT_EQ(form.rf, 5000.0);
    EXPECT_EQ(form.rate, 1.2);
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("The RF frequency is not a floating point number")});
    EXPECT_EQ(script.shown().back().type, 0u); // a plain box

    // The RF edit shows back the 31 characters that were read.
    script.Clear();
    // Thirty nines and the x make 31 characters, so the six digits after the x are cut off.
    form.Edit(1002)->setText(QString(30, u'9') + QStringLiteral("x123456"));
    EXPECT_FALSE(form.UpdateData(true));
    EXPECT_EQ(form.Edit(1002)->text(), QString(30, u'9') + u'x');

    // A number outside the kind's range: the range message, with the exclamation icon.
    script.Clear();
    form.Edit(1002)->setText(QStringLiteral("868.3"));
    form.Edit(1004)->setText(QStringLiteral("19.2"));
    EXPECT_FALSE(form.UpdateData(true));
    EXPECT_EQ(form.rf, 868.3);
    EXPECT_EQ(
        script.Messages(),
        QStringList{QStringLiteral("An illegal value has been entered.\nThe value must be between 0.3 and 9.6 kbps.")});
    EXPECT_EQ(script.shown().back().type, static_cast<unsigned>(vnt::ui::MB_ICONWARNING));
    form.Edit(1004)->setText(QStringLiteral("4.8"));
    // Correcting the one refused edit is enough for the next pass to succeed.
    EXPECT_TRUE(form.UpdateData(true));
    EXPECT_EQ(form.rate, 4.8);
}
