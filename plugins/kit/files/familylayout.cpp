/*
 * Derives register ranges, state file spans, dialog texts and start values from a family's
 * declaration. DeclaredRanges filters the two declared ranges, and StateSpans builds on its result
 * to map them to words of the state file. The suffix functions fill in the patterns that the
 * filter functions then show.
 */
#include "plugins/kit/files/familylayout.h"

#include <algorithm>

#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::pluginfiles {

std::vector<RegisterRange> DeclaredRanges(const FamilyDeclaration& d, std::size_t valueCount)
{
    std::vector<RegisterRange> ranges;
    auto add = [&](std::uint32_t first, std::uint32_t last) {
        // The test against registerBase comes before the subtraction, which would wrap for a lower
        // address. A range that does not fit is dropped whole, not shortened.
        if (last < first || first < d.registerBase || last - d.registerBase >= valueCount)
            return;
        ranges.push_back({first, last});
    };
    add(d.firstRegister, d.lastRegister);
    add(d.firstExtra, d.lastExtra);
    return ranges;
}

std::vector<StateSpan> StateSpans(const FamilyDeclaration& d, std::size_t valueCount)
{
    std::vector<StateSpan> spans;
    for (const RegisterRange& r : DeclaredRanges(d, valueCount)) {
        // A range starting below firstRegister has no word, and the unsigned subtraction below
        // would wrap.
        if (r.first < d.firstRegister)
            continue;
        const std::size_t word = r.first - d.firstRegister;
        if (word >= d.stateWords)
            continue;
        // Cuts the span at the last stored word: with firstRegister 0 and 0x30 state words, 0x00
        // to 0x3F becomes 0x00 to 0x2F.
        const std::uint32_t lastStored =
            static_cast<std::uint32_t>(std::min<std::size_t>(r.last, d.firstRegister + d.stateWords - 1));
        spans.push_back({r.first, lastStored, word});
    }
    return spans;
}

namespace {

QString Expand(QString pattern, std::uint32_t chipId, const QString& chipName)
{
    // The id goes in as lower-case hex without a prefix, so "a%x" with chip id 0x2C becomes "a2c".
    return pattern.replace(QStringLiteral("%x"), QString::number(chipId, 16)).replace(QStringLiteral("%s"), chipName);
}

} // namespace

QString ConfigurationSuffix(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName)
{
    return Expand(d.configSuffix, chipId, chipName);
}

QString StateSuffix(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName)
{
    return Expand(d.stateSuffix, chipId, chipName);
}

QString ConfigurationFilter(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName)
{
    return QStringLiteral("Vantrel\u00AE Studio configuration for %1 (*.%2);;All files (*)")
        .arg(chipName, ConfigurationSuffix(d, chipId, chipName));
}

QString StateFilter(const FamilyDeclaration& d, std::uint32_t chipId, const QString& chipName, bool saving)
{
    return QStringLiteral("Vantrel\u00AE Studio %1 for %2 (*.%3);;All files (*)")
        .arg(saving ? d.stateSaveFilterKind : QStringLiteral("setup files"), chipName,
             StateSuffix(d, chipId, chipName));
}

QString RegisterTextFilter(const QString& chipName)
{
    return QStringLiteral("Vantrel\u00AE Studio register for %1 (*.txt);;All files (*)").arg(chipName);
}

std::uint32_t StartValue(const REG_DESC_ITEM* table, std::uint32_t address)
{
    // The range check precedes the narrowing cast; without it 0x10005 would look up register
    // 0x0005.
    return table != nullptr && address <= 0xFFFF ? GetResetValue16(table, static_cast<std::uint16_t>(address)) : 0;
}

} // namespace vnt::pluginfiles
