#pragma once

#include <QString>

// A loopback port that is bound but not listening, so every connection to it is refused at once;
// held for the object's lifetime so no other process can take it meanwhile.
class RefusingLoopbackPort final
{
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort &) = delete;
    RefusingLoopbackPort &operator=(const RefusingLoopbackPort &) = delete;

    int port() const { return m_port; }
    // A PostgreSQL address on that port.
    QString postgresUrl() const;

private:
    int m_socket = -1;
    int m_port = 0;
};
