/*
 * Puts a chart view under a row with the save button and writes that view to a file. The owner
 * draws through chart() and calls temizle before drawing again, so that old series and axes do not
 * pile up. The dialog only settles the file name; kaydet picks the format from its ending.
 */
#include "ozet/Grafik.h"

#include "platform/ui/Messages.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velora::ozet {

namespace {

// The last folder a plot was saved into, offered again.
QString& sonKlasor()
{
    // One value for the whole run, shared by the plots and not kept after the program ends. It is
    // returned by reference so that kaydetDialog can assign to it.
    static QString klasor;
    return klasor;
}

}  // namespace

Grafik::Grafik(const QString& name, const QString& baslik, QWidget* parent)
    : QWidget(parent)
    , baslik_(baslik)
    , chart_(new QChart)
    , view_(new QChartView(chart_, this))
{
    // The view owns the chart, which therefore needs no parent. chart_ must stay declared before
    // view_, whose initializer uses it.
    setObjectName(name);
    chart_->setTitle(baslik);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    view_->setObjectName(name + QStringLiteral("_Grafik"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setMinimumSize(380, 260);

    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("Kaydet"));
    kaydet->setToolTip(QStringLiteral("Grafiği PNG resmi ya da PDF belgesi olarak kaydet"));
    connect(kaydet, &QPushButton::clicked, this, &Grafik::kaydetDialog);

    auto* ust = new QHBoxLayout;
    ust->setContentsMargins(0, 0, 0, 0);
    ust->addStretch(1);
    ust->addWidget(kaydet);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    box->addLayout(ust);
    box->addWidget(view_, 1);
}

void Grafik::temizle()
{
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, hence
    // the delete. axes() returns a list of its own, so removing axes does not disturb the loop.
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
}

bool Grafik::kaydet(const QString& file) const
{
    if (file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(file);
        pdf.setTitle(baslik_);
        pdf.setCreator(QStringLiteral("ZELNOR Velora"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // Page size, orientation and resolution are set before the painter starts, because
        // pdf.width() and pdf.height() below are counted in dots at these settings.
        pdf.setResolution(150);
        QPainter p;
        if (!p.begin(&pdf))
            return false;
        // The view is painted scaled to the page with its proportions kept, so part of the page
        // may stay empty.
        view_->render(&p, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), view_->viewport()->rect(),
                      Qt::KeepAspectRatio);
        return p.end();
    }
    // The picture has the size the view has on screen. The format is named outright, so a file
    // ending in ".jpg" would still hold PNG data.
    return view_->grab().save(file, "PNG");
}

void Grafik::kaydetDialog()
{
    QFileDialog dialog(window());
    dialog.setObjectName(QStringLiteral("GrafikKaydetDialog"));
    dialog.setWindowTitle(QStringLiteral("Grafiği Kaydet"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PNG Resmi (*.png)"), QStringLiteral("PDF Belgesi (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // The suffix is added only to a name typed without one: "satis" under the PDF filter becomes
    // "satis.pdf", which kaydet then writes as PDF.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("pdf")) ? QStringLiteral("pdf") : QStringLiteral("png"));
    });
    if (!sonKlasor().isEmpty())
        dialog.setDirectory(sonKlasor());
    dialog.selectFile(objectName() + QStringLiteral(".png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // Remembered before writing, so the folder is offered again even if the write fails; a
    // cancelled dialog leaves the earlier one.
    sonKlasor() = QFileInfo(file).absolutePath();
    if (!kaydet(file))
        ui::Messages::warning(window(), QStringLiteral("Grafik kaydedilemedi: \"%1\".\n\nKlasör salt okunur ya da "
                                                       "erişilemez olabilir.")
                                            .arg(QDir::toNativeSeparators(file)));
}

}  // namespace velora::ozet
