/*
 * Declares the adapter through which producers pick target displays and the online refresh marks
 * displays online, both working on one display tree held by reference, so the tree must outlive
 * the adapter. itemFor and displayOf are the lookups its methods share: one by id, one from an
 * item.
 */
#pragma once

#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/OnlinePictures.h"

#include <QList>

class DisplayTree;
class QTreeWidgetItem;

// The main window's display tree as the producers' target set and the online refresh's pictures.
class DisplayTreeTargets final : public DisplaySelection, public OnlinePictures
{
public:
    explicit DisplayTreeTargets(DisplayTree &tree);

    std::vector<Display> selectedDisplays() const override;
    std::vector<Display> checkedDisplays() const override;
    std::optional<Display> highlightedDisplay() const override;
    void setChecked(int displayId, bool checked) override;
    bool isOnline(int displayId) const override;

    void resetPicturesKeepingChecks() override;
    QString MarkDisplayOnline(const QString &number) override;
    int onlineCount() const override;
    int offlineCount() const override;
    void repaint() override;

private:
    QTreeWidgetItem *itemFor(int displayId) const;
    static Display displayOf(const QTreeWidgetItem *item);

    DisplayTree &m_tree;
};
