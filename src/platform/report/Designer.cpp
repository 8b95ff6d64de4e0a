/*
 * Lets the user edit the template text of a report beside a live preview, working on a copy,
 * draft_, so that the report itself changes only on saving. Each edit restarts a short timer; when
 * it runs out, refreshPreview puts the text into the draft, shows the fault or its absence, and
 * has the preview widget call paint, which renders the draft. Saving goes through the same check
 * first and is refused while fault_ is set. Closing asks only when the text differs from what was
 * last saved.
 */
#include "platform/report/Designer.h"

#include "platform/dataset/Dataset.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velora::report {

using ui::Messages;

namespace {

// Holds the "source.field" name of a field item. Source items carry none, which is how insertField
// knows to ignore them.
const int kFieldRole = Qt::UserRole + 1;

}  // namespace

// The report is kept by reference and has to outlive the dialog. The text passed in is also the
// baseline that isModified compares with.
Designer::Designer(Report& report, const QString& text, QWidget* parent)
    : QDialog(parent)
    , report_(report)
    , draft_(report)
    , saved_(text)
{
    setObjectName(QStringLiteral("Frm_Cikti_Tasarla"));
    setWindowTitle(QStringLiteral("Çıktı Tasarla - %1").arg(QDir::toNativeSeparators(report.fileName())));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // Left: the fields of every source, to insert at the cursor.
    fields_ = new QTreeWidget(this);
    fields_->setObjectName(QStringLiteral("Alanlar"));
    fields_->setHeaderLabel(QStringLiteral("Alanlar"));
    fields_->setToolTip(QStringLiteral("Çift tıklanan alan imlecin bulunduğu yere eklenir."));
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { insertField(item); });
    cmbBicim_ = new QComboBox(this);
    cmbBicim_->setObjectName(QStringLiteral("Bicim"));
    // Its data is empty, so insertField leaves out the colon and the format.
    cmbBicim_->addItem(QStringLiteral("Biçimsiz"), QString());
    for (const char* f : {"para", "miktar", "tarih", "saat", "tarihsaat", "tamsayi"})
        cmbBicim_->addItem(QString::fromLatin1(f), QString::fromLatin1(f));
    auto* insert = ui::commandButton(QStringLiteral("Alanı Ekle"), this);
    connect(insert, &QPushButton::clicked, this, [this] { insertField(fields_->currentItem()); });
    auto* left = new QWidget(this);
    auto* leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(fields_, 1);
    leftBox->addWidget(new QLabel(QStringLiteral("Biçim:"), left));
    leftBox->addWidget(cmbBicim_);
    leftBox->addWidget(insert);

    // Middle: the text and the state of it.
    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName(QStringLiteral("Sablon"));
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Set before textChanged is connected below, so loading the text does not start the timer; the
    // first preview is made by the direct call at the end.
    editor_->setPlainText(text);
    editor_->document()->setModified(false);
    lblDurum_ = new QLabel(this);
    lblDurum_->setObjectName(QStringLiteral("Durum"));
    lblDurum_->setWordWrap(true);
    auto* middle = new QWidget(this);
    auto* middleBox = new QVBoxLayout(middle);
    middleBox->setContentsMargins(0, 0, 0, 0);
    middleBox->addWidget(editor_, 1);
    middleBox->addWidget(lblDurum_);

    // Right: the slip of the current data as the text stands.
    printer_ = new QPrinter(QPrinter::HighResolution);
    preview_ = new QPrintPreviewWidget(printer_, this);
    preview_->setObjectName(QStringLiteral("Onizleme"));
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &Designer::paint);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(middle);
    split->addWidget(preview_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);

    auto* save = ui::commandButton(QStringLiteral("Kaydet"), this, [this] { kaydet(); });
    auto* close = ui::commandButton(QStringLiteral("Kapat"), this, [this] { kapat(); });

    auto* box = new QVBoxLayout(this);
    box->addWidget(split, 1);
    box->addLayout(ui::buttonRow({}, {save, close}));

    pause_ = new QTimer(this);
    // Each change starts the wait over: edits at 0 and 300 ms give a single refresh at 700 ms.
    pause_->setSingleShot(true);
    pause_->setInterval(400);
    connect(pause_, &QTimer::timeout, this, &Designer::refreshPreview);
    connect(editor_, &QPlainTextEdit::textChanged, pause_, qOverload<>(&QTimer::start));

    fillFields();
    resize(1300, 800);
    split->setSizes({220, 540, 540});
    refreshPreview();
}

// QPrinter is not a QObject, so no parent deletes it.
Designer::~Designer() { delete printer_; }

QString Designer::fileText(const QString& file)
{
    const std::optional<QByteArray> bytes = Report::readFile(file);
    // When readFile returns nothing, the designer starts from the empty template.
    if (!bytes)
        return Template::emptyText();
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(*bytes);
}

void Designer::design(Report& report, QWidget* parent)
{
    QString text;
    // A template that cannot be read ends here with a warning, before any dialog is made that
    // could save over it.
    try {
        text = fileText(report.fileName());
    } catch (const TemplateError& e) {
        Messages::warning(parent, e.text());
        return;
    }
    Designer designer(report, text, parent);
    designer.exec();
}

void Designer::fillFields()
{
    for (const QString& name : report_.sourceNames()) {
        auto* top = new QTreeWidgetItem(fields_, {name});
        const dataset::Dataset* source = report_.source(name);
        // A source that is not open is still listed, with a tooltip giving the reason, but without
        // fields to insert.
        if (!source || !source->isActive()) {
            top->setToolTip(0, QStringLiteral("Bu kaynak şu an açık değil; alanları gösterilemiyor."));
            continue;
        }
        for (int i = 0; i < source->fieldCount(); ++i) {
            auto* item = new QTreeWidgetItem(top, {source->fieldName(i)});
            item->setData(0, kFieldRole, QStringLiteral("%1.%2").arg(name, source->fieldName(i)));
        }
    }
    if (fields_->topLevelItemCount() > 0)
        fields_->topLevelItem(0)->setExpanded(true);
}

void Designer::insertField(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString field = item->data(0, kFieldRole).toString();
    if (field.isEmpty())
        return;
    const QString format = cmbBicim_->currentData().toString();
    // Writes the placeholder at the cursor, replacing a selection if there is one: field "A.B"
    // with format "para" becomes {A.B:para}, without a format {A.B}.
    editor_->insertPlainText(QLatin1Char('{') + field + (format.isEmpty() ? QString() : QLatin1Char(':') + format)
                             + QLatin1Char('}'));
    editor_->setFocus();
}

// Compares the texts themselves, so a change that is typed and then taken back does not count as
// one.
bool Designer::isModified() const { return editor_->toPlainText() != saved_; }

void Designer::showFault(const TemplateError* error)
{
    QList<QTextEdit::ExtraSelection> marks;
    // A null error means the template is valid. fault_ is emptied then, and kaydet relies on that
    // to let the text through.
    if (!error) {
        fault_.clear();
        lblDurum_->setStyleSheet(QString());
        lblDurum_->setText(QStringLiteral("Şablon geçerli."));
    } else {
        fault_ = error->text();
        lblDurum_->setStyleSheet(QStringLiteral("color: #b00000;"));
        lblDurum_->setText(fault_);
        if (error->line() > 0) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(editor_->document()->findBlockByNumber(error->line() - 1));
            mark.format.setBackground(QColor(255, 220, 220));
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks << mark;
        }
    }
    // Set in both cases: an empty list takes away the mark of an earlier fault.
    editor_->setExtraSelections(marks);
}

void Designer::refreshPreview()
{
    // A refresh still waiting would only repeat this one when it is called directly, as by kaydet.
    pause_->stop();
    try {
        draft_.setText(editor_->toPlainText());
        // The result is not used; building the document brings out faults that setting the text
        // alone does not.
        draft_.document(draft_.pageLayout());  // fields the sources lack
        showFault(nullptr);
    } catch (const TemplateError& e) {
        showFault(&e);
    }
    // The layout may have changed with the text, so the printer gets it before updatePreview asks
    // for the pages through paint.
    printer_->setPageLayout(draft_.pageLayout());
    preview_->updatePreview();
}

void Designer::paint(QPrinter* printer)
{
    // The same fault can turn up again while rendering. It is caught here because an exception
    // must not pass through Qt's signal delivery.
    try {
        draft_.render(printer, draft_.pageLayout());
    } catch (const TemplateError&) {
        // The fault is shown under the text.
    }
}

bool Designer::kaydet()
{
    // Checks the text as it stands now; with the timer still running, fault_ could belong to an
    // older text.
    refreshPreview();
    if (!fault_.isEmpty()) {
        Messages::warning(this, QStringLiteral("Şablonda hata var, kaydedilmedi.\n\n%1").arg(fault_));
        return false;
    }
    const QString text = editor_->toPlainText();
    try {
        report_.save(report_.fileName(), text);
    } catch (const TemplateError& e) {
        Messages::warning(this, QStringLiteral("Şablon kaydedilemedi.\n\n%1").arg(e.text()), QStringLiteral("Uyarı"),
                          e.detail());
        return false;
    }
    // Reached only after a successful save. After a failed one the old baseline stays, so closing
    // still asks about the changes.
    saved_ = text;
    return true;
}

bool Designer::mayClose()
{
    if (!isModified())
        return true;
    // The question is whether to close without saving, so true gives the changes up.
    return Messages::question(this,
                              QStringLiteral("Şablondaki değişiklikler kaydedilmedi.\nKaydetmeden kapatılsın mı?"),
                              QStringLiteral("Dikkat"), QMessageBox::Warning);
}

void Designer::kapat()
{
    if (!mayClose())
        return;
    // Set before accept() so that a close event following from it does not ask a second time.
    closing_ = true;
    accept();
}

void Designer::closeEvent(QCloseEvent* event)
{
    // closing_ is tested first, so an answer already given is not asked for again. A refusal
    // ignores the event and the dialog stays open.
    if (closing_ || mayClose()) {
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace velora::report
