#pragma once
// Acts on the next modal dialog of a type once it is shown, from the event
// loop that dialog's exec runs.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename Dialog>
class ZebModalDriver : public QObject
{
public:
    explicit ZebModalDriver(std::function<void(Dialog*)> action)
        : m_action(std::move(action))
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_timer.stop();
            m_seen = true;
            m_action(dialog);
        });
        m_timer.start();
    }
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::function<void(Dialog*)> m_action;
    bool m_seen = false;
};
