#pragma once
// The template designer: the template's text, the fields of every bound
// source to insert, a live preview of the current data and "Kaydet" back to
// the report's file. A draft is edited; the report itself takes the text only
// when it is saved.

#include "platform/report/Report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velora::report {

class Designer : public QDialog {
    Q_OBJECT
public:
    // text: the template as it stands in the file (possibly broken).
    Designer(Report& report, const QString& text, QWidget* parent = nullptr);
    ~Designer() override;

    // Opens the designer modally on the report's file: its text as written,
    // a missing file giving a new template.
    static void design(Report& report, QWidget* parent);
    // The file's text for the designer: a new template when there is none.
    static QString fileText(const QString& file);

    QPlainTextEdit* editor() const { return editor_; }
    QTreeWidget* fields() const { return fields_; }
    // The state of the text: empty when sound, else the fault with its line.
    QString fault() const { return fault_; }
    bool isModified() const;

    // Brings the preview up to date with the text now (otherwise it follows
    // the typing after a short pause).
    void refreshPreview();
    // Inserts the field of the tree item (with the chosen format) at the cursor.
    void insertField(QTreeWidgetItem* item);
    // "Kaydet": writes the text to the report's file when it is sound.
    bool kaydet();
    // "Kapat": asks when there are unsaved changes.
    void kapat();

public slots:
    void reject() override { kapat(); }  // Escape asks as "Kapat" does

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillFields();
    void showFault(const TemplateError* error);
    void paint(QPrinter* printer);
    bool mayClose();

    Report& report_;
    Report draft_;
    QString saved_;
    QString fault_;
    bool closing_ = false;
    QTreeWidget* fields_;
    QComboBox* cmbBicim_;
    QPlainTextEdit* editor_;
    QLabel* lblDurum_;
    QPrinter* printer_;
    QPrintPreviewWidget* preview_;
    QTimer* pause_;
};

}  // namespace velora::report
