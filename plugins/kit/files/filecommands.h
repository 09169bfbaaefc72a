#pragma once
// The File menu's configuration, state and register text commands of a plug-in window, laid out
// as its family declares (records, state words, register text form).
// Each runs its file dialog, does nothing when it is cancelled, reports a file that cannot be
// opened (or, on saving, written whole) with the system's two texts, and never leaves the user's
// previous file half written.
class CPluginMainDlg;

namespace vnt::pluginfiles {

// "Save configuration..." and "Open configuration...": the records of the window's parts, in the
// family's file order; opening applies them in the family's apply order.
void SaveConfiguration(CPluginMainDlg& dlg);
void OpenConfiguration(CPluginMainDlg& dlg);

// "Save <chip> state..." and "Load <chip> state...": the chip's registers to and from a file.
void SaveState(CPluginMainDlg& dlg);
void LoadState(CPluginMainDlg& dlg);

// "Export <chip> registers..." and "Import <chip> registers...": the Register View's edited values
// to and from a register text file, without touching the chip.
void ExportRegisters(CPluginMainDlg& dlg);
void ImportRegisters(CPluginMainDlg& dlg);

// Runs one of the file commands above or the family's code export by its menu command id; false for an id
// that is none of them. While a packet or PER test runs, the commands that reach the chip or
// replace the settings (open configuration, save and load state, code export) only beep.
bool RunFileCommand(CPluginMainDlg& dlg, int commandId);

} // namespace vnt::pluginfiles
