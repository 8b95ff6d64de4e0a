#pragma once
// The caller-ID connection help: how the telephone lines reach the device,
// with one wiring drawing per kind of installation.

#include <QDialog>

class QTabWidget;

namespace velora::app {

class TFrm_Cihaz_Baglanti : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Cihaz_Baglanti(QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* tabs_;
};

}  // namespace velora::app
