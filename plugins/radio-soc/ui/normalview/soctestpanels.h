#pragma once
// The radio-SoC simple test panels as the Normal View sees them: each keeps its record of the
// configuration file and gives the registers its test sets, so that the calculation merges them,
// the buttons write them and the code export hands them over.
#include <array>
#include <cstdint>
#include <vector>

#include "plugins/radio-soc/ui/family/recordpages.h"

class CSocTestPanel : public CRecordPanel {
    Q_OBJECT
public:
    enum class Kind { SimpleRx, SimpleTx };

    CSocTestPanel(CPluginMainDlg* mainDlg, QWidget* parent, Kind kind);

    bool PrepareRegisters() override;
    bool IsOutsideRegisterList(std::uint32_t address) const override;
    // The simple TX record's "Unmodulated" word.
    bool IsUnmodulated() const;
    // The last failing check's text (empty when the input is valid).
    const std::string& Message() const { return message_; }

private:
    Kind kind_;
    std::array<std::uint8_t, 6> values_{};
    std::string message_;
};
