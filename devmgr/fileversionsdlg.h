#pragma once
// The "File versions..." dialog: the files of the system with the version recorded in each, so a
// user can report exactly what is installed.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class CListCtrlEx;
class QPushButton;

// Reads the version record built into a program or library file.
class CFileVersionInfo {
public:
    // The record's marker; the 13 little-endian words of the fixed file information follow it.
    static constexpr char kMarker[16] = "VNTFILEVERSION";
    static constexpr std::uint32_t kSignature = 0xFEEF04BD;

    CFileVersionInfo() = default;
    // Reads the file's version record; true when one with the right signature was found.
    bool Open(const QString& path);
    void Reset();

    bool IsValid() const { return m_valid; }
    std::uint32_t GetFileVersionMS() const { return m_fixed[2]; }
    std::uint32_t GetFileVersionLS() const { return m_fixed[3]; }
    std::uint32_t GetProductVersionMS() const { return m_fixed[4]; }
    std::uint32_t GetProductVersionLS() const { return m_fixed[5]; }

    // The list row of a file: its name, a tab and its version or "File info is not available".
    QString RowText(const QString& folder, const QString& name);

private:
    // Signature, structure version, file version high and low, product version high and low,
    // flags mask, flags, operating system, type, subtype, date high and low.
    std::array<std::uint32_t, 13> m_fixed{};
    bool m_valid = false;
};

class CFileVersionsDlg : public QDialog {
    Q_OBJECT
public:
    // The files are looked up in `folder` (default: programs in the program folder, libraries in
    // the library folder).
    explicit CFileVersionsDlg(QWidget* parent = nullptr, const QString& folder = QString());

    // The files listed, in order.
    static std::vector<QString> Files();

    CListCtrlEx* List() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QPushButton* m_close;
    CListCtrlEx* m_list;
    CFileVersionInfo m_info;
};
