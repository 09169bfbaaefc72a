#pragma once
// The three modal dialogs of a plug-in's Help menu: About, Contact and Revision history.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class CHyperLink;
class QLabel;
class QPlainTextEdit;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(std::uint32_t chipId, QWidget* parent = nullptr,
                       const QString& title = QStringLiteral("About Vantrel\u00AE Studio"));
    // "QX583" for the radio core of the probe parts (0x8217), else "QX" and the id in hex.
    static QString ChipNameFor(std::uint32_t chipId);
    QString GetProductText() const;

private:
    QLabel* product_; // control 6319
};

class CContactDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kSupportUrl = "https://support.corvane.example/";
    static constexpr const char* kProductUrl = "https://www.corvane.example/products/";

    explicit CContactDlg(QWidget* parent = nullptr);
    CHyperLink* SupportLink() const { return support_; }
    CHyperLink* ProductLink() const { return product_; }

private:
    CHyperLink* support_; // control 6131
    CHyperLink* product_; // control 6128
};

// One released version of a plug-in: its version (four dotted numbers) and its change lines, each
// starting "- FIX: ", "- ADD: " or "- CHANGE: ", continuation lines indented with blanks.
struct RevisionBlock {
    QString version;
    QStringList lines;
};

class CRevisionHistoryDlg : public QDialog {
    Q_OBJECT
public:
    // chips: the chip names the history applies to; module: the plug-in's file name; blocks newest first.
    CRevisionHistoryDlg(const QString& chips, const QString& module, const std::vector<RevisionBlock>& blocks,
                        QWidget* parent = nullptr);
    // A history given as ready CR LF text (a program whose header is its own).
    explicit CRevisionHistoryDlg(const QString& text, QWidget* parent = nullptr);
    // The history as CR LF text.
    static QString BuildText(const QString& chips, const QString& module, const std::vector<RevisionBlock>& blocks);
    QString GetText() const { return text_; }
    QPlainTextEdit* TextBox() const { return edit_; }

private:
    QString text_; // bound to control 6106
    QPlainTextEdit* edit_;
};
