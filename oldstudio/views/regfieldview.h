#pragma once
// The register views whose registers carry bit and field controls beside their two-digit edits:
// the three-wire chips QX9372 and QX9327 and the QX9345 behind its adapter program. One body,
// driven by a class table per chip: the edits and the slots they show, the check boxes, lists and
// number edits of the fields, the orders of Update Device, Read and the `.eep` file, and the
// board-control buttons. The view works on its own copy of the values, taken from the register
// image when it is made and never written back.
//
// A control changes its register at once; the edits are taken over with Enter (and, where the
// class asks, when an edit is left). Refreshing the controls from the registers runs no field
// handler, so a register typed whole keeps the bits no control shows.
#include <cstdint>
#include <span>
#include <vector>

#include "oldstudio/views/regeditform.h"

class QLineEdit;
class QWidget;

namespace vnt::old {

struct RegEditRow {
    int slot;
    int edit;
    const char* label;
    int group; // index into the class's group titles
};

enum class FieldKind { Check, Combo, List, Number };

struct RegFieldCtl {
    int slot;
    int shift;
    int width;
    int id;
    FieldKind kind;
    const char* label;
    int maximum = 1;       // number edits accept 0..maximum; lists hold the items 0..maximum
    bool rebuilds = false; // the register is the sum of its rebuilding fields, its other bits 0
};

// A register access of Update Device or of the file: slot -1 writes `constant`.
struct RegStep {
    std::uint8_t address;
    int slot;
    std::uint8_t constant = 0;
};

// A register Read takes; null `name` is read and not listed.
struct RegListed {
    std::uint8_t address;
    const char* name;
    bool showAddress = true;
};

enum class ResetKind { MainPulse, Adapter };

struct RegFieldViewClass {
    int device;
    int slots;
    RegisterPort port;
    bool fromArrayB; // the start values' array of the register image (else array A)
    std::span<const std::pair<int, std::uint8_t>> startValues; // slots that do not come from the image
    std::span<const RegEditRow> edits;
    std::span<const char* const> groups;
    std::span<const RegFieldCtl> fields;
    std::span<const RegStep> writes;
    std::span<const RegListed> reads;
    const char* listingHeader;
    const char* addressSuffix; // after the two address digits of a listed line
    std::span<const RegStep> file;
    bool upperCase;    // edits show "%02X" rather than "%02x"
    bool applyOnLeave; // leaving a register edit takes the edits over
    int calibrateId, resetId, readId;
    const char *calibrateText, *resetText, *readText;
    int calSlot;
    std::uint8_t calAddress;
    ResetKind reset;
};

const RegFieldViewClass& RegFieldClassQX9372();
const RegFieldViewClass& RegFieldClassQX9327();
const RegFieldViewClass& RegFieldClassQX9345();

// The text of Read over the values read in the class's read order.
std::string RegFieldListing(const RegFieldViewClass& c, std::span<const std::uint8_t> values);
// The register after a field takes `value` (the other fields' values in `fieldValues`).
std::uint32_t SetField(const RegFieldViewClass& c, std::span<const int> fieldValues, std::size_t field,
                       std::uint32_t reg);

class CRegisterFieldView : public CRegisterEditView {
    Q_OBJECT
public:
    CRegisterFieldView(CVantrelDoc* doc, const RegFieldViewClass& c, QWidget* parent = nullptr);

    void OnInitialUpdate() override;

    void ReadEdits();
    void ShowRegisters();
    void UpdateBitControls();
    // The edits into the slots (an edit that is not two hex digits keeps its slot), the controls
    // from the slots, and every edit shown again.
    void ApplyEdits() override;

    void OnUpdateDevice() override;
    void OnCalibrate();
    void OnReset();
    void OnRead();
    void OnPrintRegisters() override;
    void OnLoadRegisters() override;

private:
    void OnToggle(std::size_t field);
    void OnFieldChanged(std::size_t field);
    // Reads the number edits and lists into the field values; a number its range check refuses
    // keeps its previous value (shown again) after the range message.
    void ExchangeFields();
    QWidget* FieldControl(std::size_t field) const;

    const RegFieldViewClass& class_;
    std::vector<int> fieldValues;
    std::vector<QWidget*> fieldControls_;
};

class CRegisterView_QX9372 final : public CRegisterFieldView {
    Q_OBJECT
public:
    explicit CRegisterView_QX9372(CVantrelDoc* doc, QWidget* parent = nullptr)
        : CRegisterFieldView(doc, RegFieldClassQX9372(), parent)
    {
    }
};

class CRegisterViewQX9327 final : public CRegisterFieldView {
    Q_OBJECT
public:
    explicit CRegisterViewQX9327(CVantrelDoc* doc, QWidget* parent = nullptr)
        : CRegisterFieldView(doc, RegFieldClassQX9327(), parent)
    {
    }
};

class CRegisterView_QX9345 final : public CRegisterFieldView {
    Q_OBJECT
public:
    explicit CRegisterView_QX9345(CVantrelDoc* doc, QWidget* parent = nullptr)
        : CRegisterFieldView(doc, RegFieldClassQX9345(), parent)
    {
    }
};

} // namespace vnt::old
