#pragma once
// The one way the program shows modal message boxes: checks and refusals,
// Yes/No confirmations and the standard error message of a failed command.
//
// Tests (and anything else that must not block) install a Messages::Capture:
// while one exists no box is shown, every call is recorded, and Yes/No boxes
// take their answers from the capture's queue.

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace velora::ui {

class Messages {
public:
    enum class Kind {
        Information,    // OK box, information icon
        Warning,        // OK box, warning icon
        Error,          // OK box, critical icon
        Plain,          // OK box without icon, titled with the program's name
        StandardError,  // the error message of a failed command
        Confirm,        // Yes/No, warning icon, No by default
        Question,       // Yes/No, question icon unless another is given
    };

    struct Record {
        Kind kind;
        QString title;
        QString text;
        QMessageBox::Icon icon;
        bool answered = false;  // Yes/No boxes: an answer was queued for it
        bool yes = false;       // Yes/No boxes: the answer returned
        QString detail {};      // shown behind the box's details button
    };

    class Capture;

    Messages() = delete;

    static void information(QWidget* parent, const QString& text,
                            const QString& title = QStringLiteral("Bilgi"));
    static void warning(QWidget* parent, const QString& text,
                        const QString& title = QStringLiteral("Uyarı"));
    static void error(QWidget* parent, const QString& text,
                      const QString& title = QStringLiteral("Hata"));
    // The same with a detail behind the box's details button: the text of the
    // engine or the system that failed, for whoever helps the user.
    static void warning(QWidget* parent, const QString& text, const QString& title, const QString& detail);
    static void error(QWidget* parent, const QString& text, const QString& title, const QString& detail);
    // A message without icon under the program's name.
    static void plain(QWidget* parent, const QString& text);

    // For the row a command acts on: true when there is one (row >= 0);
    // otherwise shows `text` as an information and gives false.
    static bool rowChosen(QWidget* parent, int row, const QString& text);

    // Yes/No with a warning icon and No as the default button; true for Yes.
    static bool confirm(QWidget* parent, const QString& text,
                        const QString& title = QStringLiteral("Dikkat"));
    // Yes/No with Yes as the default button; true for Yes.
    static bool question(QWidget* parent, const QString& text, const QString& title,
                         QMessageBox::Icon icon = QMessageBox::Question);

    // The message shown when a database or toolkit operation fails: critical
    // icon, the program's display name as title ("Hata" when it has none) and
    // the error's own text.
    static void standardError(QWidget* parent, const QString& message, const QString& detail = QString());

    // Runs one step of a command. A database or toolkit error it raises shows
    // the standard error message and gives false, so the command stops there
    // and the window keeps its data and transaction as they were. The
    // engine's own words go into the detail: the message says in Turkish
    // what happened (a record another workstation is changing, or a database
    // error to pass on to support); a text the schema raises is shown as it is.
    //     if (!Messages::attempt(this, [&] { ... }))
    //         return;
    static bool attempt(QWidget* parent, const std::function<void()>& step);

    // The title of plain and standard error messages.
    static QString programTitle();

private:
    static bool show(QWidget* parent, Record record, bool defaultYes = false);
};

class Messages::Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Queues the answer of the next Yes/No box. With no answer queued a box
    // is answered No and recorded as unanswered.
    void answer(bool yes);
    qsizetype pendingAnswers() const { return answers_.size(); }

    const QList<Record>& records() const { return records_; }
    // The latest record; a record with empty texts when there is none.
    const Record& last() const;
    // Forgets the records; queued answers stay.
    void clear();

    // The capture that receives calls now (the innermost), or nullptr.
    static Capture* current();

private:
    friend class Messages;
    bool take(Record record);

    QList<Record> records_;
    QList<bool> answers_;
};

}  // namespace velora::ui
