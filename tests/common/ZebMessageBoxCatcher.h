#pragma once
// Catches every message box and other modal dialog shown while it lives.
//
// A message box is recorded (icon, title, text, buttons, parent) and answered
// with the next queued answer; without one it gets OK when it has that
// button, else its escape button. Any other modal dialog goes to the next
// queued dialog handler; without one it is rejected and its class name and
// title are recorded in dialogs(). Answers are given from the event loop the
// dialog runs, so a box opened with exec() returns the queued button.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <functional>

class ZebMessageBoxCatcher : public QObject
{
public:
    struct Box
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;              // every button, standard ones included
        const QWidget* parent = nullptr;      // for comparison only; may be gone
        QString answer;                       // text of the button that was pressed
    };
    using DialogHandler = std::function<void(QDialog*)>;

    ZebMessageBoxCatcher()
    {
        qApp->installEventFilter(this);
        // Boxes already open when the catcher starts.
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                schedule(dialog);
        }
    }
    ~ZebMessageBoxCatcher() override { qApp->removeEventFilter(this); }
    ZebMessageBoxCatcher(const ZebMessageBoxCatcher&) = delete;
    ZebMessageBoxCatcher& operator=(const ZebMessageBoxCatcher&) = delete;

    // Queues the answer of the next box: a standard button, or a button by its text.
    void answer(QMessageBox::StandardButton button) { m_answers.append({button, QString()}); }
    void answer(const QString& buttonText) { m_answers.append({QMessageBox::NoButton, buttonText}); }
    // Queues the handler of the next modal dialog that is not a message box.
    // It must close the dialog (accept, reject, done).
    void handleDialog(const DialogHandler& handler) { m_handlers.append(handler); }

    const QList<Box>& boxes() const { return m_boxes; }
    int count() const { return int(m_boxes.size()); }
    Box last() const { return m_boxes.value(m_boxes.size() - 1); }
    QStringList texts() const
    {
        QStringList out;
        for (const Box& box : m_boxes)
            out << box.text;
        return out;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const Box& box : m_boxes)
            out << box.title;
        return out;
    }
    // "ClassName: title" of each other modal dialog that no handler took.
    const QStringList& dialogs() const { return m_dialogs; }
    void clear()
    {
        m_boxes.clear();
        m_dialogs.clear();
    }
    // Waits until count boxes have been seen (QTRY style, for shown-not-exec boxes).
    bool waitForBoxes(int wanted, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return count() >= wanted; }, timeoutMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                schedule(dialog);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Answer
    {
        QMessageBox::StandardButton button;
        QString text;
    };

    void schedule(QDialog* dialog)
    {
        const bool isBox = qobject_cast<QMessageBox*>(dialog) != nullptr;
        if (!isBox && !dialog->isModal() && dialog->windowModality() == Qt::NonModal)
            return;
        if (dialog->property(kCaught).toBool())
            return;
        dialog->setProperty(kCaught, true);
        QPointer<QDialog> guard(dialog);
        QMetaObject::invokeMethod(
            this,
            [this, guard] {
                if (guard && guard->isVisible())
                    handle(guard);
            },
            Qt::QueuedConnection);
    }

    void handle(QDialog* dialog)
    {
        dialog->setProperty(kCaught, QVariant());
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            if (!m_handlers.isEmpty()) {
                m_handlers.takeFirst()(dialog);
            } else {
                m_dialogs << QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(": ")
                        + dialog->windowTitle();
                dialog->reject();
            }
            return;
        }
        Box record;
        record.icon = box->icon();
        record.title = box->windowTitle();
        record.text = box->text();
        record.informativeText = box->informativeText();
        record.buttons = box->standardButtons();
        for (QAbstractButton* button : box->buttons())
            record.buttonTexts << button->text();
        record.parent = box->parentWidget();

        QAbstractButton* press = nullptr;
        if (!m_answers.isEmpty()) {
            const Answer answer = m_answers.takeFirst();
            if (answer.button != QMessageBox::NoButton) {
                press = box->button(answer.button);
            } else {
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == answer.text)
                        press = button;
                }
            }
        }
        if (!press)
            press = box->button(QMessageBox::Ok);
        if (!press)
            press = escapeButton(box);
        record.answer = press ? press->text() : QString();
        m_boxes.append(record);
        if (press)
            press->click();
        else
            box->done(QMessageBox::Ok);
    }

    // The button Escape presses: the one set, else Cancel, else the only
    // reject-role button, else the only no-role button, else a lone button.
    static QAbstractButton* escapeButton(QMessageBox* box)
    {
        if (box->escapeButton())
            return box->escapeButton();
        if (QAbstractButton* cancel = box->button(QMessageBox::Cancel))
            return cancel;
        for (QMessageBox::ButtonRole role : {QMessageBox::RejectRole, QMessageBox::NoRole}) {
            QAbstractButton* only = nullptr;
            int found = 0;
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == role) {
                    only = button;
                    ++found;
                }
            }
            if (found == 1)
                return only;
        }
        return box->buttons().size() == 1 ? box->buttons().first() : nullptr;
    }

    static constexpr const char* kCaught = "_zebCaughtByCatcher";
    QList<Box> m_boxes;
    QStringList m_dialogs;
    QList<Answer> m_answers;
    QList<DialogHandler> m_handlers;
};
