#pragma once
// The preview of a report: its pages as they will be printed, zoom, the
// paper (the template's own or another size, a receipt roll included), page
// set-up, printing on the default or a chosen printer, and export to PDF,
// HTML, plain text and CSV (";").

#include <QDialog>
#include <QPageLayout>
#include <QPrinter>

class QComboBox;
class QPrintPreviewWidget;

namespace velora::report {

class Report;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Export { Pdf, Html, Text, Csv };

    PreviewWindow(const Report& report, QWidget* parent = nullptr);

    // Checks that the report can be prepared (a broken template or a field
    // its source lacks is shown as a message naming the line) and shows the
    // preview modally. False when the report could not be prepared.
    static bool showReport(const Report& report, QWidget* parent);

    // The layout the pages are prepared with now.
    QPageLayout pageLayout() const { return layout_; }
    // Takes the paper named as in the template ("A4", "80mm" ...); an empty
    // name goes back to the template's own page.
    void setPaper(const QString& name);
    int pageCount() const;
    QPrintPreviewWidget* view() const { return view_; }

    // ---- commands
    void printDefault();  // "Yazdır": on the default printer
    void printChosen();   // "Yazıcı Seç": the print dialog, then print
    void pageSetup();     // "Sayfa Yapısı"
    void exportAs(Export format);  // asks the file, then exportTo
    // The file exportAs proposes: the report's document name (else the
    // template's) in the user's documents folder, else the home folder.
    QString proposedFile(Export format) const;
    // Writes the report in the format; false (the message shown) on failure.
    bool exportTo(Export format, const QString& file);

private:
    void paint(QPrinter* printer);
    void print(QPrinter* printer);

    const Report& report_;
    QPrinter printer_ {QPrinter::HighResolution};
    QPageLayout layout_;
    QPrintPreviewWidget* view_;
    QComboBox* cmbKagit_;
};

}  // namespace velora::report
