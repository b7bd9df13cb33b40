/*
 * Creates the single process-wide ProcessState on the first call to instance().
 */
#include "common/ProcessState.h"

ProcessState &ProcessState::instance()
{
    static ProcessState state;
    return state;
}
