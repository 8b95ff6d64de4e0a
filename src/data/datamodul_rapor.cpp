/*
 * Prints and designs the order slip through one report engine owned by the company data module. A
 * window gets the module from of(), hands over its datasets with bindOrder, then calls showReport
 * or design, each of which loads the template anew. The template path is the file-wide override if
 * set, else the user's own file, with the shipped one as fallback for reading.
 */
#include "data/datamodul_rapor.h"

#include "data/DataPaths.h"
#include "data/datamodul.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Designer.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velora::data {

namespace {

// Shared by all instances, since the functions that read and set it are static or file-wide.
QString templateOverride;

}  // namespace

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(TFrm_DataModule& dm, dataset::Dataset* company)
    : QObject(&dm)
    , company_(company)
{
    setObjectName(QStringLiteral("Frm_DataModule_Rapor"));
    frxReport.setFormats(&dm.para_ondalik_format, &dm.miktar_ondalik_format);
    // Only Fr_Firma can have data now; Rp1 to Rp3 stay bound to nothing until a window calls
    // bindOrder.
    bindOrder(nullptr, nullptr, nullptr);
}

TFrm_DataModule_Rapor& TFrm_DataModule_Rapor::of(TFrm_DataModule& dm)
{
    // The constructor makes the module a child of dm, so later calls find it here and dm deletes
    // it.
    if (auto* made = dm.findChild<TFrm_DataModule_Rapor*>(QString(), Qt::FindDirectChildrenOnly))
        return *made;
    return *new TFrm_DataModule_Rapor(dm, nullptr);
}

QString TFrm_DataModule_Rapor::templateFile()
{
    if (!templateOverride.isEmpty())
        return templateOverride;
    return QDir(programFolders().home).filePath(QStringLiteral("Rapor/Rp1.fr3"));
}

// The template to read: the user's own, else (no override set) the shipped one.
static QString templateToRead()
{
    const QString own = TFrm_DataModule_Rapor::templateFile();
    if (!templateOverride.isEmpty() || QFileInfo::exists(own))
        return own;
    return shippedFile(QStringLiteral("Rapor/Rp1.fr3"));
}

void TFrm_DataModule_Rapor::setTemplateFile(const QString& file) { templateOverride = file; }

void TFrm_DataModule_Rapor::bindOrder(dataset::Dataset* order, dataset::Dataset* lines, dataset::Dataset* summary)
{
    // The QPointer gives nullptr once the company list is destroyed, so a later bind passes no
    // dangling pointer.
    frxReport.bind(QStringLiteral("Fr_Firma"), company_.data());
    frxReport.bind(QStringLiteral("Rp1"), order);
    frxReport.bind(QStringLiteral("Rp2"), lines);
    frxReport.bind(QStringLiteral("Rp3"), summary);
    // An export of the slip is proposed under the order's number.
    QString name;
    // An ID of 42 gives "Siparis_42"; without a current row or an ID the empty name replaces that
    // of the order before.
    if (order && order->isActive() && order->currentRow() >= 0) {
        const QVariant id = order->value(QStringLiteral("ID"));
        if (id.isValid() && !id.isNull())
            name = QStringLiteral("Siparis_%1").arg(id.toLongLong());
    }
    frxReport.setDocumentName(name);
}

void TFrm_DataModule_Rapor::showReport(QWidget* parent)
{
    const QString file = templateToRead();
    try {
        frxReport.load(file);
    } catch (const report::TemplateError& e) {
        ui::Messages::warning(parent,
                              QStringLiteral("Çıktı şablonu okunamadı.\n\n%1\n\nŞablonu \"Çıktı Tasarla\" ile "
                                             "düzeltebilirsiniz.")
                                  .arg(e.text()),
                              QStringLiteral("Uyarı"), QDir::toNativeSeparators(file));
        return;
    }
    report::PreviewWindow::showReport(frxReport, parent);
}

void TFrm_DataModule_Rapor::design(QWidget* parent)
{
    // The designer saves where it loaded from: an installed program starts
    // the user's own copy from the shipped template.
    const QString shipped = templateToRead();
    // The paths differ only when the user has no own file and no override is set. A copy takes
    // over the source's permissions, so one made from a read-only template could not be saved
    // without WriteOwner.
    if (shipped != templateFile() && QDir().mkpath(QFileInfo(templateFile()).absolutePath())
        && QFile::copy(shipped, templateFile()))
        QFile::setPermissions(templateFile(), QFile::permissions(templateFile()) | QFile::WriteOwner);
    try {
        frxReport.load(templateFile());
    } catch (const report::TemplateError&) {
        // The designer opens on the text as written and shows the fault.
    }
    report::Designer::design(frxReport, parent);
}

}  // namespace velora::data
