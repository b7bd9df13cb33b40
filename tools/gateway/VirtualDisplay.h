#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

// One display behind the simulated gateway: takes the packets addressed to it and keeps what they
// set (power, clock, brightness, schedule, play list, programs, current page).
class VirtualDisplay final
{
public:
    explicit VirtualDisplay(const QString &number)
        : m_number(number)
    {
    }

    // Applies a packet; false when it is malformed or of an unknown command (the state stays).
    bool apply(const QByteArray &packet);
    void recordTransaction(quint16 transaction);

    QJsonObject toJson() const;
    // The page of the last program packet; null before any.
    const QImage &page() const { return m_page; }

private:
    bool applyProgram(const QByteArray &packet);
    bool applyList(const QByteArray &packet, QJsonObject &target, const QString &key);

    QString m_number;
    QJsonObject m_state;
    QJsonObject m_programs;
    QImage m_page;
};
