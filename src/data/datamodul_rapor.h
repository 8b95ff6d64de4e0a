#pragma once
// Report data module: the report engine, made once at start-up beside the
// company data module, with the four data sources the order slip names:
// Fr_Firma (the company in use, from the company list), Rp1 (the order),
// Rp2 (its lines) and Rp3 (the customer summary). The slip template is
// "Rapor/Rp1.fr3" in the program's folder.

#include "platform/report/Report.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace velora::dataset {
class Dataset;
}

namespace velora::data {

class TFrm_DataModule;

class TFrm_DataModule_Rapor : public QObject {
    Q_OBJECT
public:
    // Lives as long as the company data module; company: the company list
    // positioned on the company in use (Fr_Firma), or nullptr.
    TFrm_DataModule_Rapor(TFrm_DataModule& dm, dataset::Dataset* company);

    // The module made at start-up for this company data module; made now,
    // without company data, when there is none.
    static TFrm_DataModule_Rapor& of(TFrm_DataModule& dm);

    // The slip template the designer saves: Rapor/Rp1.fr3 in the program's
    // home (data::ProgramFolders), unless set otherwise. Until it is saved
    // there, an installed program prints with the shipped one.
    static QString templateFile();
    static void setTemplateFile(const QString& file);  // empty: the default again

    // Binds the order slip's sources: Fr_Firma as given at start, Rp1..Rp3;
    // an export is proposed as "Siparis_<order number>".
    void bindOrder(dataset::Dataset* order, dataset::Dataset* lines, dataset::Dataset* summary);
    // Loads the template and shows the preview. A missing template gives an
    // empty preview; a broken one a message naming the line at fault.
    void showReport(QWidget* parent);
    // Opens the designer modally on the template (a new one when missing).
    void design(QWidget* parent);

    report::Report frxReport;

private:
    QPointer<dataset::Dataset> company_;
};

}  // namespace velora::data
