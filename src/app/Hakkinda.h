#pragma once
// The about window: the product's name and version and the maker's details.

#include <QDialog>

namespace velora::app {

class TFRMHAKKINDA : public QDialog {
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velora::app
