#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

// Acts on modal dialogs while a window under test runs them with exec(): every modal dialog that shows
// is recorded and handed to the next scripted step (or rejected when none is left). The polling stops
// after a bounded time, so a test never hangs on a dialog.
class ModalDialogDriver final
{
public:
    ModalDialogDriver()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    void thenDo(std::function<void(QDialog &)> step) { m_steps.push_back(std::move(step)); }
    const QStringList &seen() const { return m_seen; }

private:
    void poll()
    {
        if (++m_ticks > 1000) {
            m_timer.stop();
            return;
        }
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        m_seen << dialog->objectName();
        if (m_steps.empty()) {
            dialog->reject();
            return;
        }
        const auto step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        step(*dialog);
    }

    QTimer m_timer;
    std::vector<std::function<void(QDialog &)>> m_steps;
    QStringList m_seen;
    int m_ticks = 0;
};
