#pragma once

#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/OnlinePictures.h"

#include <QSet>

class CommandLine;

// The displays a send command addresses (--display NAME..., --group NAME or --all) standing in for
// the console's display tree: they are its checked displays, and the online refresh marks them.
class TargetSelection final : public DisplaySelection, public OnlinePictures
{
public:
    // Throws AppError naming an unknown display or group, or when no target is given.
    explicit TargetSelection(const CommandLine &line);

    std::vector<Display> selectedDisplays() const override;
    std::vector<Display> checkedDisplays() const override;
    std::optional<Display> highlightedDisplay() const override;
    void setChecked(int displayId, bool checked) override;
    bool isOnline(int displayId) const override;

    void resetPicturesKeepingChecks() override { m_online.clear(); }
    QString MarkDisplayOnline(const QString &number) override;
    int onlineCount() const override { return static_cast<int>(m_online.size()); }
    int offlineCount() const override { return static_cast<int>(m_targets.size() - m_online.size()); }
    void repaint() override {}

    const std::vector<Display> &targets() const { return m_targets; }

private:
    std::vector<Display> m_targets;
    QSet<int> m_unchecked;
    QSet<int> m_online;
};
