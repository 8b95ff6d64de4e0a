/*
 * Shows a report's pages in a dialog and prints or exports them from there. layout_ is the state
 * everything shares: the preview, both print commands and the exports pass it to the report, so
 * whoever changes it must also refresh the view. setPaper() and pageSetup() are the two that do
 * so, while printer_ only backs the preview and real print jobs use a printer of their own. The
 * report is held by reference and must outlive the window. Its TemplateError is caught here in
 * each command that prepares output, so none travels up through Qt's event loop.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velora::report {

using ui::Messages;

namespace {

// Ties a format to its button, its file dialog and the Report method that writes it. The four
// writers share one signature, which lets exportTo() call through the pointer without a switch.
struct ExportKind {
    PreviewWindow::Export format;
    const char* caption;
    const char* suffix;
    const char* filter;
    void (Report::*write)(const QString& file, const QPageLayout& layout) const;
};

// The order here is the order of the export buttons. The suffix is read as Latin-1 and the other
// texts as UTF-8, so a suffix must stay plain ASCII.
constexpr ExportKind kExports[] = {
    {PreviewWindow::Export::Pdf, "PDF", "pdf", "PDF belgesi (*.pdf)", &Report::exportPdf},
    {PreviewWindow::Export::Html, "HTML", "html", "HTML sayfası (*.html *.htm)", &Report::exportHtml},
    {PreviewWindow::Export::Text, "Metin", "txt", "Düz metin (*.txt)", &Report::exportText},
    {PreviewWindow::Export::Csv, "CSV", "csv", "CSV, \";\" ile ayrılmış (*.csv)", &Report::exportCsv},
};

const ExportKind& kindOf(PreviewWindow::Export format)
{
    for (const ExportKind& k : kExports)
        if (k.format == format)
            return k;
    // Reached only by a format without a row above, which would then be written as PDF.
    return kExports[0];
}

}  // namespace

PreviewWindow::PreviewWindow(const Report& report, QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , layout_(report.pageLayout())
{
    setObjectName(QStringLiteral("Frm_Onizleme"));
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    printer_.setPageLayout(layout_);
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("Onizleme"));
    // The view asks for its pages through this signal, at first showing and after each
    // updatePreview().
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paint);

    auto* zoomIn = ui::commandButton(QStringLiteral("Yakınlaştır"), this);
    auto* zoomOut = ui::commandButton(QStringLiteral("Uzaklaştır"), this);
    auto* fitWidth = ui::commandButton(QStringLiteral("Sayfa Genişliği"), this);
    auto* fitPage = ui::commandButton(QStringLiteral("Tüm Sayfa"), this);
    connect(zoomIn, &QPushButton::clicked, view_, [this] { view_->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, view_, [this] { view_->zoomOut(); });
    connect(fitWidth, &QPushButton::clicked, view_, &QPrintPreviewWidget::fitToWidth);
    connect(fitPage, &QPushButton::clicked, view_, &QPrintPreviewWidget::fitInView);

    cmbKagit_ = new QComboBox(this);
    cmbKagit_->setObjectName(QStringLiteral("Kagit"));
    // The empty item data is what setPaper() takes as the template's own page.
    cmbKagit_->addItem(QStringLiteral("Şablondaki kağıt"), QString());
    // Only the caption gets the suffix: "80mm" is shown as "80mm rulo", but its data stays "80mm",
    // the name setPaper() looks up.
    for (const QString& name : Template::pageNames())
        cmbKagit_->addItem(name.endsWith(QLatin1String("mm")) ? name + QStringLiteral(" rulo") : name, name);
    // activated is emitted for a choice by the user only, so the setCurrentIndex() in setPaper()
    // does not come back here.
    connect(cmbKagit_, &QComboBox::activated, this,
            [this](int index) { setPaper(cmbKagit_->itemData(index).toString()); });
    auto* setup = ui::commandButton(QStringLiteral("Sayfa Yapısı"), this, [this] { pageSetup(); });

    auto* print = ui::commandButton(QStringLiteral("Yazdır"), this, [this] { printDefault(); });
    auto* choose = ui::commandButton(QStringLiteral("Yazıcı Seç"), this, [this] { printChosen(); });

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> {zoomIn, zoomOut, fitWidth, fitPage})
        tools->addWidget(w);
    tools->addSpacing(12);
    tools->addWidget(new QLabel(QStringLiteral("Kağıt:"), this));
    tools->addWidget(cmbKagit_);
    tools->addWidget(setup);
    tools->addStretch(1);
    tools->addWidget(print);
    tools->addWidget(choose);

    auto* exports = new QHBoxLayout;
    exports->addWidget(new QLabel(QStringLiteral("Dışa aktar:"), this));
    for (const ExportKind& k : kExports) {
        auto* b = ui::commandButton(QString::fromUtf8(k.caption), this);
        const Export format = k.format;
        connect(b, &QPushButton::clicked, this, [this, format] { exportAs(format); });
        exports->addWidget(b);
    }
    exports->addStretch(1);
    auto* close = ui::commandButton(QStringLiteral("Kapat"), this, [this] { accept(); });
    exports->addWidget(close);

    auto* box = new QVBoxLayout(this);
    box->addLayout(tools);
    box->addWidget(view_, 1);
    box->addLayout(exports);
    resize(900, 760);
}

bool PreviewWindow::showReport(const Report& report, QWidget* parent)
{
    // A trial run: the document is built and dropped just to see whether it throws. This has to
    // come before the window exists, as paint() swallows the same error and would leave empty
    // pages.
    try {
        report.document(report.pageLayout());
    } catch (const TemplateError& e) {
        Messages::warning(parent, QStringLiteral("Çıktı şablonunda hata var, çıktı hazırlanamadı.\n\n%1\n\nŞablonu "
                                                 "\"Çıktı Tasarla\" ile düzeltebilirsiniz.")
                                      .arg(e.text()),
                          QStringLiteral("Uyarı"), QDir::toNativeSeparators(report.fileName()));
        return false;
    }
    // exec() blocks until the window closes, so the caller's report stays valid for as long as the
    // window refers to it.
    PreviewWindow window(report, parent);
    window.exec();
    return true;
}

void PreviewWindow::paint(QPrinter* printer)
{
    try {
        report_.render(printer, layout_);
    } catch (const TemplateError&) {
        // Checked before the window opened; pages that cannot be prepared
        // stay empty rather than interrupt the painting with a message.
    }
}

int PreviewWindow::pageCount() const { return view_->pageCount(); }

void PreviewWindow::setPaper(const QString& name)
{
    if (name.isEmpty()) {
        layout_ = report_.pageLayout();
    } else {
        bool roll = false;
        const QPageSize size = pageSizeNamed(name, &roll);
        // An unknown name leaves the layout, the box and the preview as they were.
        if (!size.isValid())
            return;
        // Another sheet size keeps the margins and orientation now in use, including any set in
        // pageSetup(). A roll replaces both: "80mm" gives 3 mm on every side, in portrait.
        QMarginsF margins = layout_.margins(QPageLayout::Millimeter);
        if (roll)  // a receipt printer's own margins are narrow
            margins = QMarginsF(3, 3, 3, 3);
        layout_ = QPageLayout(size, roll ? QPageLayout::Portrait : layout_.orientation(), margins,
                              QPageLayout::Millimeter);
    }
    // Keeps the box in step when the paper is set from code; an empty name finds the first item.
    const int index = cmbKagit_->findData(name);
    if (index >= 0)
        cmbKagit_->setCurrentIndex(index);
    printer_.setPageLayout(layout_);
    view_->updatePreview();
}

void PreviewWindow::pageSetup()
{
    // render() sets the layout on the device it paints, and for a roll cuts the page to the slip's
    // length. layout_ is passed by value and keeps the full size, so it is put back before the
    // dialog reads the printer.
    printer_.setPageLayout(layout_);
    QPageSetupDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Taken over only once accepted; a cancelled dialog leaves layout_ untouched.
    layout_ = printer_.pageLayout();
    view_->updatePreview();
}

// Unlike paint(), this answers a command of the user, so a failure is shown, including a printer
// that cannot be started.
void PreviewWindow::print(QPrinter* printer)
{
    try {
        report_.render(printer, layout_);
    } catch (const TemplateError& e) {
        Messages::warning(this, QStringLiteral("Yazdırılamadı.\n\n%1").arg(e.text()));
    }
}

void PreviewWindow::printDefault()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        Messages::warning(this, QStringLiteral("Varsayılan yazıcı tanımlı değil.\n\n\"Yazıcı Seç\" ile bir yazıcı "
                                               "seçebilir ya da çıktıyı PDF olarak kaydedebilirsiniz."));
        return;
    }
    // No layout is set here because render() puts layout_ on the printer before it starts
    // painting.
    QPrinter printer(info, QPrinter::HighResolution);
    print(&printer);
}

void PreviewWindow::printChosen()
{
    QPrinter printer(QPrinter::HighResolution);
    // Lets the print dialog open with the paper of the preview.
    printer.setPageLayout(layout_);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    print(&printer);
}

QString PreviewWindow::proposedFile(Export format) const
{
    // A documents folder that is not set or not there would leave a bare
    // name, which the dialog resolves against the working folder (often
    // the program's own).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The first name that is not empty wins. With no document name and a template "slip.v2.html",
    // a PDF is proposed as "slip.v2.pdf", since completeBaseName() drops only the last suffix.
    QString name = report_.documentName();
    if (name.isEmpty())
        name = QFileInfo(report_.fileName()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Rapor");
    return QDir(folder).filePath(name + QLatin1Char('.') + QLatin1String(kindOf(format).suffix));
}

void PreviewWindow::exportAs(Export format)
{
    const ExportKind& kind = kindOf(format);
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("%1 olarak kaydet").arg(QString::fromUtf8(kind.caption)), proposedFile(format),
        QString::fromUtf8(kind.filter));
    // An empty name means the dialog was cancelled. exportTo() itself replaces an existing file
    // without asking.
    if (!file.isEmpty())
        exportTo(format, file);
}

bool PreviewWindow::exportTo(Export format, const QString& file)
{
    // layout_ matters even for HTML, text and CSV, which have no pages: its paper width selects
    // the template body that is written.
    try {
        (report_.*kindOf(format).write)(file, layout_);
    } catch (const TemplateError& e) {
        // The detail carries the system's reason when the file could not be written.
        Messages::warning(this, QStringLiteral("Çıktı dışa aktarılamadı.\n\n%1").arg(e.text()),
                          QStringLiteral("Uyarı"), e.detail());
        return false;
    }
    return true;
}

}  // namespace velora::report
