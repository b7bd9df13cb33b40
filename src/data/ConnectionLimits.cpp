/*
 * Only claimReleaseSeconds comes from the settings; the statement and lock time-outs keep their
 * defaults.
 */
#include "data/ConnectionLimits.h"

#include "common/Settings.h"

ConnectionLimits ConnectionLimits::of(const SettingsValues &settings)
{
    ConnectionLimits limits;
    limits.claimReleaseSeconds = settings.claimReleaseSeconds;
    return limits;
}
