#pragma once
// One plot of the overview page: its title, the chart and "Kaydet", which
// writes the plot as it stands to a PNG picture or a PDF page the user
// chooses.

#include <QWidget>

class QChart;
class QChartView;
class QPushButton;

namespace velora::ozet {

class Grafik : public QWidget {
    Q_OBJECT
public:
    // name: the object name (tests and the saved file's proposed name).
    Grafik(const QString& name, const QString& baslik, QWidget* parent = nullptr);

    QChart* chart() const { return chart_; }
    QChartView* view() const { return view_; }
    QString baslik() const { return baslik_; }

    // Replaces the chart's series and axes (before drawing it again).
    void temizle();

    // Writes the plot to the file: PDF for a name ending ".pdf", else PNG.
    // False when the file could not be written.
    bool kaydet(const QString& file) const;
    // "Kaydet": the save dialog, then the file written (a message when it
    // could not be).
    void kaydetDialog();

private:
    QString baslik_;
    QChart* chart_;
    QChartView* view_;
};

}  // namespace velora::ozet
