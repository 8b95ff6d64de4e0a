#pragma once
// The notice that stands for the calls not shown: under a burst of calls
// only a few call notices stay open, and every call beyond them is counted
// here as "+N çağrı" with the line and number of the latest one.
//
// Clicking the notice (or its close picture) dismisses it and starts the
// count again. It opens nothing: the program keeps no call log, so the count
// and the latest number are what it can tell, and the operator who wants to
// follow a caller up finds the number in the customer or order lists.

#include <QWidget>

class QLabel;
class QToolButton;

namespace velora::calls {

class FoldNotice : public QWidget {
    Q_OBJECT
public:
    explicit FoldNotice(QWidget* parent = nullptr);

    // Adds calls to the count; line and number are those of the latest one.
    void add(int calls, const QString& line, const QString& number);
    int count() const { return count_; }
    QString countText() const;
    // Shows the notice (without activating it) at the lowest free place of
    // the columns where the call notices rest (TMsgForm::freePlace).
    void present();
    void dismiss();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int count_ = 0;
    QLabel* countLabel_;
    QLabel* latestLabel_;
    QToolButton* close_;
};

}  // namespace velora::calls
