#pragma once

#include "transmission/protocol/Sleeper.h"

#include <QByteArray>

// The gateway's side of one exchange with a TGatewayClient, on loopback and without a thread: the
// client connects to the listening socket, and at its first pause (after its question or frame
// went out) the peer accepts, writes the scripted reply whole and ends its side of the connection.
// Every later receive of the client then finds the reply or the end at once, so no input waits.
class LoopbackPeer final : public Sleeper
{
public:
    LoopbackPeer();
    ~LoopbackPeer() override;
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    int port() const { return m_port; }
    // Arms the peer with the reply for the next connection.
    void script(const QByteArray &reply);
    // The part of the reply written for the last exchange: all of it unless it exceeded what the
    // connection could hold.
    const QByteArray &written() const { return m_written; }
    // Closes the accepted connection, if any, after the client is done with it.
    void finish();

    void pause(int milliseconds, const Stop &stop) override;

private:
    void answer();

    int m_listener = -1;
    int m_port = 0;
    int m_connection = -1;
    bool m_armed = false;
    QByteArray m_reply;
    QByteArray m_written;
};
