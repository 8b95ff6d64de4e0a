#pragma once
// A window with a list page and an editor page that is left only through its
// "Kapat" command: unsaved changes are saved or dropped after a question, and
// the list is re-read before the window closes. Esc and the close box do
// nothing.

#include <QDialog>

namespace velora::dataset {
class Dataset;
}

namespace velora::app {

class TanimPenceresi : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    virtual void kaydet() = 0;
    virtual void vazgec() = 0;
    void kapat();

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
    // An editor page is open or the list's row is being edited.
    virtual bool isEditing() const = 0;
    virtual dataset::Dataset& listDataset() = 0;
    // Checked first; false keeps the window open.
    virtual bool mayClose() { return true; }

private:
    bool closing_ = false;
};

}  // namespace velora::app
