#pragma once

#include "common/ProcessState.h"

#include <QThread>

// True once the program shuts down or the calling thread has been asked to end (a send thread at
// exit or at a command line's time limit). Every wait of the gateway client and the send threads
// asks it.
inline bool stopRequested()
{
    return ProcessState::instance().shutdown.load() || QThread::currentThread()->isInterruptionRequested();
}
