#pragma once
// The older studio's command ids (menu, toolbar and accelerators) and the routing of commands and
// their update handlers: the active view first, then the document, the main frame, the application.
namespace vnt::old {

enum Command : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_PRINT_SETTINGS = 32780,
    ID_PRINT_REGISTERS = 32782,
    ID_LOAD_REGISTERS = 32789,
    ID_RESET_SETTINGS = 32776,
    ID_VIEW_NORMAL = 132,
    ID_VIEW_REGISTER = 133,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_UPDATE_DEVICE = 32773,
    ID_NO_OPERATION = 32774,
    ID_SELECT_PORT = 32775,
    ID_CONTACT = 32781,
    ID_HELP_TOPICS = 32783,
    ID_RECALCULATE = 32784,
    ID_DEVICE_SELECTION = 32787,
    ID_PROGRAMMING = 32788,
    ID_REVISION_HISTORY = 32791,
};

// The state an update handler gives a command before its menu or button is shown.
struct CCmdUI {
    int id = 0;
    bool enabled = false;
    bool checked = false;
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the command; false when this target has no handler for it.
    virtual bool OnCommand(int id)
    {
        (void)id;
        return false;
    }
    // Sets the command's state; false when this target has no update handler for it.
    virtual bool OnUpdateCommand(CCmdUI& ui)
    {
        (void)ui;
        return false;
    }
    // True when this target handles the command (a command nobody handles is disabled).
    virtual bool HandlesCommand(int id) const
    {
        (void)id;
        return false;
    }
};

} // namespace vnt::old
